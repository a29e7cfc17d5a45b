// The world behind the creatures in the first land, the ember meadow: the dusk sky and three
// layers that scroll and tile (lands.cpp draws the others). Every feature is drawn on a picture
// that wraps at its sides and every wave has a whole number of periods across it, so the right
// column continues into the left one.
#include <cmath>
#include <vector>

#include "tools/art/backdrop.hpp"
#include "tools/art/geometry.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

namespace {

using namespace backdrop;

Image Sky() {
    constexpr int kHeight = kSkyHeight;
    Image sky(kLayerWidth, kHeight, true);
    const std::vector<Band> bands{{0, palette::Night},       {80, Hex(0x2A1E44)},
                                  {132, palette::Plum},      {164, palette::Mauve},
                                  {184, palette::Sunset},    {198, Hex(0xF4A060)},
                                  {212, palette::EmberGold}, {384, palette::EmberGold}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kLayerWidth; ++x) sky.Set(x, y, Gradient(bands, x, y));

    // Stars in the upper, darker sky, fewer as it warms.
    for (int y = 2; y < 140; ++y)
        for (int x = 0; x < kLayerWidth; ++x) {
            const float n = Noise(x, y, 11);
            const float density = 0.010f * (1.0f - y / 140.0f);
            if (n >= density) continue;
            const bool bright = Noise(x, y, 12) < 0.18f;
            sky.Set(x, y, bright ? palette::WarmWhite : Mix(palette::Ash, palette::Plum, 0.4f));
            if (bright && y > 3) {
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    sky.Set(x + dx, y + dy, Mix(sky.Get(x + dx, y + dy), palette::Ash, 0.45f));
            }
        }

    // The low sun on the left, light falls from there onto everything.
    const Point sun{52.0f, 180.0f};
    Glow(sky, sun, 60.0f, palette::EmberGold, 0.55f);
    Pen pen(kLayerWidth, kHeight, true);
    Fill(sky, pen.Circle(sun.x, sun.y, 15.0f), Hex(0xFFC670));
    Fill(sky, pen.Circle(sun.x - 2.0f, sun.y - 2.0f, 11.0f), palette::EmberGold);
    Fill(sky, pen.Circle(sun.x - 3.0f, sun.y - 3.0f, 6.0f), palette::WarmWhite);

    // Long thin clouds across the warm band, lit from beneath.
    struct Cloud {
        float x, y, length;
    };
    for (const Cloud c : {Cloud{40, 186, 70}, Cloud{150, 176, 90}, Cloud{100, 160, 60},
                          Cloud{190, 192, 50}, Cloud{20, 150, 44}, Cloud{130, 140, 70}}) {
        Mask body = pen.Ellipse(c.x, c.y, c.length / 2.0f, 2.2f);
        body.Union(pen.Ellipse(c.x + c.length * 0.15f, c.y - 1.5f, c.length * 0.28f, 2.0f));
        const Rgba base = c.y > 170 ? Mix(palette::Mauve, palette::Plum, 0.35f)
                                    : Mix(palette::Plum, palette::Dusk, 0.4f);
        Fill(sky, body, base);
        Mask rim = body;
        rim.Cut(pen.Ellipse(c.x, c.y - 1.0f, c.length / 2.0f, 2.2f));
        Fill(sky, rim, Mix(palette::Sunset, palette::EmberGold, 0.4f));
    }
    return sky;
}

Image FarHills() {
    constexpr int kHeight = kFarHeight;  // bottom at y = -2.6
    Image layer(kLayerWidth, kHeight, true);
    const Rgba hazeTop = Mix(palette::Mauve, palette::Plum, 0.45f);
    const Rgba haze = Mix(palette::Plum, palette::Mauve, 0.25f);
    const Rgba nearTop = Mix(palette::Plum, palette::Sunset, 0.25f);
    const Rgba nearBody = Mix(palette::Dusk, palette::Plum, 0.35f);
    for (int x = 0; x < kLayerWidth; ++x) {
        const int far =
            static_cast<int>(Ridge(x, 52, {{{1, 9, 0.3f}}, {{3, 5, 1.7f}}, {{7, 1.5f, 0.2f}}}));
        const int near =
            static_cast<int>(Ridge(x, 36, {{{2, 8, 2.4f}}, {{5, 3, 0.9f}}, {{11, 1.2f, 2.0f}}}));
        for (int y = kHeight - far; y < kHeight; ++y) {
            const Rgba c = y < kHeight - far + 1 ? hazeTop : haze;
            layer.Set(
                x, y,
                (y > kHeight - far + 6 && Bayer(x, y) < 0.25f) ? Mix(haze, nearBody, 0.3f) : c);
        }
        for (int y = kHeight - near; y < kHeight; ++y) {
            Rgba c = nearBody;
            // Sun-caught crest.
            if (y == kHeight - near)
                c = nearTop;
            else if (y < kHeight - near + 3 && Bayer(x, y) < 0.5f)
                c = Mix(nearTop, nearBody, 0.5f);
            layer.Set(x, y, c);
        }
    }
    // Far-off hearths: a few warm lights low on the near ridge.
    for (int x = 3; x < kLayerWidth; x += 29) {
        const int y = kHeight - 12 - static_cast<int>(Noise(x, 0, 5) * 14.0f);
        if (layer.Get(x, y - 2).a == 0) continue;
        layer.Set(x, y, palette::Ember);
        layer.Set(x + 1, y, Mix(palette::Ember, palette::EmberDeep, 0.5f));
    }
    return layer;
}

// A pine of tiers, lit on its left (sun) side.
void Pine(Image& layer, const Pen& pen, float x, float bottom, float height, Rgba body, Rgba lit) {
    const float width = height * 0.42f;
    Mask tree = pen.Rect(x - 0.5f, bottom - height * 0.2f, x + 1.5f, bottom);
    const int tiers = height > 30 ? 4 : 3;
    for (int t = 0; t < tiers; ++t) {
        const float top = bottom - height + t * height / (tiers + 0.6f);
        const float tierBottom = top + height / tiers * 1.1f;
        const float w = width * (0.55f + 0.45f * (t + 1) / tiers);
        tree.Union(
            pen.Polygon({{x + 0.5f, top}, {x + 0.5f + w, tierBottom}, {x + 0.5f - w, tierBottom}}));
    }
    Fill(layer, tree, body);
    for (int yy = 0; yy < layer.height(); ++yy)
        for (int xx = static_cast<int>(x - width - 2); xx < static_cast<int>(x + width + 2); ++xx)
            if (tree.Has(xx, yy) && !tree.Has(xx - 1, yy) && (yy + xx) % 3 != 0)
                layer.Set(xx, yy, lit);
}

Image Woods() {
    constexpr int kHeight = kNearHeight;  // bottom at y = -3.4
    Image layer(kLayerWidth, kHeight, true);
    Pen pen(kLayerWidth, kHeight, true);
    // Mist along the foot of the woods.
    for (int x = 0; x < kLayerWidth; ++x)
        for (int y = 44; y < kHeight; ++y)
            if (y > 52 || Bayer(x, y) < (y - 44) / 8.0f)
                layer.Set(x, y, Mix(palette::Plum, palette::Dusk, 0.55f));
    const Rgba backBody = Mix(palette::Dusk, palette::Plum, 0.3f);
    const Rgba backLit = Mix(palette::Plum, palette::Mauve, 0.5f);
    for (int i = 0; i < 14; ++i) {
        const float x = i * (kLayerWidth / 14.0f) + Noise(i, 1, 21) * 8.0f;
        Pine(layer, pen, x, 60.0f, 26.0f + Noise(i, 2, 21) * 14.0f, backBody, backLit);
    }
    const Rgba frontBody = Mix(palette::Night, palette::Dusk, 0.55f);
    const Rgba frontLit = Mix(palette::Dusk, palette::Sunset, 0.35f);
    for (int i = 0; i < 9; ++i) {
        const float x = i * (kLayerWidth / 9.0f) + 6.0f + Noise(i, 3, 22) * 10.0f;
        Pine(layer, pen, x, 70.0f, 34.0f + Noise(i, 4, 22) * 22.0f, frontBody, frontLit);
    }
    for (int x = 0; x < kLayerWidth; ++x)
        for (int y = 66; y < kHeight; ++y) layer.Set(x, y, frontBody);
    return layer;
}

Image Ground() {
    constexpr int kHeight = kGroundHeight;
    Image layer(kLayerWidth, kHeight, true);
    Pen pen(kLayerWidth, kHeight, true);
    const std::vector<Band> earth{{kPath, palette::Soil},
                                  {kPath + 14, Mix(palette::Soil, palette::Coal, 0.5f)},
                                  {kPath + 40, palette::Coal},
                                  {kHeight, Mix(palette::Coal, palette::Night, 0.6f)}};
    for (int x = 0; x < kLayerWidth; ++x) {
        const int top = kPath + static_cast<int>(
                                    std::lround(Wave(x, 9, 0.5f) * 0.6f + Wave(x, 4, 1.1f) * 0.6f));
        for (int y = top; y < kHeight; ++y) layer.Set(x, y, Gradient(earth, x, y));
        layer.Set(x, top, Mix(palette::Soil, palette::Sunset, 0.35f));  // the path's lit edge
        if (Bayer(x, top + 1) < 0.5f)
            layer.Set(x, top + 1, Mix(palette::Soil, palette::Sunset, 0.18f));
    }
    // Pebbles on the path and stones in the earth, each lit on its upper left.
    for (int i = 0; i < 40; ++i) {
        const float x = Noise(i, 0, 31) * kLayerWidth;
        const float y = kPath + 3 + Noise(i, 1, 31) * (i < 18 ? 9.0f : 100.0f);
        const float r = 0.8f + Noise(i, 2, 31) * (i < 18 ? 1.2f : 2.6f);
        const Rgba stone = Mix(palette::Stone, palette::Coal, 0.35f + 0.4f * (y - kPath) / kHeight);
        Shade(layer, pen.Ellipse(x, y, r * 1.4f, r), MakeRamp(stone), 1);
    }
    // Ember veins: cracks that glow in the dark earth, the land's own fire.
    for (int i = 0; i < 6; ++i) {
        float x = Noise(i, 5, 32) * kLayerWidth;
        float y = kPath + 16 + Noise(i, 6, 32) * 80.0f;
        const Point start{x, y};
        for (int step = 0; step < 7; ++step) {
            // Zigzag: each step turns sharply up or down, as a crack does.
            const float nx = x + 1.5f + Noise(i, step, 33) * 2.5f;
            const float ny =
                y + (step % 2 == 0 ? 1.0f : -1.0f) * (1.0f + Noise(i, step, 34) * 2.5f);
            Fill(layer, pen.Capsule({x, y}, {nx, ny}, 0.5f),
                 step == 3 ? palette::EmberGold : palette::Ember);
            if (step % 3 == 1) {  // a branch
                Fill(layer, pen.Capsule({nx, ny}, {nx + 1.5f, ny + 2.5f}, 0.5f),
                     palette::EmberDeep);
            }
            x = nx;
            y = ny;
        }
        Glow(layer, (start + Point{x, y}) * 0.5f, 10.0f, palette::EmberDeep, 0.3f);
    }
    // Loose embers glinting in the path.
    for (int i = 0; i < 14; ++i) {
        const int x = static_cast<int>(Noise(i, 7, 35) * kLayerWidth);
        const int y = kPath + 2 + static_cast<int>(Noise(i, 8, 35) * 10.0f);
        layer.Set(x, y, i % 3 == 0 ? palette::EmberGold : palette::Ember);
    }
    // Grass tufts along the edge, dark against the sky, tips catching the light.
    const Ramp grass = MakeRamp(Mix(palette::Moss, palette::Dusk, 0.45f));
    for (int i = 0; i < 30; ++i) {
        const float x = i * (kLayerWidth / 30.0f) + Noise(i, 9, 36) * 5.0f;
        const float h = 3.0f + Noise(i, 10, 36) * 5.0f;
        Mask tuft = pen.Polygon({{x - 2.5f, kPath + 1.5f},
                                 {x - 1.5f, kPath - h * 0.7f},
                                 {x, kPath + 0.5f},
                                 {x + 0.8f, kPath - h},
                                 {x + 2.0f, kPath + 0.5f},
                                 {x + 3.2f, kPath - h * 0.5f},
                                 {x + 3.5f, kPath + 1.5f}});
        Fill(layer, tuft, grass.shadow);
        for (int yy = 0; yy < kPath + 2; ++yy)
            for (int xx = static_cast<int>(x) - 4; xx < static_cast<int>(x) + 5; ++xx)
                if (tuft.Has(xx, yy) && !tuft.Has(xx, yy - 1)) layer.Set(xx, yy, grass.light);
    }
    return layer;
}

// The stage-progress row: icons tinted by the game (white until passed, ember after), so drawn
// pale.
Image ProgressIcon(int kind) {
    Image icon(12, 12);
    Pen pen(12, 12);
    const Ramp pale = MakeRamp(palette::Ash);
    if (kind == 0) {  // a mob: a horned head
        Mask head = pen.Ellipse(6.0f, 7.5f, 4.2f, 3.8f);
        head.Union(pen.Polygon({{1.5f, 6.0f}, {0.5f, 0.5f}, {4.0f, 4.5f}}));
        head.Union(pen.Polygon({{10.5f, 6.0f}, {11.5f, 0.5f}, {8.0f, 4.5f}}));
        Shade(icon, head, pale, 1);
        Fill(icon, pen.Rect(3.0f, 7.0f, 5.0f, 8.0f), palette::Night);
        Fill(icon, pen.Rect(7.0f, 7.0f, 9.0f, 8.0f), palette::Night);
        Fill(icon, pen.Rect(4.0f, 9.5f, 8.0f, 10.5f), pale.shadow);
    } else if (kind == 1) {  // the merchant: a coin purse
        Mask bag = pen.Ellipse(6.0f, 7.5f, 4.2f, 3.6f);
        bag.Union(pen.Polygon({{3.5f, 1.5f}, {8.5f, 1.5f}, {7.0f, 4.5f}, {5.0f, 4.5f}}));
        Shade(icon, bag, pale, 1);
        Fill(icon, pen.Rect(4.0f, 4.0f, 8.0f, 5.0f), pale.shadow);
    } else {  // the boss: a crowned skull
        Mask skull = pen.Ellipse(6.0f, 7.0f, 4.6f, 4.0f);
        skull.Union(pen.Polygon({{1.5f, 4.0f},
                                 {1.5f, 0.5f},
                                 {4.0f, 2.5f},
                                 {6.0f, 0.0f},
                                 {8.0f, 2.5f},
                                 {10.5f, 0.5f},
                                 {10.5f, 4.0f}}));
        Shade(icon, skull, pale, 1);
        Fill(icon, pen.Rect(3.0f, 6.0f, 5.0f, 8.0f), palette::Night);
        Fill(icon, pen.Rect(7.0f, 6.0f, 9.0f, 8.0f), palette::Night);
    }
    Outline(icon, palette::Night);
    return icon;
}

Image ProgressPointer() {
    Image arrow(12, 12);
    Pen pen(12, 12);
    Mask shape = pen.Polygon({{1.0f, 1.0f}, {11.0f, 1.0f}, {6.0f, 10.5f}});
    Shade(arrow, shape, MakeRamp(palette::Ember), 1);
    Fill(arrow, pen.Polygon({{4.0f, 3.0f}, {8.0f, 3.0f}, {6.0f, 6.5f}}), palette::EmberGold);
    Outline(arrow, palette::Night);
    return arrow;
}

}  // namespace

void AddScenery(std::vector<Sheet>& sheets) {
    sheets.push_back({"sky", {Sky()}, kPpu, 0.5f, 0.5f, std::nullopt});
    // Pivots put each layer's y (data/world.json) where it belongs: the hills' bottom 1.6 units
    // below it, the woods' 1.2 below, and the ground's path 0.8 above the ground line.
    sheets.push_back({"layer_far_hills", {FarHills()}, kPpu, 0.5f, 0.4f, std::nullopt});
    sheets.push_back({"layer_woods", {Woods()}, kPpu, 0.5f, 1.2f / 3.6f, std::nullopt});
    sheets.push_back({"layer_ground", {Ground()}, kPpu, 0.5f, 5.6f / 6.8f, std::nullopt});
    sheets.push_back({"progress_mob", {ProgressIcon(0)}, 16, 0.5f, 0.5f, std::nullopt});
    sheets.push_back({"progress_merchant", {ProgressIcon(1)}, 16, 0.5f, 0.5f, std::nullopt});
    sheets.push_back({"progress_boss", {ProgressIcon(2)}, 16, 0.5f, 0.5f, std::nullopt});
    sheets.push_back({"progress_pointer", {ProgressPointer()}, 16, 0.5f, 0.0f, std::nullopt});
}

}  // namespace emberpath::art
