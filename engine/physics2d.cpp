#include "engine/physics2d.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/world.hpp"

namespace ember {

namespace {

nlohmann::json Json(Vec2 v) { return {{"x", v.x}, {"y", v.y}}; }

bool ValidLayer(int layer) { return layer >= 0 && layer < BoxCollider2D::kLayerCount; }

}  // namespace

bool Box2D::Overlaps(const Box2D& other) const {
    return std::fabs(center.x - other.center.x) < halfSize.x + other.halfSize.x &&
           std::fabs(center.y - other.center.y) < halfSize.y + other.halfSize.y;
}

// ---------------------------------------------------------------------------------------------

Box2D BoxCollider2D::WorldBox() const {
    const Vec3 position = transform().position();
    const Vec2 scale = transform().lossyScale();
    return {{position.x + offset.x * scale.x, position.y + offset.y * scale.y},
            {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f}};
}

void BoxCollider2D::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("size", Json(size));
    inspector.Field("offset", Json(offset));
    inspector.Field("layer", layer);
}

// The World runs these on every enabling, activation and deactivation, and always before a
// destruction; they are the only way in and out of the physics, which keeps its lists exact.
void BoxCollider2D::OnEnable() { world().physics().Join(*this); }
void BoxCollider2D::OnDisable() { world().physics().Leave(*this); }

// ---------------------------------------------------------------------------------------------

void Physics2D::SetLayersMeet(int a, int b, bool meet) {
    if (!ValidLayer(a) || !ValidLayer(b))
        throw std::out_of_range("layers are 0.." + std::to_string(BoxCollider2D::kLayerCount - 1) +
                                ", got " + std::to_string(a) + " and " + std::to_string(b));
    const std::uint32_t bitA = 1u << a;
    const std::uint32_t bitB = 1u << b;
    if (meet) {
        _meets[a] |= bitB;
        _meets[b] |= bitA;
    } else {
        _meets[a] &= ~bitB;
        _meets[b] &= ~bitA;
    }
}

bool Physics2D::LayersMeet(int a, int b) const {
    return ValidLayer(a) && ValidLayer(b) && (_meets[a] & (1u << b)) != 0;
}

Physics2D::Pair Physics2D::MakePair(BoxCollider2D* a, BoxCollider2D* b) {
    if (b->_order < a->_order) std::swap(a, b);
    return {a->_order, b->_order, a, b};
}

bool Physics2D::InContact(const BoxCollider2D& a, const BoxCollider2D& b) const {
    if (a._order == 0 || b._order == 0 || &a == &b) return false;
    // Orders are unique and never reused, so they alone name the pair.
    const Pair key{std::min(a._order, b._order), std::max(a._order, b._order), nullptr, nullptr};
    return std::binary_search(_contacts.begin(), _contacts.end(), key);
}

void Physics2D::Join(BoxCollider2D& collider) {
    if (collider._order == 0) collider._order = _nextOrder++;
    auto at = std::upper_bound(
        _colliders.begin(), _colliders.end(), &collider,
        [](const BoxCollider2D* a, const BoxCollider2D* b) { return a->_order < b->_order; });
    _colliders.insert(at, &collider);
}

void Physics2D::Leave(BoxCollider2D& collider) {
    std::erase(_colliders, &collider);
    std::erase_if(_contacts, [&](const Pair& pair) {
        return pair.first == &collider || pair.second == &collider;
    });
}

void Physics2D::Step() {
    // An object marked for destruction still overlaps until the sweep takes it out; it only
    // hears nothing (see Deliver).
    _entries.clear();
    for (BoxCollider2D* collider : _colliders) _entries.push_back({collider, collider->WorldBox()});

    // _colliders is in order, so each pair comes out first < second and the pairs come out
    // sorted: the begins of a step have a fixed order and _contacts needs no sort.
    _overlaps.clear();
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const Entry& a = _entries[i];
        for (std::size_t j = i + 1; j < _entries.size(); ++j) {
            const Entry& b = _entries[j];
            if (&a.collider->gameObject() == &b.collider->gameObject()) continue;
            if (!LayersMeet(a.collider->layer, b.collider->layer)) continue;
            if (a.box.Overlaps(b.box)) _overlaps.push_back(MakePair(a.collider, b.collider));
        }
    }

    _begins.clear();
    for (const Pair& pair : _overlaps)
        if (!std::binary_search(_contacts.begin(), _contacts.end(), pair))
            _begins.push_back({Ref<BoxCollider2D>(pair.first), Ref<BoxCollider2D>(pair.second)});
    _contacts.swap(_overlaps);

    // The hooks may enable, disable, move and destroy anything; a begin whose contact has been
    // dropped since (a collider stopped taking part, even if it is back) or whose object is
    // marked for destruction is not sent.
    for (std::size_t i = 0; i < _begins.size(); ++i) Deliver(_begins[i]);
}

void Physics2D::Deliver(const Begin& begin) {
    BoxCollider2D* a = begin.first.Get();
    BoxCollider2D* b = begin.second.Get();
    if (!a || !b || !InContact(*a, *b)) return;
    GameObject& first = a->gameObject();
    GameObject& second = b->gameObject();
    if (first.destroyMarkedInHierarchy() || second.destroyMarkedInHierarchy()) return;
    // Both sides hear a begin that was sent, whatever the first side's hooks did meanwhile;
    // each component is asked at its turn whether it is still enabled. A component added by a
    // hook did not exist when the contact began and does not hear it.
    for (auto [self, other] : {std::pair{&first, &second}, std::pair{&second, &first}}) {
        const std::size_t count = self->components().size();
        for (std::size_t i = 0; i < count; ++i) {
            Component& component = *self->components()[i];
            if (component.isActiveAndEnabled()) component.OnCollisionBegin(*other);
        }
    }
}

}  // namespace ember
