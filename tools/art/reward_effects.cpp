// The particles of the debuffs that a running curse gives off around the hero, one small frame
// each, drawn at the hero's scale: an ember, a drop of blood, a bubble of poison, a flake of
// frost and a dizzy star (the frames follow the debuffs' order: stun, bleeding, burning, poison,
// freeze).
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/shapes.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

namespace {

constexpr int kSide = 7;

Image Star() {
    Image f(kSide, kSide);
    PixelStar(f, 3, 3, palette::EmberGold);
    f.Set(3, 3, palette::WarmWhite);
    return f;
}

// Light leaves the glows unoutlined: a gold heart in an ember, a red rim.
Image Ember() {
    Image f(kSide, kSide);
    for (int y = 2; y <= 4; ++y)
        for (int x = 2; x <= 4; ++x) f.Set(x, y, (x + y) % 2 ? palette::Ember : palette::EmberDeep);
    f.Set(3, 1, WithAlpha(palette::EmberDeep, 200));
    f.Set(3, 3, palette::EmberGold);
    f.Set(3, 2, palette::Ember);
    return f;
}

Image Drop() {
    Image f(kSide, kSide);
    Pen pen(kSide, kSide);
    const Ramp ramp = MakeRamp(palette::Blood);
    Shade(f, pen.Circle(3.5f, 4.2f, 1.5f).Union(pen.Polygon({{2.3f, 4.0f}, {3.5f, 1.0f}, {4.7f, 4.0f}})), ramp, 1);
    f.Set(3, 3, ramp.highlight);
    Outline(f, palette::Night);
    return f;
}

// A ring of venom with a glint, see-through in the middle.
Image Bubble() {
    Image f(kSide, kSide);
    Pen pen(kSide, kSide);
    const Ramp ramp = MakeRamp(palette::Venom);
    Mask ring = pen.Circle(3.5f, 3.5f, 2.6f);
    ring.Cut(pen.Circle(3.5f, 3.5f, 1.4f));
    Shade(f, ring, ramp, 1);
    f.Set(2, 2, ramp.highlight);
    Outline(f, palette::Night);
    return f;
}

// Six arms of ice about a white heart.
Image Flake() {
    Image f(kSide, kSide);
    for (int d = 1; d <= 2; ++d) {
        f.Set(3, 3 - d, palette::Frost);
        f.Set(3, 3 + d, palette::Frost);
        f.Set(3 - d, 3, palette::Frost);
        f.Set(3 + d, 3, palette::Frost);
    }
    f.Set(1, 1, WithAlpha(palette::Frost, 180));
    f.Set(5, 5, WithAlpha(palette::Frost, 180));
    f.Set(5, 1, WithAlpha(palette::Frost, 180));
    f.Set(1, 5, WithAlpha(palette::Frost, 180));
    f.Set(3, 3, palette::WarmWhite);
    return f;
}

}  // namespace

void AddRewardEffects(std::vector<Sheet>& sheets) {
    sheets.push_back({"debuff_particles", {Star(), Drop(), Ember(), Bubble(), Flake()}, 16, 0.5f, 0.5f, std::nullopt});
}

}  // namespace emberpath::art
