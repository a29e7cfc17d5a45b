#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

GameObject& MakeCanvas(World& world, const std::string& name, GameObject* parent, int sortingOrder) {
    GameObject& object = world.CreateObject(name, parent);
    object.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return object;
}

GameObject& MakeRect(World& world, const std::string& name, GameObject& parent, const Layout& layout) {
    GameObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = layout.anchor;
    rect.anchoredPosition = layout.position;
    rect.sizeDelta = layout.size;
    return object;
}

GameObject& MakeFullRect(World& world, const std::string& name, GameObject& parent) {
    GameObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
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

Button& MakeButton(World& world, const std::string& name, GameObject& parent, const Layout& layout,
                   const std::string& label, std::function<void()> onClick, Color color) {
    GameObject& object = MakeRect(world, name, parent, layout);
    object.AddComponent<Image>().color = color;
    auto& button = object.AddComponent<Button>();
    button.AddListener(std::move(onClick));
    auto& text = MakeFullRect(world, "Label", object).AddComponent<Text>();
    text.text = label;
    text.fontSize = static_cast<int>(layout.size.y * 0.45f);
    text.color = Color::white;
    text.alignment = TextAlignment::Center;
    text.bold = true;
    return button;
}

}  // namespace emberpath::scenes
