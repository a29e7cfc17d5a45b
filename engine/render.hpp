#pragma once
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.hpp"
#include "engine/component.hpp"
#include "engine/sprite.hpp"

// The world-space rendering model: what a front-end draws and through which camera. The engine
// never draws; it only keeps these values current.

namespace ember {

// Named colour properties, shared by every renderer that holds the same Material: setting a
// colour on it changes all of them at once.
class Material {
public:
    // The tint property every material has; a front-end multiplies it into the sprite.
    static constexpr std::string_view kColor = "_Color";

    explicit Material(std::string name = {});

    std::string name;

    bool HasProperty(std::string_view property) const;
    // A property the material does not have reads as Color::clear, so that a misspelt name
    // shows up on screen instead of passing for white.
    Color GetColor(std::string_view property) const;
    // Adds the property when it is missing.
    void SetColor(std::string_view property, Color color);

    Color color() const { return GetColor(kColor); }
    void SetColor(Color color) { SetColor(kColor, color); }

private:
    std::map<std::string, Color, std::less<>> _colors;
};

// Channel by channel, the way tints combine.
Color Multiply(Color a, Color b);

class SpriteRenderer : public Component {
    EMBER_COMPONENT(SpriteRenderer)
public:
    static constexpr bool kDrawn = true;
    Sprite sprite;
    Color color = Color::white;
    // Higher is drawn later, over lower; equal orders draw in tree order.
    int sortingOrder = 0;
    bool flipX = false;
    // May be shared with other renderers; null draws as a white material would.
    std::shared_ptr<Material> material;
    // Moves the picture only, in world units: a flinch or a knock-back that the object's place,
    // which contact and distances read, never sees.
    Vec2 drawOffset;

    const std::shared_ptr<Material>& sharedMaterial() const { return material; }
    // The renderer's colour times its material's "_Color": what the sprite is tinted with.
    Color tint() const;

    void Describe(Inspector& inspector) override;
};

// An orthographic view of the play plane, centred on the camera object's world position. Its
// aspect is the portrait reference screen's: the front-end letterboxes that into the window.
class Camera : public Component {
    EMBER_COMPONENT(Camera)
public:
    // Drawn through: a front-end looks for the main one every frame.
    static constexpr bool kDrawn = true;
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    static constexpr float kAspect = kReferenceWidth / kReferenceHeight;  // width / height

    // Half the view's height, in world units.
    float orthographicSize = 5.0f;
    Color backgroundColor = Color::black;
    // Moves what is drawn through the camera, in world units (a shake): the view the rules and
    // WorldToViewport work with stays where the camera stands.
    Vec2 drawnShake;

    float halfWidth() const { return orthographicSize * kAspect; }
    // Viewport: (0, 0) at the bottom-left of the view, (1, 1) at the top-right; z is ignored.
    Vec2 WorldToViewport(Vec3 world) const;
    // On the play plane, z = 0.
    Vec3 ViewportToWorld(Vec2 viewport) const;

    // The first active camera, in tree order, on an object tagged "MainCamera"; else the first
    // active camera; else null.
    static Camera* Main(const World& world);
    // The same choice among these, given in tree order.
    static Camera* Main(std::span<Camera* const> cameras);

    void Describe(Inspector& inspector) override;
};

// The active sprite renderers in the order they are drawn: by sortingOrder, ties in tree order.
// Renderers with no sprite are left out.
std::vector<SpriteRenderer*> SpritesInDrawOrder(const World& world);

}  // namespace ember
