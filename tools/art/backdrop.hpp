#pragma once
// What every land's sky and layers are drawn with: pictures that wrap at their sides, waves with a
// whole number of periods across them, stepped and dithered colour bands.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/art/pen.hpp"

namespace emberpath::art::backdrop {

inline constexpr int kLayerWidth = 216;  // 10.8 world units at 20 pixels a unit
inline constexpr int kPpu = 20;
inline constexpr int kSkyHeight = 384;  // 19.2 units, the whole view
inline constexpr int kFarHeight = 80;   // 4 units, bottom 1.6 below the layer's y
inline constexpr int kNearHeight = 72;  // 3.6 units, bottom 1.2 below the layer's y
inline constexpr int kGroundHeight =
    136;                         // 6.8 units, from the bottom of the view to 0.4 above the path
inline constexpr int kPath = 8;  // the ground's row the feet stand on (y = -3.2)
inline constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A wave with `periods` whole periods across the layer's width.
inline float Wave(int x, int periods, float phase) {
    return std::sin(kTau * static_cast<float>(periods) * static_cast<float>(x) / kLayerWidth +
                    phase);
}

// A colour from the row down.
struct Band {
    float row;
    Rgba colour;
};
// Bands from top to bottom; between two bands the colour steps in quarters, dithered.
inline Rgba Gradient(const std::vector<Band>& bands, int x, int y) {
    for (std::size_t i = 1; i < bands.size(); ++i) {
        if (y >= bands[i].row) continue;
        const float t = (y - bands[i - 1].row) / (bands[i].row - bands[i - 1].row);
        const float stepped = std::floor(std::clamp(t, 0.0f, 0.999f) * 4.0f + Bayer(x, y)) / 4.0f;
        return Mix(bands[i - 1].colour, bands[i].colour, std::min(stepped, 1.0f));
    }
    return bands.back().colour;
}

// A ridge line: height above the bottom of the layer, in pixels, for each column; each wave is
// {periods, amplitude, phase}.
inline float Ridge(int x, float base, const std::vector<std::array<float, 3>>& waves) {
    float h = base;
    for (const auto& w : waves) h += w[1] * Wave(x, static_cast<int>(w[0]), w[2]);
    return h;
}

}  // namespace emberpath::art::backdrop
