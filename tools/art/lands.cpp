// The four lands after the meadow, each a sky and three layers of the meadow's sizes and pivots
// (so that data/world.json places them alike): the sunken fen, reeds and still water under a pale
// veiled sun; the ash wastes, dunes and dead trees under a red sun in smoke; the night marsh,
// lanterns in the mist under the moon; the gilded crypt, pillars and gold by brazier light.
// Distance stays cool and the nearest darks lean to Night, as in the meadow.
#include <cmath>
#include <vector>

#include "tools/art/backdrop.hpp"
#include "tools/art/geometry.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/shapes.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

namespace {

using namespace backdrop;
namespace p = palette;

// A glow on a picture that wraps: the part that would fall beyond one side comes in on the other.
void WrappedGlow(Image& target, Point centre, float radius, Rgba colour, float strength) {
    for (const float shift : {-1.0f, 0.0f, 1.0f})
        if (centre.x + shift * target.width() + radius > 0.0f &&
            centre.x + shift * target.width() - radius < target.width())
            Glow(target, {centre.x + shift * target.width(), centre.y}, radius, colour, strength);
}

Image Banded(int height, const std::vector<Band>& bands) {
    Image image(kLayerWidth, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < kLayerWidth; ++x) image.Set(x, y, Gradient(bands, x, y));
    return image;
}

// Stars thinning downwards to `lowest`.
void Stars(Image& sky, int lowest, float density, unsigned seed, Rgba dim) {
    for (int y = 2; y < lowest; ++y)
        for (int x = 0; x < kLayerWidth; ++x) {
            if (Noise(x, y, seed) >= density * (1.0f - static_cast<float>(y) / lowest)) continue;
            sky.Set(x, y, Noise(x, y, seed + 1) < 0.2f ? p::WarmWhite : dim);
        }
}

// A body of light low in the sky: a soft glow, the disc and a paler core.
void Sun(Image& sky, Point at, float radius, Rgba glow, Rgba disc, Rgba core, float strength) {
    Pen pen(sky.width(), sky.height(), true);
    WrappedGlow(sky, at, radius * 3.0f, glow, strength);
    Fill(sky, pen.Circle(at.x, at.y, radius), disc);
    Fill(sky, pen.Circle(at.x - radius * 0.2f, at.y - radius * 0.2f, radius * 0.6f), core);
}

// Horizontal mist over rows [top, bottom), thickest at `thickest` and drifting in slow waves: what
// is there turns towards `colour` in quarter steps, dithered. Where nothing is drawn yet, the
// mist alone, as thin as it is there.
void Mist(Image& image, int top, int bottom, float thickest, Rgba colour, float strength,
          unsigned seed) {
    for (int y = top; y < bottom; ++y) {
        const float along = 1.0f - std::fabs(static_cast<float>(y) - thickest) /
                                       std::max(1.0f, std::max(thickest - top, bottom - thickest));
        for (int x = 0; x < kLayerWidth; ++x) {
            const float drift = 0.5f + 0.5f * Wave(x, 3, static_cast<float>(seed) + y * 0.15f);
            const float amount = std::clamp(strength * along * (0.5f + 0.5f * drift), 0.0f, 1.0f);
            const float stepped = std::floor(amount * 4.0f + Bayer(x, y)) / 4.0f;
            if (stepped <= 0.0f) continue;
            const Rgba under = image.Get(x, y);
            image.Set(x, y,
                      under.a ? Mix(under, colour, stepped)
                              : WithAlpha(colour, static_cast<std::uint8_t>(255 * stepped)));
        }
    }
}

// Fills everything at and below the ridge of each column: the crest row in `crest`, the next two
// dithered towards the body.
void FillRidge(Image& layer, float base, const std::vector<std::array<float, 3>>& waves, Rgba body,
               Rgba crest) {
    const int height = layer.height();
    for (int x = 0; x < kLayerWidth; ++x) {
        const int top = height - static_cast<int>(Ridge(x, base, waves));
        for (int y = std::max(0, top); y < height; ++y) {
            Rgba c = body;
            if (y == top)
                c = crest;
            else if (y < top + 3 && Bayer(x, y) < 0.5f)
                c = Mix(crest, body, 0.5f);
            layer.Set(x, y, c);
        }
    }
}

// Still water over rows [top, bottom): its colour with light streaks that lengthen near the top.
void Water(Image& layer, int top, int bottom, Rgba deep, Rgba streak, unsigned seed) {
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < kLayerWidth; ++x) {
            Rgba c = deep;
            const float n = Noise(x / 5, y, seed);
            if (n < 0.12f + 0.1f * static_cast<float>(bottom - y) / (bottom - top) &&
                (x + y) % 3 != 0)
                c = Mix(deep, streak, 0.55f);
            layer.Set(x, y, c);
        }
}

// The path of a ground: an earth of bands under a wavy top whose first rows catch the light.
void Path(Image& layer, const std::vector<Band>& earth, Rgba edge, float edgeStrength) {
    for (int x = 0; x < kLayerWidth; ++x) {
        const int top = kPath + static_cast<int>(
                                    std::lround(Wave(x, 9, 0.5f) * 0.6f + Wave(x, 4, 1.1f) * 0.6f));
        for (int y = top; y < kGroundHeight; ++y) layer.Set(x, y, Gradient(earth, x, y));
        layer.Set(x, top, Mix(layer.Get(x, top), edge, edgeStrength));
        if (Bayer(x, top + 1) < 0.5f)
            layer.Set(x, top + 1, Mix(layer.Get(x, top + 1), edge, edgeStrength * 0.5f));
    }
}

// Stones in the earth, lit on their upper left, fewer and larger deeper down.
void Stones(Image& layer, Rgba stone, unsigned seed, int count) {
    Pen pen(kLayerWidth, kGroundHeight, true);
    for (int i = 0; i < count; ++i) {
        const float x = Noise(i, 0, seed) * kLayerWidth;
        const float y = kPath + 3 + Noise(i, 1, seed) * (i < count / 2 ? 9.0f : 100.0f);
        const float r = 0.8f + Noise(i, 2, seed) * (i < count / 2 ? 1.2f : 2.6f);
        Shade(layer, pen.Ellipse(x, y, r * 1.4f, r),
              MakeRamp(Mix(stone, p::Coal, 0.35f + 0.4f * (y - kPath) / kGroundHeight)), 1);
    }
}

// Glowing cracks zigzagging through the earth.
void Veins(Image& layer, int count, Rgba hot, Rgba warm, Rgba deep, unsigned seed) {
    Pen pen(kLayerWidth, kGroundHeight, true);
    for (int i = 0; i < count; ++i) {
        float x = Noise(i, 5, seed) * kLayerWidth;
        float y = kPath + 16 + Noise(i, 6, seed) * 80.0f;
        const Point start{x, y};
        for (int step = 0; step < 7; ++step) {
            const float nx = x + 1.5f + Noise(i, step, seed + 1) * 2.5f;
            const float ny =
                y + (step % 2 == 0 ? 1.0f : -1.0f) * (1.0f + Noise(i, step, seed + 2) * 2.5f);
            Fill(layer, pen.Capsule({x, y}, {nx, ny}, 0.5f), step == 3 ? hot : warm);
            if (step % 3 == 1)
                Fill(layer, pen.Capsule({nx, ny}, {nx + 1.5f, ny + 2.5f}, 0.5f), deep);
            x = nx;
            y = ny;
        }
        WrappedGlow(layer, (start + Point{x, y}) * 0.5f, 10.0f, deep, 0.3f);
    }
}

// --- The sunken fen ---------------------------------------------------------------------------

const Rgba kFenHaze = Mix(p::Frost, p::Bog, 0.55f);

Image FenSky() {
    Image sky = Banded(kSkyHeight, {{0, p::Night},
                                    {90, Mix(p::Night, p::Tide, 0.5f)},
                                    {140, Mix(p::Tide, p::Bog, 0.5f)},
                                    {172, Mix(p::Bog, p::Frost, 0.3f)},
                                    {196, kFenHaze},
                                    {214, Mix(kFenHaze, p::EmberGold, 0.3f)},
                                    {384, Mix(kFenHaze, p::EmberGold, 0.3f)}});
    Stars(sky, 110, 0.006f, 41, Mix(p::Frost, p::Tide, 0.5f));
    // A pale sun veiled in the fen's breath, further right than the meadow's.
    Sun(sky, {150.0f, 186.0f}, 11.0f, Mix(p::EmberGold, p::Venom, 0.3f),
        Mix(p::EmberGold, p::Frost, 0.45f), Mix(p::WarmWhite, p::Frost, 0.3f), 0.4f);
    Mist(sky, 150, 200, 182, Mix(kFenHaze, p::Ash, 0.3f), 0.35f, 1);
    Mist(sky, 110, 140, 126, Mix(p::Tide, p::Frost, 0.35f), 0.25f, 2);
    return sky;
}

Image FenFar() {
    Image layer(kLayerWidth, kFarHeight, true);
    // A low, far shore of bushes and the odd tree, then open water to the layer's foot.
    const Rgba shore = Mix(p::Bog, p::Tide, 0.45f), shoreLit = Mix(shore, p::Frost, 0.3f);
    FillRidge(layer, 34, {{{3, 3, 0.4f}}, {{11, 2, 1.3f}}, {{23, 1.2f, 0.7f}}},
              Mix(shore, kFenHaze, 0.35f), Mix(shoreLit, kFenHaze, 0.3f));
    FillRidge(layer, 26, {{{5, 2.5f, 2.1f}}, {{13, 1.5f, 0.2f}}}, shore, shoreLit);
    Pen pen(kLayerWidth, kFarHeight, true);
    for (int i = 0; i < 6; ++i) {  // lone trees on the shore
        const float x = 14.0f + i * 36.0f + Noise(i, 0, 51) * 10.0f,
                    h = 10.0f + Noise(i, 1, 51) * 8.0f;
        Mask tree = pen.Rect(x, kFarHeight - 26 - h * 0.5f, x + 1.0f, kFarHeight - 24.0f);
        tree.Union(pen.Ellipse(x + 0.5f, kFarHeight - 26 - h * 0.6f, h * 0.35f, h * 0.3f));
        Fill(layer, tree, shore);
    }
    Water(layer, kFarHeight - 20, kFarHeight, Mix(p::Tide, p::Bog, 0.4f),
          Mix(kFenHaze, p::EmberGold, 0.25f), 52);
    // The sun's path on the water.
    for (int y = kFarHeight - 20; y < kFarHeight; ++y)
        for (int x = 140; x < 160; ++x)
            if (Noise(x / 3, y, 53) < 0.35f) layer.Set(x, y, Mix(p::EmberGold, p::Frost, 0.4f));
    return layer;
}

// A clump of reeds and cattails standing in the water.
void Reeds(Image& layer, const Pen& pen, float x, float bottom, float height, Rgba body, Rgba lit,
           unsigned seed) {
    for (int s = 0; s < 7; ++s) {
        const float dx = (Noise(s, 0, seed) - 0.5f) * 8.0f,
                    h = height * (0.6f + 0.4f * Noise(s, 1, seed));
        const float lean = (Noise(s, 2, seed) - 0.5f) * 4.0f;
        Fill(layer, pen.Capsule({x + dx, bottom}, {x + dx + lean, bottom - h}, 0.5f), body);
        layer.Set(static_cast<int>(x + dx + lean), static_cast<int>(bottom - h), lit);
        if (s % 3 == 0) {  // a cattail's head
            Fill(layer,
                 pen.Capsule({x + dx + lean * 0.9f, bottom - h * 0.92f},
                             {x + dx + lean * 0.85f, bottom - h * 0.8f}, 1.0f),
                 Mix(p::Leather, p::Night, 0.35f));
            layer.Set(static_cast<int>(x + dx + lean * 0.9f - 1),
                      static_cast<int>(bottom - h * 0.88f), Mix(p::Leather, p::EmberGold, 0.3f));
        }
    }
    // Blades bending off the clump, their sun side lit.
    for (int b = 0; b < 4; ++b) {
        const float side = b % 2 == 0 ? -1.0f : 1.0f,
                    h = height * (0.35f + 0.2f * Noise(b, 3, seed));
        Fill(layer,
             pen.Polygon(
                 {{x - 1.0f, bottom}, {x + side * h * 0.5f, bottom - h}, {x + 1.0f, bottom}}),
             side < 0 ? lit : body);
    }
}

Image FenReeds() {
    Image layer(kLayerWidth, kNearHeight, true);
    Pen pen(kLayerWidth, kNearHeight, true);
    const Rgba body = Mix(p::Bog, p::Night, 0.55f), lit = Mix(p::Moss, p::EmberGold, 0.35f);
    Water(layer, 50, kNearHeight, Mix(p::Tide, p::Night, 0.45f), Mix(p::Frost, p::Tide, 0.5f), 61);
    Mist(layer, 40, 58, 50, Mix(kFenHaze, p::Tide, 0.4f), 0.45f, 3);
    // A drowned stump or two among the reeds.
    for (const float x : {40.0f, 148.0f}) {
        Mask stump = pen.Polygon({{x - 4, 56}, {x - 3, 40}, {x - 1, 36}, {x + 2, 39}, {x + 3, 56}});
        stump.Union(pen.Capsule({x + 1, 42}, {x + 7, 34}, 0.8f));
        Shade(layer, stump, MakeRamp(Mix(p::Leather, p::Night, 0.55f)), 1);
    }
    for (int i = 0; i < 11; ++i) {
        const float x = i * (kLayerWidth / 11.0f) + Noise(i, 0, 62) * 9.0f;
        Reeds(layer, pen, x, 60.0f, 22.0f + Noise(i, 1, 62) * 18.0f, body, lit, 63 + i);
    }
    // The water's near edge, dark, under the ground's lip.
    for (int x = 0; x < kLayerWidth; ++x)
        for (int y = 64; y < kNearHeight; ++y) layer.Set(x, y, Mix(p::Tide, p::Night, 0.7f));
    return layer;
}

Image FenGround() {
    Image layer(kLayerWidth, kGroundHeight, true);
    Pen pen(kLayerWidth, kGroundHeight, true);
    const Rgba mud = Mix(p::Soil, p::Bog, 0.45f);
    Path(layer,
         {{kPath, mud},
          {kPath + 14, Mix(mud, p::Coal, 0.5f)},
          {kPath + 40, Mix(p::Coal, p::Bog, 0.2f)},
          {kGroundHeight, Mix(p::Coal, p::Night, 0.6f)}},
         Mix(p::Moss, p::EmberGold, 0.3f), 0.45f);
    Stones(layer, Mix(p::Stone, p::Bog, 0.4f), 71, 30);
    // Puddles on the path holding the pale sky, and pools sunk in the earth.
    for (int i = 0; i < 9; ++i) {
        const float x = Noise(i, 0, 72) * kLayerWidth,
                    y = kPath + 4 + Noise(i, 1, 72) * (i < 5 ? 5.0f : 90.0f);
        const float r = 2.5f + Noise(i, 2, 72) * 4.0f;
        Fill(layer, pen.Ellipse(x, y, r * 1.8f, r * 0.55f), Mix(p::Tide, p::Night, 0.3f));
        Fill(layer, pen.Ellipse(x - r * 0.5f, y - r * 0.15f, r * 0.8f, r * 0.2f),
             Mix(p::Frost, p::Tide, 0.45f));
    }
    // The bog's own light: pale green glints in the deep mud.
    Veins(layer, 4, p::Venom, Mix(p::Venom, p::Bog, 0.45f), Mix(p::Bog, p::Venom, 0.3f), 73);
    // Reed tufts and lily leaves along the path's edge.
    const Ramp reed = MakeRamp(Mix(p::Moss, p::Bog, 0.55f));
    for (int i = 0; i < 26; ++i) {
        const float x = i * (kLayerWidth / 26.0f) + Noise(i, 9, 74) * 5.0f,
                    h = 4.0f + Noise(i, 10, 74) * 4.0f;
        for (int b = -1; b <= 1; ++b)
            Fill(layer,
                 pen.Capsule({x + b, kPath + 1.0f}, {x + b * 2.5f, kPath - h + std::abs(b) * 2.0f},
                             0.5f),
                 b < 0 ? reed.light : reed.shadow);
        if (i % 4 == 1) {
            Fill(layer, pen.Ellipse(x + 5.0f, kPath + 2.0f, 2.5f, 0.9f), reed.base);
            layer.Set(static_cast<int>(x + 4), kPath + 1, reed.highlight);
        }
    }
    return layer;
}

// --- The ash wastes ---------------------------------------------------------------------------

Image WastesSky() {
    Image sky = Banded(kSkyHeight, {{0, Mix(p::Night, p::Coal, 0.5f)},
                                    {100, Mix(p::Dusk, p::Stone, 0.25f)},
                                    {150, Mix(p::Stone, p::Mauve, 0.5f)},
                                    {178, Mix(p::Sunset, p::Stone, 0.45f)},
                                    {198, Mix(p::EmberDeep, p::Sunset, 0.5f)},
                                    {216, Mix(p::Ember, p::EmberDeep, 0.4f)},
                                    {384, Mix(p::Ember, p::EmberDeep, 0.4f)}});
    // A big red sun dimmed by smoke, and drifting smoke across it.
    Sun(sky, {70.0f, 176.0f}, 20.0f, p::EmberDeep, Mix(p::EmberDeep, p::Ember, 0.45f),
        Mix(p::Ember, p::EmberGold, 0.4f), 0.45f);
    Mist(sky, 150, 200, 170, Mix(p::Stone, p::Sunset, 0.3f), 0.4f, 5);
    Mist(sky, 60, 120, 90, Mix(p::Dusk, p::Stone, 0.45f), 0.35f, 6);
    // Ash falling: pale flecks all over the sky.
    for (int y = 0; y < kSkyHeight; ++y)
        for (int x = 0; x < kLayerWidth; ++x)
            if (Noise(x, y, 81) < 0.004f) sky.Set(x, y, Mix(p::Ash, p::Stone, 0.35f));
    return sky;
}

Image WastesDunes() {
    Image layer(kLayerWidth, kFarHeight, true);
    // Long smooth dunes, the far ones hazed towards the smoke, crests catching the red sun.
    FillRidge(layer, 50, {{{1, 8, 1.2f}}, {{2, 6, 0.1f}}, {{5, 1.5f, 2.2f}}},
              Mix(p::Stone, p::Mauve, 0.55f), Mix(p::Sunset, p::Stone, 0.3f));
    FillRidge(layer, 36, {{{2, 9, 2.6f}}, {{3, 4, 0.7f}}}, Mix(p::Stone, p::Dusk, 0.5f),
              Mix(p::Sunset, p::Stone, 0.2f));
    FillRidge(layer, 22, {{{3, 6, 1.9f}}, {{7, 2, 0.3f}}}, Mix(p::Dusk, p::Coal, 0.4f),
              Mix(p::EmberDeep, p::Stone, 0.45f));
    // Wind ripples on the middle dunes.
    for (int y = 30; y < kFarHeight; y += 4)
        for (int x = 0; x < kLayerWidth; ++x)
            if (layer.Get(x, y).a && Wave(x, 18, y * 0.7f) > 0.7f)
                layer.Set(x, y, Mix(layer.Get(x, y), p::Stone, 0.25f));
    return layer;
}

// A dead tree: a leaning trunk forking into bare branches, its sun side rimmed red.
void DeadTree(Image& layer, const Pen& pen, float x, float bottom, float height, unsigned seed) {
    Mask tree = pen.Capsule({x, bottom}, {x + 1.5f, bottom - height * 0.55f}, 1.6f, 1.0f);
    struct Branch {
        Point from;
        float angle, length, radius;
    };
    std::vector<Branch> open{{{x + 1.5f, bottom - height * 0.55f}, -90.0f, height * 0.45f, 1.0f}};
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<Branch> next;
        for (const Branch& b : open) {
            const Point to = b.from + Direction(b.angle) * b.length;
            tree.Union(pen.Capsule(b.from, to, b.radius, b.radius * 0.7f));
            for (const float turn : {-32.0f, 28.0f})
                next.push_back(
                    {to,
                     b.angle + turn + (Noise(depth, static_cast<int>(turn), seed) - 0.5f) * 24.0f,
                     b.length * 0.62f, std::max(0.5f, b.radius * 0.65f)});
        }
        open = next;
    }
    Fill(layer, tree, Mix(p::Coal, p::Night, 0.5f));
    for (int yy = 0; yy < layer.height(); ++yy)
        for (int xx = static_cast<int>(x - height); xx < static_cast<int>(x + height); ++xx)
            if (tree.Has(xx, yy) && !tree.Has(xx - 1, yy) && (xx + yy) % 2 == 0)
                layer.Set(xx, yy, Mix(p::EmberDeep, p::Coal, 0.35f));
}

Image WastesTrees() {
    Image layer(kLayerWidth, kNearHeight, true);
    Pen pen(kLayerWidth, kNearHeight, true);
    FillRidge(layer, 18, {{{2, 4, 0.6f}}, {{5, 2, 1.4f}}}, Mix(p::Coal, p::Dusk, 0.45f),
              Mix(p::EmberDeep, p::Stone, 0.4f));
    for (int i = 0; i < 5; ++i) {
        const float x = 18.0f + i * (kLayerWidth / 5.0f) + Noise(i, 0, 91) * 14.0f;
        DeadTree(layer, pen, x, 60.0f, 26.0f + Noise(i, 1, 91) * 14.0f, 92 + i);
    }
    // Boulders half sunk in the ash.
    for (int i = 0; i < 6; ++i) {
        const float x = 5.0f + i * 36.0f + Noise(i, 2, 93) * 12.0f,
                    r = 3.0f + Noise(i, 3, 93) * 4.0f;
        Shade(layer, pen.Ellipse(x, 60.0f - r * 0.3f, r * 1.4f, r),
              MakeRamp(Mix(p::Stone, p::Coal, 0.5f)), 2);
    }
    for (int x = 0; x < kLayerWidth; ++x)
        for (int y = 62; y < kNearHeight; ++y) layer.Set(x, y, Mix(p::Coal, p::Dusk, 0.45f));
    return layer;
}

// A bleached bone lying on the path, or a skull.
void Bones(Image& layer, const Pen& pen, float x, float y, bool skull) {
    const Ramp bone = MakeRamp(p::Bone);
    if (skull) {
        Mask head = pen.Ellipse(x, y - 1.5f, 2.6f, 2.0f);
        head.Union(pen.Rect(x - 1.5f, y - 0.5f, x + 1.5f, y + 1.0f));
        Shade(layer, head, bone, 1);
        layer.Set(static_cast<int>(x - 1), static_cast<int>(y - 1), p::Night);
        layer.Set(static_cast<int>(x + 1), static_cast<int>(y - 1), p::Night);
    } else {
        Mask shaft = pen.Capsule({x - 3.0f, y}, {x + 3.0f, y - 0.5f}, 0.6f);
        shaft.Union(pen.Circle(x - 3.2f, y, 1.0f)).Union(pen.Circle(x + 3.2f, y - 0.5f, 1.0f));
        Shade(layer, shaft, bone, 1);
    }
}

Image WastesGround() {
    Image layer(kLayerWidth, kGroundHeight, true);
    Pen pen(kLayerWidth, kGroundHeight, true);
    const Rgba ash = Mix(p::Stone, p::Soil, 0.45f);
    Path(layer,
         {{kPath, ash},
          {kPath + 12, Mix(ash, p::Coal, 0.5f)},
          {kPath + 36, p::Coal},
          {kGroundHeight, Mix(p::Coal, p::Night, 0.6f)}},
         Mix(p::Ash, p::Sunset, 0.4f), 0.4f);
    Stones(layer, p::Stone, 101, 34);
    // The land still smoulders: more and hotter veins than the meadow's.
    Veins(layer, 10, p::EmberGold, p::Ember, p::EmberDeep, 102);
    // Cracks across the dry path.
    for (int i = 0; i < 10; ++i) {
        const float x = Noise(i, 0, 103) * kLayerWidth;
        Fill(layer, pen.Capsule({x, kPath + 3.0f}, {x + 3.0f, kPath + 6.0f}, 0.5f),
             Mix(p::Coal, p::Night, 0.4f));
        Fill(layer, pen.Capsule({x + 3.0f, kPath + 6.0f}, {x + 1.5f, kPath + 10.0f}, 0.5f),
             Mix(p::Coal, p::Night, 0.4f));
    }
    for (int i = 0; i < 7; ++i)
        Bones(layer, pen, i * (kLayerWidth / 7.0f) + Noise(i, 1, 104) * 12.0f,
              kPath + 3.0f + Noise(i, 2, 104) * 4.0f, i % 3 == 1);
    // Ash flecks and a few embers on the path.
    for (int i = 0; i < 30; ++i) {
        const int x = static_cast<int>(Noise(i, 3, 105) * kLayerWidth),
                  y = kPath + 1 + static_cast<int>(Noise(i, 4, 105) * 10);
        layer.Set(x, y, i % 5 == 0 ? p::Ember : Mix(p::Ash, p::Stone, 0.4f));
    }
    return layer;
}

// --- The night marsh --------------------------------------------------------------------------

const Rgba kMarshMist = Mix(p::Tide, p::Frost, 0.3f);

Image MarshSky() {
    Image sky = Banded(kSkyHeight, {{0, p::Night},
                                    {110, Mix(p::Night, p::Tide, 0.35f)},
                                    {160, Mix(p::Tide, p::Dusk, 0.45f)},
                                    {194, Mix(p::Tide, kMarshMist, 0.5f)},
                                    {220, kMarshMist},
                                    {384, kMarshMist}});
    Stars(sky, 170, 0.016f, 111, Mix(p::Frost, p::Tide, 0.45f));
    // The moon, high and cold, the one light besides the lanterns.
    Sun(sky, {184.0f, 62.0f}, 10.0f, Mix(p::Frost, p::Tide, 0.4f), Mix(p::Ash, p::Frost, 0.4f),
        p::WarmWhite, 0.5f);
    Pen pen(kLayerWidth, kSkyHeight, true);
    Fill(sky, pen.Circle(187.0f, 60.0f, 2.0f), Mix(p::Frost, p::Stone, 0.4f));
    Fill(sky, pen.Circle(180.0f, 66.0f, 1.5f), Mix(p::Frost, p::Stone, 0.4f));
    Mist(sky, 176, 230, 206, Mix(kMarshMist, p::Ash, 0.25f), 0.4f, 7);
    return sky;
}

Image MarshFar() {
    Image layer(kLayerWidth, kFarHeight, true);
    Pen pen(kLayerWidth, kFarHeight, true);
    const Rgba far = Mix(p::Tide, p::Night, 0.45f), farLit = Mix(far, p::Frost, 0.25f);
    FillRidge(layer, 24, {{{4, 2, 0.9f}}, {{9, 1.5f, 2.0f}}}, far, farLit);
    // Cypresses and gnarled swamp oaks standing in the marsh, silvered by the moon on the right.
    for (int i = 0; i < 9; ++i) {
        const float x = 6.0f + i * 24.0f + Noise(i, 0, 121) * 10.0f,
                    h = 22.0f + Noise(i, 1, 121) * 20.0f;
        const float foot = kFarHeight - 22.0f;
        Mask tree = pen.Polygon({{x - 2.0f, foot},
                                 {x, foot - h * 0.5f},
                                 {x + 1.0f, foot - h * 0.5f},
                                 {x + 3.0f, foot}});
        if (i % 2 == 0) {
            tree.Union(pen.Ellipse(x + 0.5f, foot - h * 0.6f, h * 0.15f, h * 0.42f));
        } else {
            for (int lump = 0; lump < 4; ++lump)
                tree.Union(pen.Ellipse(x + 0.5f + (lump - 1.5f) * h * 0.16f,
                                       foot - h * (0.62f + 0.12f * Noise(i, lump, 122)), h * 0.17f,
                                       h * 0.2f));
        }
        Fill(layer, tree, far);
        for (int yy = 0; yy < kFarHeight; ++yy)
            for (int xx = static_cast<int>(x - h); xx < static_cast<int>(x + h); ++xx)
                if (tree.Has(xx, yy) && !tree.Has(xx + 1, yy) && (xx + yy) % 3 != 0)
                    layer.Set(xx, yy, farLit);
    }
    Mist(layer, 40, kFarHeight, 64, Mix(kMarshMist, p::Tide, 0.3f), 0.6f, 8);
    return layer;
}

// A lantern on a crooked pole: the pole dark, the lamp glowing warm in the cold mist.
void Lantern(Image& layer, const Pen& pen, float x, float bottom, float height, Rgba light) {
    const Point top{x + 2.0f, bottom - height};
    Mask pole = pen.Capsule({x, bottom}, top, 1.0f, 0.7f);
    pole.Union(pen.Capsule(top, top + Point{5.0f, 1.0f}, 0.6f));
    Fill(layer, pole, Mix(p::Night, p::Leather, 0.3f));
    const Point lamp = top + Point{5.0f, 7.0f};
    Fill(layer, pen.Capsule(top + Point{5.0f, 1.0f}, lamp - Point{0.0f, 3.0f}, 0.4f), p::Night);
    WrappedGlow(layer, lamp, 18.0f, light, 0.8f);
    Fill(layer,
         pen.Polygon({{lamp.x - 2.5f, lamp.y - 3.0f},
                      {lamp.x + 2.5f, lamp.y - 3.0f},
                      {lamp.x + 3.5f, lamp.y - 1.5f},
                      {lamp.x - 3.5f, lamp.y - 1.5f}}),
         Mix(p::Night, p::Leather, 0.4f));
    Fill(layer, pen.Rect(lamp.x - 3.0f, lamp.y - 1.5f, lamp.x + 3.0f, lamp.y + 4.0f),
         Mix(p::Night, p::Leather, 0.4f));
    Fill(layer, pen.Rect(lamp.x - 2.0f, lamp.y - 1.0f, lamp.x + 2.0f, lamp.y + 3.0f), light);
    Fill(layer, pen.Rect(lamp.x - 1.0f, lamp.y - 0.5f, lamp.x + 0.0f, lamp.y + 1.5f), p::WarmWhite);
    Fill(layer, pen.Rect(lamp.x - 3.0f, lamp.y + 4.0f, lamp.x + 3.0f, lamp.y + 5.0f),
         Mix(p::Night, p::Leather, 0.4f));
}

Image MarshLanterns() {
    Image layer(kLayerWidth, kNearHeight, true);
    Pen pen(kLayerWidth, kNearHeight, true);
    Mist(layer, 26, kNearHeight, 54, Mix(kMarshMist, p::Tide, 0.15f), 0.55f, 9);
    // Dead reeds and low rushes between the lanterns.
    const Rgba rush = Mix(p::Night, p::Bog, 0.4f);
    for (int i = 0; i < 40; ++i) {
        const float x = Noise(i, 0, 131) * kLayerWidth, h = 6.0f + Noise(i, 1, 131) * 12.0f;
        Fill(layer,
             pen.Capsule({x, 64.0f}, {x + (Noise(i, 2, 131) - 0.5f) * 4.0f, 64.0f - h}, 0.5f),
             rush);
    }
    for (int i = 0; i < 4; ++i) {
        const float x = 20.0f + i * (kLayerWidth / 4.0f) + Noise(i, 3, 132) * 12.0f;
        Lantern(layer, pen, x, 64.0f, 32.0f + Noise(i, 4, 132) * 12.0f,
                i % 2 == 0 ? p::Ember : Mix(p::Venom, p::Frost, 0.4f));
    }
    for (int x = 0; x < kLayerWidth; ++x)
        for (int y = 62; y < kNearHeight; ++y) layer.Set(x, y, Mix(p::Night, p::Tide, 0.3f));
    return layer;
}

Image MarshGround() {
    Image layer(kLayerWidth, kGroundHeight, true);
    Pen pen(kLayerWidth, kGroundHeight, true);
    const Rgba peat = Mix(p::Soil, p::Tide, 0.4f);
    Path(layer,
         {{kPath, peat},
          {kPath + 14, Mix(peat, p::Night, 0.45f)},
          {kPath + 40, Mix(p::Coal, p::Tide, 0.15f)},
          {kGroundHeight, Mix(p::Coal, p::Night, 0.7f)}},
         Mix(p::Frost, p::Tide, 0.4f), 0.4f);
    Stones(layer, Mix(p::Stone, p::Tide, 0.35f), 141, 28);
    // Puddles with the moon in them.
    for (int i = 0; i < 7; ++i) {
        const float x = Noise(i, 0, 142) * kLayerWidth,
                    y = kPath + 4 + Noise(i, 1, 142) * (i < 4 ? 5.0f : 80.0f);
        const float r = 2.0f + Noise(i, 2, 142) * 3.5f;
        Fill(layer, pen.Ellipse(x, y, r * 1.8f, r * 0.5f), Mix(p::Tide, p::Night, 0.35f));
        layer.Set(static_cast<int>(x + r * 0.5f), static_cast<int>(y), Mix(p::Frost, p::Ash, 0.4f));
    }
    // Glowing mushrooms on the path's edge, the marsh's own small lights.
    for (int i = 0; i < 12; ++i) {
        const float x = i * (kLayerWidth / 12.0f) + Noise(i, 3, 143) * 10.0f;
        const Rgba glow = i % 3 == 0 ? p::Ember : Mix(p::Venom, p::Frost, 0.45f);
        Fill(layer, pen.Rect(x, kPath - 1.0f, x + 1.0f, kPath + 2.0f), Mix(p::Ash, p::Tide, 0.4f));
        Fill(layer, pen.Ellipse(x + 0.5f, kPath - 2.0f, 2.0f, 1.2f), glow);
        layer.Set(static_cast<int>(x - 1), kPath - 3, p::WarmWhite);
        WrappedGlow(layer, {x + 0.5f, kPath - 1.0f}, 6.0f, glow, 0.25f);
    }
    // Rush tufts along the edge, dark against the mist.
    const Ramp rush = MakeRamp(Mix(p::Bog, p::Night, 0.5f));
    for (int i = 0; i < 22; ++i) {
        const float x = i * (kLayerWidth / 22.0f) + 4.0f + Noise(i, 4, 144) * 4.0f,
                    h = 3.0f + Noise(i, 5, 144) * 4.0f;
        Fill(layer,
             pen.Polygon({{x - 2.0f, kPath + 1.5f},
                          {x - 0.5f, kPath - h},
                          {x + 0.5f, kPath + 0.5f},
                          {x + 1.5f, kPath - h * 0.6f},
                          {x + 2.5f, kPath + 1.5f}}),
             rush.shadow);
    }
    return layer;
}

// --- The gilded crypt -------------------------------------------------------------------------

const Rgba kVault = Mix(p::Dusk, p::Stone, 0.2f);

// Courses of stone blocks over rows [top, bottom), mortar dark, each block's top edge lit. The
// width must divide the layer's, or the blocks at the wrap would come out narrower.
void Masonry(Image& image, int top, int bottom, int blockWidth, int blockHeight, Rgba mortar,
             Rgba lit) {
    for (int y = top; y < bottom; ++y) {
        const int course = (y - top) / blockHeight, row = (y - top) % blockHeight;
        for (int x = 0; x < kLayerWidth; ++x) {
            // Joints clear of the wrap, so that the picture's edge falls inside a block.
            const int shifted = x + blockWidth / 4 + (course % 2) * blockWidth / 2;
            if (row == 0 || shifted % blockWidth == 0)
                image.Set(x, y, mortar);
            else if (row == 1 && Bayer(x, y) < 0.6f)
                image.Set(x, y, Mix(image.Get(x, y), lit, 0.3f));
        }
    }
}

Image CryptSky() {
    // No sky below ground: a vault wall fading up into darkness, warmed from below by the fires.
    Image sky = Banded(kSkyHeight, {{0, p::Night},
                                    {120, Mix(p::Night, p::Dusk, 0.6f)},
                                    {180, kVault},
                                    {240, Mix(kVault, p::EmberDeep, 0.25f)},
                                    {384, Mix(kVault, p::EmberDeep, 0.25f)}});
    Masonry(sky, 120, kSkyHeight, 24, 10, Mix(p::Night, p::Dusk, 0.5f), Mix(p::Gold, kVault, 0.5f));
    WrappedGlow(sky, {108.0f, 230.0f}, 90.0f, Mix(p::Ember, p::Gold, 0.5f), 0.3f);
    return sky;
}

// An arch of the colonnade: two piers and a round head; `inside` is filled in the opening.
Mask ArchOpening(const Pen& pen, float x, float width, float springing, float bottom) {
    Mask opening = pen.Rect(x - width / 2, springing, x + width / 2, bottom);
    opening.Union(pen.Ellipse(x, springing, width / 2, width / 2));
    return opening;
}

Image CryptArches() {
    Image layer(kLayerWidth, kFarHeight, true);
    Pen pen(kLayerWidth, kFarHeight, true);
    const Rgba wall = Mix(p::Plum, p::Dusk, 0.75f), deep = Mix(p::Night, p::Dusk, 0.3f);
    for (int y = 12; y < kFarHeight; ++y)
        for (int x = 0; x < kLayerWidth; ++x) layer.Set(x, y, wall);
    Masonry(layer, 12, kFarHeight, 12, 6, Mix(wall, p::Night, 0.35f), Mix(p::Gold, wall, 0.6f));
    // A cornice along the top, gold-edged.
    Fill(layer, pen.Rect(0, 10, kLayerWidth, 14), Mix(wall, p::Stone, 0.3f));
    Fill(layer, pen.Rect(0, 10, kLayerWidth, 11), Mix(p::Gold, wall, 0.35f));
    // Six arches opening on the dark, a far brazier glowing in every other one.
    for (int i = 0; i < 6; ++i) {
        const float x = 18.0f + i * 36.0f;
        Fill(layer, ArchOpening(pen, x, 20.0f, 34.0f, kFarHeight), deep);
        Mask rim = ArchOpening(pen, x, 23.0f, 34.0f, kFarHeight);
        rim.Cut(ArchOpening(pen, x, 20.0f, 34.0f, kFarHeight));
        Fill(layer, rim, Mix(p::Gold, wall, 0.55f));
        if (i % 2 == 0) WrappedGlow(layer, {x, 62.0f}, 12.0f, p::Ember, 0.9f);
    }
    return layer;
}

// A pillar with a gold-banded shaft, a capital and a base, lit on the left.
void Pillar(Image& layer, const Pen& pen, float x, float top, float bottom, float width) {
    const Ramp stone = MakeRamp(Mix(p::Stone, p::Dusk, 0.45f)), gold = MakeRamp(p::Gold);
    Shade(layer, pen.Rect(x - width / 2, top + 4, x + width / 2, bottom - 4), stone, 2);
    Shade(layer, pen.Rect(x - width / 2 - 2, top, x + width / 2 + 2, top + 4), gold, 1);
    Shade(layer, pen.Rect(x - width / 2 - 2, bottom - 4, x + width / 2 + 2, bottom), gold, 1);
    for (const float band : {top + 5.0f, bottom - 6.0f, (top + bottom) / 2})
        Shade(layer, pen.Rect(x - width / 2, band, x + width / 2, band + 1.5f), gold, 1);
    for (float y = top + 8; y < bottom - 8; y += 2)  // fluting
        layer.Set(static_cast<int>(x + width / 4), static_cast<int>(y), stone.shadow);
}

// A brazier on a stand: a gold bowl and its fire.
void Brazier(Image& layer, const Pen& pen, float x, float bottom) {
    const Ramp gold = MakeRamp(p::Gold);
    Shade(layer, pen.Rect(x - 0.5f, bottom - 12, x + 1.5f, bottom),
          MakeRamp(Mix(p::Leather, p::Night, 0.4f)), 1);
    Shade(layer,
          pen.Polygon({{x - 5, bottom - 14},
                       {x + 6, bottom - 14},
                       {x + 3, bottom - 10},
                       {x - 2, bottom - 10}}),
          gold, 1);
    WrappedGlow(layer, {x + 0.5f, bottom - 18}, 18.0f, p::Ember, 0.5f);
    Fire(layer, pen, {x + 0.5f, bottom - 14}, 9.0f, 8.0f, 0.5f);
}

Image CryptPillars() {
    Image layer(kLayerWidth, kNearHeight, true);
    Pen pen(kLayerWidth, kNearHeight, true);
    for (int i = 0; i < 3; ++i) {
        const float x = 36.0f + i * 72.0f;
        Pillar(layer, pen, x, 0.0f, 66.0f, 12.0f);
        Brazier(layer, pen, x + 36.0f, 64.0f);
        // A gold banner hanging from the lintel between the pillars.
        if (i % 2 == 0) {
            const Ramp cloth = MakeRamp(Mix(p::Blood, p::Dusk, 0.3f));
            Shade(layer,
                  pen.Polygon({{x + 14, 0}, {x + 24, 0}, {x + 24, 26}, {x + 19, 22}, {x + 14, 26}}),
                  cloth, 1);
            Fill(layer, pen.Rect(x + 14, 2, x + 24, 3), p::Gold);
            Fill(layer, pen.Circle(x + 19, 12, 2.0f), Mix(p::Gold, p::EmberGold, 0.3f));
        }
    }
    Fill(layer, pen.Rect(0, 0, kLayerWidth, 3), Mix(p::Stone, p::Night, 0.55f));  // the lintel
    for (int x = 0; x < kLayerWidth; ++x)
        for (int y = 64; y < kNearHeight; ++y) layer.Set(x, y, Mix(p::Night, p::Dusk, 0.4f));
    return layer;
}

// A coin lying on the floor, or a small heap of them.
void Coins(Image& layer, const Pen& pen, float x, float y, int count) {
    const Ramp gold = MakeRamp(p::Gold);
    for (int c = 0; c < count; ++c) {
        const float cx = x + (c % 3) * 2.5f - 2.5f, cy = y - (c / 3) * 1.2f;
        Shade(layer, pen.Ellipse(cx, cy, 1.6f, 0.8f), gold, 1);
        layer.Set(static_cast<int>(cx - 1), static_cast<int>(cy), gold.highlight);
    }
}

Image CryptGround() {
    Image layer(kLayerWidth, kGroundHeight, true);
    Pen pen(kLayerWidth, kGroundHeight, true);
    const Rgba flag = Mix(p::Stone, p::Dusk, 0.5f);
    Path(layer,
         {{kPath, flag},
          {kPath + 12, Mix(flag, p::Coal, 0.45f)},
          {kPath + 40, Mix(p::Coal, p::Dusk, 0.2f)},
          {kGroundHeight, Mix(p::Coal, p::Night, 0.6f)}},
         Mix(p::Gold, p::Stone, 0.4f), 0.5f);
    // Flagstones: the path's big slabs, smaller blocks below in the foundations.
    Masonry(layer, kPath + 2, kPath + 12, 18, 10, Mix(p::Coal, p::Night, 0.3f),
            Mix(p::Gold, flag, 0.55f));
    Masonry(layer, kPath + 12, kGroundHeight, 12, 8, Mix(p::Coal, p::Night, 0.25f),
            Mix(p::Stone, p::Coal, 0.7f));
    // A gold inlay running along the path.
    for (int x = 0; x < kLayerWidth; ++x)
        if (x % 6 != 0) layer.Set(x, kPath + 11, Mix(p::Gold, p::Coal, 0.35f));
    // Treasure spilled along the way: coins, heaps, a goblet, a skull.
    for (int i = 0; i < 9; ++i)
        Coins(layer, pen, i * (kLayerWidth / 9.0f) + Noise(i, 0, 161) * 14.0f,
              kPath + 3.0f + Noise(i, 1, 161) * 5.0f, i % 3 == 0 ? 6 : 1);
    for (const float x : {60.0f, 170.0f}) {
        const Ramp gold = MakeRamp(p::Gold);
        Shade(layer,
              pen.Polygon({{x - 2, kPath - 3}, {x + 2, kPath - 3}, {x + 1, kPath}, {x - 1, kPath}}),
              gold, 1);
        Shade(layer, pen.Rect(x - 0.5f, kPath, x + 0.5f, kPath + 2), gold, 1);
        Shade(layer, pen.Rect(x - 2, kPath + 2, x + 2, kPath + 3), gold, 1);
    }
    Bones(layer, pen, 118.0f, kPath + 4.0f, true);
    // Candle stubs with their small flames at the path's back edge.
    for (int i = 0; i < 6; ++i) {
        const float x = 10.0f + i * 36.0f + Noise(i, 2, 162) * 8.0f;
        Fill(layer, pen.Rect(x, kPath - 3.0f, x + 2.0f, kPath + 1.0f), p::Bone);
        layer.Set(static_cast<int>(x + 1), kPath - 4, p::EmberGold);
        layer.Set(static_cast<int>(x + 1), kPath - 5, p::Ember);
        WrappedGlow(layer, {x + 1.0f, kPath - 4.0f}, 6.0f, p::Ember, 0.3f);
    }
    return layer;
}

}  // namespace

void AddLands(std::vector<Sheet>& sheets) {
    // The meadow's pivots: far layers' bottom 1.6 units below their y, near ones' 1.2 below, the
    // ground's path 0.8 above the ground line.
    struct Land {
        const char* name;
        Image (*sky)();
        Image (*far)();
        Image (*near)();
        Image (*ground)();
        const char *farName, *nearName;
    };
    for (const Land& land :
         {Land{"fen", FenSky, FenFar, FenReeds, FenGround, "far", "reeds"},
          Land{"wastes", WastesSky, WastesDunes, WastesTrees, WastesGround, "dunes", "trees"},
          Land{"marsh", MarshSky, MarshFar, MarshLanterns, MarshGround, "far", "lanterns"},
          Land{"crypt", CryptSky, CryptArches, CryptPillars, CryptGround, "arches", "pillars"}}) {
        const std::string name = land.name;
        sheets.push_back({"sky_" + name, {land.sky()}, kPpu, 0.5f, 0.5f, std::nullopt});
        sheets.push_back(
            {"layer_" + name + "_" + land.farName, {land.far()}, kPpu, 0.5f, 0.4f, std::nullopt});
        sheets.push_back({"layer_" + name + "_" + land.nearName,
                          {land.near()},
                          kPpu,
                          0.5f,
                          1.2f / 3.6f,
                          std::nullopt});
        sheets.push_back(
            {"layer_" + name + "_ground", {land.ground()}, kPpu, 0.5f, 5.6f / 6.8f, std::nullopt});
    }
}

}  // namespace emberpath::art
