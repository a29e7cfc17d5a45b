#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/object.hpp"
#include "engine/routine.hpp"

namespace ember {

// What a component shows the inspector and the driver: its fields by the names the game's
// rules give them, and its public operations that take no argument.
class Inspector {
public:
    virtual ~Inspector() = default;
    virtual void Field(std::string_view name, const nlohmann::json& value) = 0;
    virtual void Operation(std::string_view name, std::function<void()> call) = 0;
};

// A reference shows as the path of the referenced object, or null.
nlohmann::json InspectValue(const GameObject* object);
template <class T>
nlohmann::json InspectValue(const Ref<T>& ref) {
    T* target = ref.Get();
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return InspectValue(target);
    else return InspectValue(&target->gameObject());
}

// A routine handle shows as its number, or null when none was started.
inline nlohmann::json InspectValue(RoutineHandle handle) {
    return handle ? nlohmann::json(handle.id) : nlohmann::json(nullptr);
}

// Static members, shown as "Class.Member". Registered once at start-up; each read sees the
// calling thread's value.
class StaticRegistry {
public:
    using Reader = std::function<nlohmann::json()>;
    static void Register(std::string name, Reader reader);
    static std::optional<nlohmann::json> Read(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace ember
