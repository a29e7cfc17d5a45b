#pragma once

// Sorting orders of the play plane, back to front. The background layers take theirs from
// world.json, between Sky and Creatures.
namespace emberpath::scenes::sorting {

inline constexpr int Sky = -100;
inline constexpr int Creatures = 10;
inline constexpr int Hero = Creatures + 1;  // stays in sight when a foe lunges into him
inline constexpr int Effects = 20;         // over the creatures: debuff sparks, damage numbers
inline constexpr int WorldInterface = 30;  // enemy health bars, the stage's progress row

}  // namespace emberpath::scenes::sorting
