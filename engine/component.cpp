/*
 * Links a component to its World, which runs its routines and delayed calls, and keeps a
 * process-wide table of named readers for static values. One mutex guards that table.
 */
#include "engine/component.hpp"

#include "engine/world.hpp"

#include <map>
#include <mutex>

namespace ember {

World& Component::world() const { return _owner->world(); }

void Component::Describe(Inspector& inspector) { inspector.Field("enabled", _enabled); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Until the owner is awake only the flag changes, and the World is not told.
    if (_owner->_awake) world().RefreshComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return world().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { world().StopRoutine(*this, handle); }

void Component::StopAllRoutines() { world().StopRoutinesOf(*this); }

void Component::ScheduleInvoke(std::function<void()> call, float seconds) {
    World& w = world();
    // The due time is fixed now: 2 seconds asked for at time 10 is stored as 12.
    w._delayed.push_back({this, World::RefOf(*this), std::move(call), w.time.time + seconds, w.IssuingFrame()});
}

namespace {
std::map<std::string, StaticRegistry::Reader, std::less<>>& Statics() {
    // Built on first use, so Register also works from static initialisers in other source files.
    static std::map<std::string, StaticRegistry::Reader, std::less<>> statics;
    return statics;
}
std::mutex& StaticsMutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace

void StaticRegistry::Register(std::string name, Reader reader) {
    std::lock_guard lock(StaticsMutex());
    Statics()[std::move(name)] = std::move(reader);
}

std::optional<nlohmann::json> StaticRegistry::Read(std::string_view name) {
    Reader reader;
    {
        std::lock_guard lock(StaticsMutex());
        auto it = Statics().find(name);
        if (it == Statics().end()) return std::nullopt;
        // The reader is copied and then called outside the lock, so it may use the registry itself
        // without deadlocking.
        reader = it->second;
    }
    return reader();
}

std::vector<std::string> StaticRegistry::Names() {
    std::lock_guard lock(StaticsMutex());
    std::vector<std::string> names;
    for (const auto& [name, reader] : Statics()) names.push_back(name);
    return names;
}

nlohmann::json InspectValue(const GameObject* object) {
    if (!object) return nullptr;
    return object->Path();
}

}  // namespace ember
