#pragma once
#include "engine/world.hpp"

// The layers of the play plane: the hero meets enemies and the merchant; the off-screen remover
// meets enemies and the merchant; nothing else meets.
namespace emberpath::scenes::layers {

inline constexpr int Hero = 1;
inline constexpr int Enemy = 2;
inline constexpr int Merchant = 3;
inline constexpr int Remover = 4;

inline void Configure(ember::Physics2D& physics) {
    physics.SetLayersMeet(Hero, Enemy, true);
    physics.SetLayersMeet(Hero, Merchant, true);
    physics.SetLayersMeet(Remover, Enemy, true);
    physics.SetLayersMeet(Remover, Merchant, true);
}

}  // namespace emberpath::scenes::layers
