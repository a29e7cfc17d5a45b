/*
 * Computes what a front-end needs to draw a frame: the tint of a sprite, the mapping between world
 * and viewport, the camera to use and the sprites in drawing order. Materials hold named colours,
 * and a renderer's tint reads its material's at each call, so a shared change shows at once.
 * Camera choice and sprite order both walk the World's current objects afresh and keep nothing
 * between calls, so their results hold only as long as those components do.
 */
#include "engine/render.hpp"

#include <algorithm>

#include "engine/world.hpp"

namespace ember {

Material::Material(std::string materialName) : name(std::move(materialName)) {
    // White leaves a renderer's own colour unchanged in Multiply, so a fresh material tints
    // nothing.
    _colors.emplace(kColor, Color::white);
}

bool Material::HasProperty(std::string_view property) const {
    return _colors.find(property) != _colors.end();
}

Color Material::GetColor(std::string_view property) const {
    auto it = _colors.find(property);
    return it == _colors.end() ? Color::clear : it->second;
}

void Material::SetColor(std::string_view property, Color color) {
    auto it = _colors.find(property);
    // The lookup takes the view as it is; a string is built for the key only when the property is
    // new.
    if (it == _colors.end())
        _colors.emplace(std::string(property), color);
    else
        it->second = color;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// ---------------------------------------------------------------------------------------------

Color SpriteRenderer::tint() const { return material ? Multiply(color, material->color()) : color; }

void SpriteRenderer::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("sprite", sprite);
    inspector.Field("color", color);
    inspector.Field("sortingOrder", sortingOrder);
    inspector.Field("flipX", flipX);
    inspector.Field("drawOffset", nlohmann::json::array({drawOffset.x, drawOffset.y}));
    // Without a material the field is left out, not reported as white.
    if (material) inspector.Field("material._Color", material->color());
}

// ---------------------------------------------------------------------------------------------

Vec2 Camera::WorldToViewport(Vec3 world) const {
    // With orthographicSize 5 the half width is 5 * 0.5625 = 2.8125, so a point 2.8125 right of
    // the centre gives 2.8125 / 5.625 + 0.5 = 1, the right edge. Points outside the view give
    // values below 0 or above 1; nothing is clamped. The size must not be 0, since it divides.
    const Vec3 center = transform().position();
    return {(world.x - center.x) / (2.0f * halfWidth()) + 0.5f,
            (world.y - center.y) / (2.0f * orthographicSize) + 0.5f};
}

Vec3 Camera::ViewportToWorld(Vec2 viewport) const {
    const Vec3 center = transform().position();
    return {center.x + (viewport.x - 0.5f) * 2.0f * halfWidth(),
            center.y + (viewport.y - 0.5f) * 2.0f * orthographicSize, 0.0f};
}

Camera* Camera::Main(const World& world) {
    std::vector<Camera*> cameras;
    // Keeps the order of Drawables(), which decides between cameras in the overload below.
    for (Component* drawn : world.Drawables())
        if (auto* camera = dynamic_cast<Camera*>(drawn)) cameras.push_back(camera);
    return Main(cameras);
}

Camera* Camera::Main(std::span<Camera* const> cameras) {
    Camera* first = nullptr;
    for (Camera* camera : cameras) {
        if (!camera->isActiveAndEnabled()) continue;
        if (camera->gameObject().CompareTag("MainCamera")) return camera;
        // Remembered only as a fallback, since a tagged camera may still follow: with an untagged
        // A before a tagged B, B is returned, and A only if B is inactive.
        if (!first) first = camera;
    }
    return first;
}

void Camera::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("orthographicSize", orthographicSize);
    inspector.Field("backgroundColor", backgroundColor);
    inspector.Field("drawnShake", nlohmann::json::array({drawnShake.x, drawnShake.y}));
}

// ---------------------------------------------------------------------------------------------

std::vector<SpriteRenderer*> SpritesInDrawOrder(const World& world) {
    struct Entry {
        SpriteRenderer* renderer;
        // Position among the entries gathered here, not in the whole tree. It is unique, so the
        // comparison below never finds two entries equal.
        std::size_t treeIndex;
    };
    std::vector<Entry> entries;
    for (GameObject* object : world.TreeOrder())
        for (const auto& component : object->components())
            if (auto* renderer = dynamic_cast<SpriteRenderer*>(component.get()))
                if (renderer->isActiveAndEnabled() && !renderer->sprite.empty())
                    entries.push_back({renderer, entries.size()});
    // Ties broken by hand rather than by a stable sort, which needs a scratch buffer.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Sorting orders 0, 2, 0 gathered at 0, 1, 2 come out as 0, 2, 1.
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.treeIndex < b.treeIndex;
    });
    std::vector<SpriteRenderer*> sprites;
    sprites.reserve(entries.size());
    for (const Entry& entry : entries) sprites.push_back(entry.renderer);
    return sprites;
}

}  // namespace ember
