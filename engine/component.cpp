#include "engine/component.hpp"

#include "engine/world.hpp"

namespace ember {

World& Component::world() const { return _owner->world(); }

void Component::Describe(Inspector& inspector) { inspector.Field("enabled", _enabled); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_owner->_awake) world().RefreshComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return world().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { world().StopRoutine(*this, handle); }

void Component::StopAllRoutines() { world().StopRoutinesOf(*this); }

void Component::ScheduleInvoke(std::function<void()> call, float seconds) {
    World& w = world();
    w._delayed.push_back({this, std::move(call), w.time.time + seconds, w.time.frameCount});
}

nlohmann::json InspectValue(const GameObject* object) {
    if (!object) return nullptr;
    return object->Path();
}

}  // namespace ember
