#pragma once
#include "engine/color.hpp"

// The interface colours: dusk and embers.
namespace emberpath::scenes::palette {

inline constexpr ember::Color Night = ember::Color::FromBytes(24, 20, 38);
inline constexpr ember::Color Dusk = ember::Color::FromBytes(58, 40, 72);
inline constexpr ember::Color Ember = ember::Color::FromBytes(255, 158, 64);
inline constexpr ember::Color Ash = ember::Color::FromBytes(236, 228, 214);
inline constexpr ember::Color Shade = ember::Color::FromBytes(0, 0, 0, 170);
inline constexpr ember::Color Button = ember::Color::FromBytes(214, 120, 38);
inline constexpr ember::Color ButtonDark = ember::Color::FromBytes(92, 64, 104);
// Multiplies the button frame for the quieter of two choices.
inline constexpr ember::Color SecondaryTint = ember::Color::FromBytes(170, 150, 190);

}  // namespace emberpath::scenes::palette
