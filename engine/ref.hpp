#pragma once
#include <cstddef>
#include <cstdint>

namespace ember {

// Anything a Ref can name: game objects and components. The World hands out the slot.
class Object {
public:
    virtual ~Object() = default;
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t refWorld() const { return _refWorld; }
    std::uint32_t refSlot() const { return _refSlot; }
    std::uint32_t refGeneration() const { return _refGeneration; }

private:
    friend class World;
    std::uint32_t _refWorld = 0;
    std::uint32_t _refSlot = 0;
    std::uint32_t _refGeneration = 0;
};

// Looks the slot up in the World running on this thread; null when that World is another one,
// or the slot was freed (the object was swept) or reused since.
Object* ResolveRef(std::uint32_t world, std::uint32_t slot, std::uint32_t generation);

// The only way to hold an object or component beyond a call: a stale reference reads null
// instead of pointing at freed memory.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            const Object* object = target;
            _world = object->refWorld();
            _slot = object->refSlot();
            _generation = object->refGeneration();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (_world == 0) return nullptr;
        return static_cast<T*>(ResolveRef(_world, _slot, _generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Identity, not liveness: two refs to the same object compare equal.
    bool operator==(const Ref& other) const {
        return _world == other._world && _slot == other._slot && _generation == other._generation;
    }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }

private:
    std::uint32_t _world = 0;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

}  // namespace ember
