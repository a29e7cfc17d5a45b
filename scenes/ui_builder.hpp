#pragma once
#include <functional>
#include <string>

#include "engine/color.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

// Small helpers that lay out the canvases of the scenes. Positions and sizes are canvas units
// (1080 x 1920, y up); an anchor of {0.5, 1} is the top centre of the parent.
namespace emberpath::scenes {

// Text sizes on the 1080 x 1920 canvas by role, as assets/README.md sets them with the art; a
// phone shows the canvas at about half that.
namespace font {
inline constexpr int Title = 96;    // screen titles
inline constexpr int Heading = 72;  // window titles, the stage banner
inline constexpr int Hud = 56;      // distance, stage, coins, stones, the hero's figures
inline constexpr int Button = 48;
inline constexpr int Body = 44;     // descriptions and messages
inline constexpr int Figures = 36;  // numbers on bars and prices under slots
inline constexpr int Small = 32;    // captions and toggle labels
}  // namespace font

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
// Stretches over the whole parent, `inset` canvas units in from each edge.
ember::GameObject& MakeFullRect(ember::World& world, const std::string& name, ember::GameObject& parent,
                                float inset = 0.0f);

ember::Text& MakeLabel(ember::World& world, const std::string& name, ember::GameObject& parent,
                       const Layout& layout, const std::string& text, int fontSize,
                       ember::Color color = ember::Color::white,
                       ember::TextAlignment alignment = ember::TextAlignment::Center);

ember::Image& MakeImage(ember::World& world, const std::string& name, ember::GameObject& parent,
                        const Layout& layout, ember::Color color);
// A picture that lets taps through to what it stands on: an icon, a frame, a backdrop.
ember::Image& MakePicture(ember::World& world, const std::string& name, ember::GameObject& parent,
                          const Layout& layout, const std::string& sprite);

// The magic stones of the menu's panels: the stone's picture and "StonesText" beside it, centred
// at that height from the parent's top.
ember::Text& MakeStoneCounter(ember::World& world, ember::GameObject& parent, float y,
                              const std::string& shown = "");

// Button faces: the primary action, and the quieter one beside it.
enum class ButtonStyle { Primary, Secondary };

// A button face (the "button" frame, its pressed and disabled looks) with a centred label child
// named "Label".
ember::Button& MakeButton(ember::World& world, const std::string& name, ember::GameObject& parent,
                          const Layout& layout, const std::string& label, std::function<void()> onClick,
                          ButtonStyle style = ButtonStyle::Primary);
// The same face with an icon child named "Icon" instead of a label.
ember::Button& MakeIconButton(ember::World& world, const std::string& name, ember::GameObject& parent,
                              const Layout& layout, const std::string& icon, std::function<void()> onClick);

// A bar: its frame, and inside it the fill that fillAmount cuts from the left. Answers the fill.
ember::Image& MakeBar(ember::World& world, const std::string& name, ember::GameObject& parent, const Layout& layout,
                      const std::string& fillSprite);

}  // namespace emberpath::scenes
