#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/component.hpp"
#include "engine/ref.hpp"

// Axis-aligned boxes that report when they begin to overlap. There is no motion, no mass and no
// resolution: objects move themselves, and the physics step only tells them what they touch.

namespace ember {

class Physics2D;

// A box in world units, centre and half extents.
struct Box2D {
    Vec2 center;
    Vec2 halfSize;

    // Strict: boxes that only share an edge or a corner do not overlap, so two tiles laid side
    // by side never touch each other.
    bool Overlaps(const Box2D& other) const;
};

// A box on the object. The object's world scale (the product of localScale up the tree)
// multiplies both size and offset, so a mirrored object (negative x scale) mirrors its offset
// and keeps a positive size; at scale 1, the default, both are plain world units. Rotation is
// ignored: the box stays axis-aligned.
//
// It takes part while it is enabled (SetEnabled) on an active object. Losing either (and so
// being destroyed) drops its contacts, so when it takes part again while still overlapping
// something, that contact begins anew. A begin is not delivered once either object has been
// marked for destruction, though one already being delivered still reaches both sides.
class BoxCollider2D final : public Component {
    EMBER_COMPONENT(BoxCollider2D)
public:
    static constexpr int kLayerCount = 32;

    Vec2 size{1.0f, 1.0f};
    Vec2 offset;
    int layer = 0;  // 0..31; a layer outside that range meets nothing

    Box2D WorldBox() const;
    void Describe(Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    std::uint64_t _order = 0;  // when it first took part: pairs and their begins follow it
};

// The World's contact tracking. In each fixed step, after the OnFixedStep calls, every pair of
// colliders on two different objects whose layers meet and whose boxes overlap now but did not
// at the last step begins. The begins of a step are all found first, then delivered one by
// one: OnCollisionBegin(other) on each active and enabled component of the first object, then
// of the second. Pairs, and so begins, go by the order in which their colliders first took
// part, which keeps a run deterministic.
//
// The layer matrix starts empty: no two layers meet, not even a layer with itself, until the
// scene says so.
class Physics2D {
public:
    Physics2D() = default;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // Symmetric. Throws std::out_of_range for a layer outside 0..31.
    void SetLayersMeet(int a, int b, bool meet);
    bool LayersMeet(int a, int b) const;

    // The colliders taking part now, in the order they first took part.
    const std::vector<BoxCollider2D*>& colliders() const { return _colliders; }
    // Whether the two are in contact: they overlapped at the last step and neither has stopped
    // taking part since.
    bool InContact(const BoxCollider2D& a, const BoxCollider2D& b) const;

private:
    friend class World;
    friend class BoxCollider2D;

    // Keyed by the colliders' orders (first < second): unique, and never reused.
    struct Pair {
        std::uint64_t firstOrder;
        std::uint64_t secondOrder;
        BoxCollider2D* first;
        BoxCollider2D* second;
        bool operator<(const Pair& o) const {
            return firstOrder != o.firstOrder ? firstOrder < o.firstOrder
                                              : secondOrder < o.secondOrder;
        }
    };
    struct Begin {
        Ref<BoxCollider2D> first;
        Ref<BoxCollider2D> second;
    };
    struct Entry {
        BoxCollider2D* collider;
        Box2D box;
    };

    // After the OnFixedStep calls of a fixed step: finds the pairs that overlap now and did not
    // in the last step, then delivers them.
    void Step();
    void Deliver(const Begin& begin);
    void Join(BoxCollider2D& collider);
    void Leave(BoxCollider2D& collider);
    static Pair MakePair(BoxCollider2D* a, BoxCollider2D* b);

    std::array<std::uint32_t, BoxCollider2D::kLayerCount> _meets{};
    std::vector<BoxCollider2D*> _colliders;
    std::uint64_t _nextOrder = 1;

    // Reused from step to step, so that a steady scene allocates nothing.
    std::vector<Entry> _entries;
    std::vector<Pair> _contacts;  // sorted, for lookup
    std::vector<Pair> _overlaps;
    std::vector<Begin> _begins;
};

}  // namespace ember
