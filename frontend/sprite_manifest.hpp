#pragma once
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

// How the pictures of assets/sprites are cut and placed (assets/sprites/manifest.json), as every
// back-end reads it.

namespace emberpath::frontend {

// Nine-slice borders in art pixels.
struct SpriteSlice {
    int left = 0, bottom = 0, right = 0, top = 0;
};

struct SpriteInfo {
    int frames = 1;
    float ppu = 16.0f;    // art pixels per world unit
    float pivotX = 0.5f;  // fractions of a frame from its bottom-left
    float pivotY = 0.0f;
    std::optional<SpriteSlice> slice;
};

// One picture's entry of the manifest; what is missing or makes no sense keeps the default.
inline SpriteInfo ParseSpriteInfo(const nlohmann::json& entry) {
    SpriteInfo info;
    info.frames = std::max(1, entry.value("frames", 1));
    info.ppu = entry.value("ppu", 16.0f);
    if (!(info.ppu > 0.0f)) info.ppu = 16.0f;
    if (auto pivot = entry.find("pivot");
        pivot != entry.end() && pivot->is_array() && pivot->size() == 2) {
        info.pivotX = (*pivot)[0].get<float>();
        info.pivotY = (*pivot)[1].get<float>();
    }
    if (auto slice = entry.find("slice");
        slice != entry.end() && slice->is_array() && slice->size() == 4)
        info.slice = SpriteSlice{(*slice)[0].get<int>(), (*slice)[1].get<int>(),
                                 (*slice)[2].get<int>(), (*slice)[3].get<int>()};
    return info;
}

// The whole factor a nine-sliced picture's corners are scaled by, so that art pixels stay square:
// the most that fits the output rect, at `unitPixels` output pixels a canvas unit (a world unit
// is 100 canvas units).
inline int NineSliceFactor(const SpriteInfo& info, const SpriteSlice& border, float unitPixels,
                           float width, float height) {
    int factor = std::max(1, static_cast<int>(std::floor(unitPixels * 100.0f / info.ppu)));
    while (factor > 1 && ((border.left + border.right) * factor > width ||
                          (border.bottom + border.top) * factor > height))
        --factor;
    return factor;
}

}  // namespace emberpath::frontend
