#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ref.hpp"

namespace ember {

class Component;
class GameObject;
class World;

namespace detail {
// The class that declares a const member function (only named inside decltype).
template <class C, class R>
C DeclaringClass(R (C::*)() const);
}  // namespace detail

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Vec3&) const = default;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
};

// Position, scale and rotation, local to the parent object.
class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(owner) {}
    Vec3 localPosition;
    Vec2 localScale{1.0f, 1.0f};
    float localRotation = 0.0f;  // degrees, counter-clockwise

    Vec3 position() const;
    void SetPosition(const Vec3& world);
    // The product of the scales of this object and all above it.
    Vec2 lossyScale() const;
    void Translate(float dx, float dy) {
        localPosition.x += dx;
        localPosition.y += dy;
    }
    GameObject& gameObject() const { return _owner; }

private:
    GameObject& _owner;
};

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag;
    Transform transform{*this};

    World& world() const { return _world; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    // Runs OnEnable/OnDisable of the components whose state changes, in tree order.
    void SetActive(bool active);
    bool CompareTag(std::string_view other) const { return tag == other; }

    GameObject* parent() const { return _parent; }
    const std::vector<GameObject*>& children() const { return _children; }
    GameObject* FindChild(std::string_view childName) const;
    // Path from the root: names joined by "/".
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_same_v<decltype(detail::DeclaringClass(&T::frameHooks)), T> ||
                          std::is_same_v<decltype(detail::DeclaringClass(&T::frameHooks)), Component>,
                      "a subclass of a component needs its own EMBER_COMPONENT, or its hooks may be skipped");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& component : _components)
            if (auto* match = dynamic_cast<T*>(component.get())) return match;
        return nullptr;
    }
    // This object first, then its active descendants depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* own = GetComponent<T>()) return own;
        for (GameObject* child : _children) {
            if (!includeInactive && !child->activeSelf()) continue;
            if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    bool destroyMarked() const { return _destroyMarked; }
    // Destroy marks only the object named; its children follow at the sweep, so this looks upwards.
    bool destroyMarkedInHierarchy() const;
    bool keptAcrossLoads() const { return _keptAcrossLoads; }

private:
    friend class World;
    friend class Component;
    void Attach(std::unique_ptr<Component> component);

    World& _world;
    bool _activeSelf = true;
    bool _awake = false;  // false while its tree is still being built: no hooks yet
    bool _destroyMarked = false;
    bool _keptAcrossLoads = false;
    bool _swept = false;  // hooks ran in the sweep; freed at its end
    std::size_t _treePlace = 0;  // in tree order, as World::Drawables last counted
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace ember
