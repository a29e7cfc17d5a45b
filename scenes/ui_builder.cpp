/*
 * Builds the objects that the scenes' canvases are made of. MakeRect and MakeFullRect create an
 * object under a parent and place it; the label, image, button and bar helpers put their
 * components on top of these and return the one a caller is likely to change or keep. The returned
 * references point to parts of the world's objects, so they are good only while those objects
 * live.
 */
#include "scenes/ui_builder.hpp"

#include <algorithm>

#include "scenes/palette.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

// The frame of a bar is two art pixels thick at the canvas's scale of six units an art pixel.
constexpr float kBarInset = 12.0f;

Image& ButtonFace(GameObject& object, ButtonStyle style) {
    auto& face = object.AddComponent<Image>();
    face.sprite = Sprite{"button", std::nullopt};
    face.color = style == ButtonStyle::Primary ? Color::white : palette::SecondaryTint;
    return face;
}

// The common part of text and icon buttons: face, looks and listener. The caller adds the label or
// icon as a child.
Button& MakeControl(World& world, const std::string& name, GameObject& parent, const Layout& layout,
                    std::function<void()> onClick, ButtonStyle style) {
    GameObject& object = MakeRect(world, name, parent, layout);
    ButtonFace(object, style);
    auto& button = object.AddComponent<Button>();
    // Both styles share these looks in white, so the tint from ButtonFace marks a secondary button
    // only in its normal state.
    button.pressedLook = {Color::white, Sprite{"button_pressed", std::nullopt}};
    button.disabledLook = {Color::white, Sprite{"button_disabled", std::nullopt}};
    button.AddListener(std::move(onClick));
    return button;
}

}  // namespace

// The parent is a pointer because it may be null, unlike in the other helpers; it is passed to
// CreateObject as it is.
GameObject& MakeCanvas(World& world, const std::string& name, GameObject* parent, int sortingOrder) {
    GameObject& object = world.CreateObject(name, parent);
    object.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return object;
}

GameObject& MakeRect(World& world, const std::string& name, GameObject& parent, const Layout& layout) {
    GameObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    // With both anchors on one point, sizeDelta is the size itself and does not depend on the
    // parent's.
    rect.anchorMin = rect.anchorMax = layout.anchor;
    rect.anchoredPosition = layout.position;
    rect.sizeDelta = layout.size;
    return object;
}

GameObject& MakeFullRect(World& world, const std::string& name, GameObject& parent, float inset) {
    GameObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    // With stretched anchors sizeDelta is added to the parent's size: an inset of 12 gives -24,
    // which takes 12 units off each edge.
    rect.sizeDelta = {-2.0f * inset, -2.0f * inset};
    return object;
}

Text& MakeLabel(World& world, const std::string& name, GameObject& parent, const Layout& layout,
                const std::string& text, int fontSize, Color color, TextAlignment alignment) {
    auto& label = MakeRect(world, name, parent, layout).AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    return label;
}

Image& MakeImage(World& world, const std::string& name, GameObject& parent, const Layout& layout, Color color) {
    auto& image = MakeRect(world, name, parent, layout).AddComponent<Image>();
    image.color = color;
    return image;
}

Image& MakePicture(World& world, const std::string& name, GameObject& parent, const Layout& layout,
                   const std::string& sprite) {
    // White leaves the art's own colours; callers may tint the returned image.
    Image& image = MakeImage(world, name, parent, layout, Color::white);
    image.sprite = Sprite{sprite, std::nullopt};
    image.raycastTarget = false;
    return image;
}

Text& MakeStoneCounter(World& world, GameObject& parent, float y, const std::string& shown) {
    // The icon spans -130 to -50 from the centre and the text box starts at -30, which leaves a
    // gap of 20 units.
    MakePicture(world, "StonesIcon", parent, {{0.5f, 1.0f}, {-90, y}, {80, 80}}, "magic_stone");
    Text& stones = MakeLabel(world, "StonesText", parent, {{0.5f, 1.0f}, {100, y}, {260, 90}}, shown, font::Hud,
                             palette::Ember, TextAlignment::Left);
    stones.bold = true;
    return stones;
}

Button& MakeButton(World& world, const std::string& name, GameObject& parent, const Layout& layout,
                   const std::string& label, std::function<void()> onClick, ButtonStyle style) {
    Button& button = MakeControl(world, name, parent, layout, std::move(onClick), style);
    auto& text = MakeFullRect(world, "Label", button.gameObject()).AddComponent<Text>();
    text.text = label;
    // Low buttons get smaller text: a height of 100 gives 45, while 130 would give 58 and is held
    // at font::Button, 48.
    text.fontSize = std::min(font::Button, static_cast<int>(layout.size.y * 0.45f));
    text.color = Color::white;
    text.alignment = TextAlignment::Center;
    text.bold = true;
    return button;
}

Button& MakeIconButton(World& world, const std::string& name, GameObject& parent, const Layout& layout,
                       const std::string& icon, std::function<void()> onClick) {
    Button& button = MakeControl(world, name, parent, layout, std::move(onClick), ButtonStyle::Secondary);
    // Three quarters of the face, so that the face's rim shows around it.
    const float side = std::min(layout.size.x, layout.size.y) * 0.75f;
    MakePicture(world, "Icon", button.gameObject(), {{0.5f, 0.5f}, {}, {side, side}}, icon);
    return button;
}

Image& MakeBar(World& world, const std::string& name, GameObject& parent, const Layout& layout,
               const std::string& fillSprite) {
    // The frame is a sibling made before the fill, so the fill draws over it. Hiding or moving the
    // returned fill leaves the frame where it is.
    MakePicture(world, name + "Frame", parent, layout, "bar_frame");
    // Takes the inset off both sides: a 400 x 48 bar gets a fill of 376 x 24. Either dimension has
    // to be over 24 for anything to show.
    const Layout inside{layout.anchor, layout.position, {layout.size.x - 2 * kBarInset, layout.size.y - 2 * kBarInset}};
    Image& fill = MakePicture(world, name, parent, inside, fillSprite);
    fill.fillMethod = FillMethod::Horizontal;
    return fill;
}

}  // namespace emberpath::scenes
