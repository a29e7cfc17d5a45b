#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/art/image.hpp"

namespace emberpath::art {

// One asset: its frames (one for a still picture) and how the game places it.
struct Sheet {
    std::string name;
    std::vector<Image> frames;
    int ppu = 16;
    float pivotX = 0.5f;
    float pivotY = 0.0f;
    std::optional<std::array<int, 4>> slice;  // left, bottom, right, top in art pixels
};

// Each drawing unit adds its sheets.
void AddHero(std::vector<Sheet>& sheets);
void AddMobs(std::vector<Sheet>& sheets);
void AddBosses(std::vector<Sheet>& sheets);
void AddMerchant(std::vector<Sheet>& sheets);
void AddEffects(std::vector<Sheet>& sheets);
void AddRewardEffects(std::vector<Sheet>& sheets);  // the debuffs' particles
void AddBlowEffects(std::vector<Sheet>& sheets);  // sparks of a blow, dust of a step
// NAME_flash for each sheet so far: its frames in one flat white, the flash of a creature struck.
void AddFlashes(std::vector<Sheet>& sheets);
void AddScenery(std::vector<Sheet>& sheets);  // the meadow, and the progress row
void AddLands(std::vector<Sheet>& sheets);    // the other lands
void AddIcons(std::vector<Sheet>& sheets);
void AddInterface(std::vector<Sheet>& sheets);
void AddHudPlate(std::vector<Sheet>& sheets);  // what the HUD's numbers stand on

// Draws a sheet's frames larger (`ppu` below the sheet's), its front kept where it stood.
void Enlarge(Sheet& sheet, int ppu);

// A picture of the web app's (its manifest's icons), written as NAME.png beside the others.
struct AppIcon {
    std::string name;
    Image image;
};
std::vector<AppIcon> AppIcons();

}  // namespace emberpath::art
