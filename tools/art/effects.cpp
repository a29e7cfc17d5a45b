// Overlays on the hero while a curse lasts: two frames each, drawn over his frame (same size and
// pivot), so they sit on him whatever he is doing.
#include <cmath>

#include "tools/art/geometry.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/shapes.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

namespace {

constexpr int kWidth = 40;  // the hero's frame
constexpr int kHeight = 36;

Image Stun(int i) {
    Image f(kWidth, kHeight);
    DizzyStars(f, {20.5f, 4.0f}, static_cast<float>(i) * 1.05f);
    return f;
}

// Drops or bubbles: a small shaded blob with an outline, at a few places that move between frames.
Image Drops(int i, Rgba colour, bool rising) {
    Image f(kWidth, kHeight);
    Pen pen(kWidth, kHeight);
    const Ramp ramp = MakeRamp(colour);
    const Point spots[] = {{16.0f, 18.0f}, {23.0f, 22.0f}, {19.0f, 28.0f}, {25.0f, 14.0f}};
    for (int k = 0; k < 4; ++k) {
        const float travel = (rising ? -3.0f : 3.0f) * static_cast<float>((i + k) % 2);
        const Point at = spots[k] + Point{0.0f, travel};
        if (rising)
            Shade(f, pen.Circle(at.x, at.y, 1.2f + (k % 2) * 0.6f), ramp, 1);
        else
            Shade(f,
                  pen.Circle(at.x, at.y, 1.2f)
                      .Union(pen.Polygon(
                          {{at.x - 1.0f, at.y}, {at.x, at.y - 3.0f}, {at.x + 1.0f, at.y}})),
                  ramp, 1);
        f.Set(static_cast<int>(at.x) - 1, static_cast<int>(at.y) - 1, ramp.highlight);
    }
    Outline(f, palette::Night);
    return f;
}

Image Burning(int i) {
    Image f(kWidth, kHeight);
    Pen pen(kWidth, kHeight);
    for (int k = 0; k < 4; ++k) {
        const float sway = ((i + k) % 2 ? 1.5f : -1.5f);
        Fire(f, pen, {14.0f + k * 4.0f, 35.5f - (k % 2) * 6.0f}, 9.0f + ((i + k) % 2) * 4.0f, 2.6f,
             sway);
    }
    Outline(f, palette::Night);
    return f;
}

Image Freeze(int i) {
    Image f(kWidth, kHeight);
    Pen pen(kWidth, kHeight);
    const Ramp ice = MakeRamp(palette::Frost);
    // Ice shards crusted round his feet, frost glinting on him.
    for (int k = 0; k < 5; ++k) {
        const float bx = 12.0f + k * 4.0f, h = 5.0f + (k % 3) * 2.5f;
        Shade(
            f,
            pen.Polygon(
                {{bx - 2.2f, 35.5f}, {bx + (k % 2 ? 1.0f : -1.0f), 35.5f - h}, {bx + 2.2f, 35.5f}}),
            ice, 1);
    }
    Outline(f, palette::Night);
    for (int k = 0; k < 4; ++k) {
        const int x = 15 + ((k * 7 + i * 3) % 11), y = 10 + ((k * 5 + i * 4) % 16);
        PixelStar(f, x, y, k % 2 ? palette::WarmWhite : palette::Frost);
    }
    return f;
}

Image Shimmer(int i) {
    Image f(kWidth, kHeight);
    // A ward around him: a dashed oval that turns between the frames.
    for (int step = 0; step < 96; ++step) {
        const float a = step * 6.2832f / 96.0f;
        if (((step / 6) + i) % 2 == 0) continue;
        const int x = static_cast<int>(std::lround(20.0f + 15.0f * std::cos(a)));
        const int y = static_cast<int>(std::lround(19.0f + 16.0f * std::sin(a)));
        f.Set(x, y, step % 6 == 0 ? palette::WarmWhite : WithAlpha(palette::EmberGold, 220));
    }
    PixelStar(f, i ? 8 : 31, i ? 12 : 7, palette::WarmWhite);
    return f;
}

}  // namespace

void AddEffects(std::vector<Sheet>& sheets) {
    std::vector<Image> frames;
    for (int i = 0; i < 2; ++i) frames.push_back(Stun(i));
    for (int i = 0; i < 2; ++i) frames.push_back(Drops(i, palette::Blood, false));
    for (int i = 0; i < 2; ++i) frames.push_back(Burning(i));
    for (int i = 0; i < 2; ++i) frames.push_back(Drops(i, palette::Venom, true));
    for (int i = 0; i < 2; ++i) frames.push_back(Freeze(i));
    for (int i = 0; i < 2; ++i) frames.push_back(Shimmer(i));
    sheets.push_back({"hero_effects", frames, 16, 0.5f, 0.0f, std::nullopt});
}

}  // namespace emberpath::art
