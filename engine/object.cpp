/*
 * Answers questions about an object by walking its parent links on each call. World position,
 * scale, activity and destruction marks are not cached, so a change to an ancestor shows at once
 * and a query costs up to the depth of the tree. SetActive and Attach update the object's own
 * state first and only then tell the World.
 */
#include "engine/object.hpp"

#include "engine/component.hpp"
#include "engine/world.hpp"

namespace ember {

// Only offsets add up; an ancestor's scale and rotation do not enter. A child at x = 1 under a
// parent at x = 10 with scale 2 is at 11.
Vec3 Transform::position() const {
    Vec3 result = localPosition;
    for (GameObject* up = _owner.parent(); up; up = up->parent())
        result = result + up->transform.localPosition;
    return result;
}

Vec2 Transform::lossyScale() const {
    Vec2 scale{1.0f, 1.0f};
    for (const GameObject* up = &_owner; up; up = up->parent()) {
        scale.x *= up->transform.localScale.x;
        scale.y *= up->transform.localScale.y;
    }
    return scale;
}

// Inverse of position(): with the parent at x = 10, a world x of 12 is stored as 2.
void Transform::SetPosition(const Vec3& world) {
    GameObject* up = _owner.parent();
    localPosition = up ? world - up->transform.position() : world;
}

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), _world(world) {}

GameObject::~GameObject() = default;

bool GameObject::destroyMarkedInHierarchy() const {
    for (const GameObject* up = this; up; up = up->_parent)
        if (up->_destroyMarked) return true;
    return false;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* object = this; object; object = object->_parent)
        if (!object->_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // Before the object is awake only the flag changes, since no hooks may run yet.
    if (_awake) _world.RefreshActivation(*this);
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* child : _children)
        if (child->name == childName) return child;
    return nullptr;
}

std::string GameObject::Path() const {
    if (!_parent) return name;
    return _parent->Path() + "/" + name;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    // The World must find the owner set. The reference was taken earlier because the move empties
    // the pointer.
    added._owner = this;
    _components.push_back(std::move(component));
    _world.Attached(added);
}

}  // namespace ember
