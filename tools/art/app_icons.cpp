// The web app's icons: the hero running on the path under the dusk sky, the low sun behind him,
// drawn once at 64 art pixels and scaled by whole numbers (x3 for 192, x8 for 512) so every art
// pixel stays square. The plain icon is a tile with clear rounded corners; the maskable one fills
// the whole square and keeps the hero inside the middle 80 % circle that every launcher's mask
// leaves visible.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

namespace {

constexpr int kArt = 64;
constexpr int kHorizon = 44;  // the row where the sky meets the ground

Rgba SkyAt(int x, int y) {
    struct Band {
        int row;
        Rgba colour;
    };
    static const Band bands[] = {{0, palette::Night},
                                 {14, palette::Plum},
                                 {28, palette::Mauve},
                                 {38, palette::Sunset},
                                 {kHorizon, palette::EmberGold}};
    for (std::size_t i = 1; i < std::size(bands); ++i) {
        if (y >= bands[i].row) continue;
        const float t = static_cast<float>(y - bands[i - 1].row) /
                        static_cast<float>(bands[i].row - bands[i - 1].row);
        const float stepped = std::floor(t * 4.0f + Bayer(x, y)) / 4.0f;
        return Mix(bands[i - 1].colour, bands[i].colour, std::min(stepped, 1.0f));
    }
    return palette::EmberGold;
}

// Sky, sun, far hills and the path, full bleed.
Image Scene() {
    Image scene(kArt, kArt);
    for (int y = 0; y < kArt; ++y)
        for (int x = 0; x < kArt; ++x) scene.Set(x, y, SkyAt(x, y));
    for (int x = 0; x < kArt; ++x)
        for (int y = 2; y < 24; ++y)
            if (Noise(x, y, 21) < 0.012f) scene.Set(x, y, palette::WarmWhite);

    const Point sun{20.0f, 38.0f};
    Glow(scene, sun, 22.0f, palette::EmberGold, 0.6f);
    const Pen pen(kArt, kArt);
    Fill(scene, pen.Circle(sun.x, sun.y, 7.0f), Hex(0xFFC670));
    Fill(scene, pen.Circle(sun.x - 1.0f, sun.y - 1.0f, 5.0f), palette::EmberGold);
    Fill(scene, pen.Circle(sun.x - 2.0f, sun.y - 2.0f, 2.5f), palette::WarmWhite);

    // Far hills, cool with distance, their crests catching the sunset.
    for (int x = 0; x < kArt; ++x) {
        const int crest = kHorizon - 3 -
                          static_cast<int>(3.0f + 2.5f * std::sin(0.16f * static_cast<float>(x)) +
                                           1.5f * std::sin(0.41f * static_cast<float>(x) + 1.0f));
        for (int y = crest; y < kHorizon + 2; ++y)
            scene.Set(x, y,
                      y == crest ? Mix(palette::Plum, palette::Sunset, 0.35f)
                                 : Mix(palette::Dusk, palette::Plum, 0.4f));
    }
    // The ground: earth toward Night at the bottom, the path the hero runs on, ember veins.
    for (int y = kHorizon + 2; y < kArt; ++y)
        for (int x = 0; x < kArt; ++x) {
            const bool path = y >= 47 && y <= 50;
            Rgba c = path ? palette::Soil
                          : (y < 54 ? palette::Coal : Mix(palette::Coal, palette::Night, 0.5f));
            if (y == 47) c = Mix(palette::Soil, palette::Sunset, 0.3f);
            if (!path && Noise(x, y, 22) < 0.03f) c = palette::EmberDeep;
            scene.Set(x, y, c);
        }
    return scene;
}

// The hero's first running frame, standing on the path in the middle of the picture.
void DrawHero(Image& target) {
    std::vector<Sheet> hero;
    AddHero(hero);
    const Image& frame = hero.front().frames.front();
    target.Draw(frame, (kArt - frame.width()) / 2, 49 - frame.height());
}

// The plain icon's tile: clear outside a square with rounded corners, closed by a Night outline.
void RoundCorners(Image& target) {
    constexpr float kRadius = 10.0f;
    for (int y = 0; y < kArt; ++y)
        for (int x = 0; x < kArt; ++x) {
            const float cx = std::clamp(static_cast<float>(x) + 0.5f, kRadius, kArt - kRadius);
            const float cy = std::clamp(static_cast<float>(y) + 0.5f, kRadius, kArt - kRadius);
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            if (d > kRadius)
                target.Set(x, y, {});
            else if (d > kRadius - 1.0f || x == 0 || y == 0 || x == kArt - 1 || y == kArt - 1)
                target.Set(x, y, palette::Night);
        }
}

Image Upscale(const Image& art, int factor) {
    Image big(art.width() * factor, art.height() * factor);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) big.Set(x, y, art.Get(x / factor, y / factor));
    return big;
}

}  // namespace

std::vector<AppIcon> AppIcons() {
    Image maskable = Scene();
    DrawHero(maskable);
    Image plain = maskable;
    RoundCorners(plain);
    std::vector<AppIcon> icons;
    for (const int size : {192, 512}) {
        icons.push_back({"icon-" + std::to_string(size), Upscale(plain, size / kArt)});
        icons.push_back({"icon-maskable-" + std::to_string(size), Upscale(maskable, size / kArt)});
    }
    return icons;
}

}  // namespace emberpath::art
