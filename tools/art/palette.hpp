#pragma once
#include "tools/art/image.hpp"

// Every colour the art is drawn from, by name. assets/README.md lists them with their hex values;
// Night, Ember and Ash are also the interface colours of scenes/palette.hpp.
namespace emberpath::art::palette {

inline constexpr Rgba Night = Hex(0x181426);       // outlines, the top of the sky
inline constexpr Rgba Dusk = Hex(0x3A2848);        // panels, far shadow
inline constexpr Rgba Ember = Hex(0xFF9E40);       // the accent: fire, coins' glow, selection
inline constexpr Rgba Ash = Hex(0xECE4D6);         // text, bone, pale highlights
inline constexpr Rgba Button = Hex(0xD67826);      // buttons
inline constexpr Rgba ButtonDark = Hex(0x5C4068);  // disabled buttons
inline constexpr Rgba DuskViolet = Hex(0x4A3464);  // every shadow leans towards it
inline constexpr Rgba EmberGold = Hex(0xFFD27A);   // every light leans towards it
inline constexpr Rgba WarmWhite = Hex(0xFFF4DC);   // the brightest highlights
inline constexpr Rgba EmberDeep = Hex(0xC8502A);   // embers' red core, warm shadows
inline constexpr Rgba Plum = Hex(0x5E3C6E);        // dusk sky, far hills
inline constexpr Rgba Mauve = Hex(0x8E5A82);       // sky towards the horizon
inline constexpr Rgba Sunset = Hex(0xE0706A);      // the band above the horizon
inline constexpr Rgba Coal = Hex(0x2A2030);        // soil, the nearest dark
inline constexpr Rgba Soil = Hex(0x4A3038);        // the path
inline constexpr Rgba Gold = Hex(0xF2C050);        // coins, hilts, the lich
inline constexpr Rgba Steel = Hex(0xB4BACB);       // blades, armour
inline constexpr Rgba Blood = Hex(0xB0303C);       // health, bleeding, the rat's eyes
inline constexpr Rgba Moss = Hex(0x5E7E4A);        // turtle shell, grass
inline constexpr Rgba Bog = Hex(0x3C5A4C);         // swamp creatures
inline constexpr Rgba Venom = Hex(0x8CD05A);       // poison
inline constexpr Rgba Frost = Hex(0x9CD8F0);       // freeze, the heron's light
inline constexpr Rgba Tide = Hex(0x3E5E8A);        // cool cloth: the far side of the hero's tunic
inline constexpr Rgba Skin = Hex(0xE8B48A);        // the hero's and merchant's faces
inline constexpr Rgba Leather = Hex(0x7A4A30);     // boots, belts, packs
inline constexpr Rgba Stone = Hex(0x7A7088);       // the colossus, rocks
inline constexpr Rgba Arcane = Hex(0x9C6CF0);      // magic stones
inline constexpr Rgba Bone = Hex(0xD8CCB0);        // thorns, skulls, pale wings

}  // namespace emberpath::art::palette
