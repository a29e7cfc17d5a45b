#pragma once
#include "engine/color.hpp"

// The interface colours: dusk and embers.
namespace emberpath::scenes::palette {

inline constexpr ember::Color Night = ember::Color::FromBytes(24, 20, 38);
inline constexpr ember::Color Ember = ember::Color::FromBytes(255, 158, 64);
inline constexpr ember::Color Ash = ember::Color::FromBytes(236, 228, 214);
inline constexpr ember::Color Shade = ember::Color::FromBytes(0, 0, 0, 170);
// Multiplies the button frame into a dark badge behind a small sign.
inline constexpr ember::Color Badge = ember::Color::FromBytes(90, 60, 80);
// Multiplies the button frame for the quieter of two choices.
inline constexpr ember::Color SecondaryTint = ember::Color::FromBytes(170, 150, 190);

}  // namespace emberpath::scenes::palette
