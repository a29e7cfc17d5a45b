#pragma once
#include <functional>
#include <string>

#include "engine/color.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

// Small helpers that lay out the canvases of the scenes. Positions and sizes are canvas units
// (1080 x 1920, y up); an anchor of {0.5, 1} is the top centre of the parent.
namespace emberpath::scenes {

struct Layout {
    ember::Vec2 anchor{0.5f, 0.5f};
    ember::Vec2 position{};
    ember::Vec2 size{100.0f, 100.0f};
};

ember::GameObject& MakeCanvas(ember::World& world, const std::string& name, ember::GameObject* parent,
                              int sortingOrder = 0);
// An object with a RectTransform placed by the layout.
ember::GameObject& MakeRect(ember::World& world, const std::string& name, ember::GameObject& parent,
                            const Layout& layout);
// Stretches over the whole parent.
ember::GameObject& MakeFullRect(ember::World& world, const std::string& name, ember::GameObject& parent);

ember::Text& MakeLabel(ember::World& world, const std::string& name, ember::GameObject& parent,
                       const Layout& layout, const std::string& text, int fontSize,
                       ember::Color color = ember::Color::white,
                       ember::TextAlignment alignment = ember::TextAlignment::Center);

ember::Image& MakeImage(ember::World& world, const std::string& name, ember::GameObject& parent,
                        const Layout& layout, ember::Color color);

// A coloured button with a centred label child named "Label".
ember::Button& MakeButton(ember::World& world, const std::string& name, ember::GameObject& parent,
                          const Layout& layout, const std::string& label, std::function<void()> onClick,
                          ember::Color color = ember::Color::FromBytes(214, 120, 38));

}  // namespace emberpath::scenes
