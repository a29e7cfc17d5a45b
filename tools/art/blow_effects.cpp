// What a landed blow and a running step leave in the air: a burst of sparks at the point of
// contact, the white flash of the one struck, and a puff of dust at the hero's feet. All are light
// and air, so none is outlined; the game flips and scales each copy, so one drawing serves every
// blow.
#include <algorithm>
#include <cmath>

#include "tools/art/palette.hpp"
#include "tools/art/shapes.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

namespace {

constexpr int kSparkSize = 24;  // the burst's frame, centred on the contact
constexpr int kSparkFrames = 4;
constexpr int kDustWidth = 14, kDustHeight = 10;  // a puff, standing on the ground
constexpr int kDustFrames = 4;

// Eight rays of uneven length, so that the burst never reads as a wheel.
constexpr float kRayLength[] = {1.0f, 0.6f, 0.85f, 0.5f, 0.95f, 0.65f, 0.8f, 0.55f};

// Frame 0 is the flash itself: a white core in a gold halo. Then the rays shoot out and break
// into sparks that cool from white to ember to deep red as they fly.
Image Sparks(int i) {
    Image f(kSparkSize, kSparkSize);
    Pen pen(kSparkSize, kSparkSize);
    const Point centre{11.5f, 11.5f};
    const float t = static_cast<float>(i) / (kSparkFrames - 1);  // 0 .. 1 through the burst
    if (i < 2) {
        const float core = i == 0 ? 2.6f : 1.4f;
        Fill(f, pen.Circle(centre.x, centre.y, core + 1.2f), WithAlpha(palette::EmberGold, 200));
        Fill(f, pen.Circle(centre.x, centre.y, core), palette::WarmWhite);
    }
    const Rgba cooling[] = {palette::WarmWhite, palette::EmberGold, palette::Ember,
                            palette::EmberDeep};
    for (int ray = 0; ray < 8; ++ray) {
        const float angle = static_cast<float>(ray) * 0.7854f + 0.2f;
        const Point dir{std::cos(angle), std::sin(angle)};
        const float reach = kRayLength[ray] * (4.0f + 7.0f * t);
        const float tail = i == 0 ? 2.0f : reach - 2.5f + t;  // a streak that thins to a spark
        for (float s = std::max(0.0f, tail); s <= reach; s += 0.5f) {
            const int x = static_cast<int>(std::lround(centre.x + dir.x * s));
            const int y = static_cast<int>(std::lround(centre.y + dir.y * s));
            f.Set(x, y, cooling[i]);
        }
        if (i >= 1 && i < 3) {
            const int x = static_cast<int>(std::lround(centre.x + dir.x * reach));
            const int y = static_cast<int>(std::lround(centre.y + dir.y * reach));
            f.Set(x, y, palette::WarmWhite);
        }
    }
    if (i == 3) f.FadeAlpha(0.6f);
    return f;
}

// A puff kicked up behind a step: a small lump of the path's dust that swells, rises a little and
// thins out.
Image Dust(int i) {
    Image f(kDustWidth, kDustHeight);
    Pen pen(kDustWidth, kDustHeight);
    const Ramp dust = MakeRamp(palette::Stone);
    const float grow = static_cast<float>(i);
    const float lift = grow * 0.6f;
    Mask cloud = pen.Circle(5.0f, 7.0f - lift, 1.8f + grow * 0.5f);
    cloud.Union(pen.Circle(8.5f, 7.5f - lift, 1.4f + grow * 0.45f));
    if (i > 0) cloud.Union(pen.Circle(3.0f, 8.0f - lift * 0.5f, 1.0f + grow * 0.3f));
    Shade(f, cloud, dust, 1);
    f.FadeAlpha(1.0f - 0.22f * grow);
    return f;
}

}  // namespace

void AddFlashes(std::vector<Sheet>& sheets) {
    const std::size_t creatures = sheets.size();
    for (std::size_t i = 0; i < creatures; ++i) {
        Sheet flash = sheets[i];
        flash.name += "_flash";
        for (Image& frame : flash.frames)
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    if (const Rgba pixel = frame.Get(x, y); pixel.a > 0)
                        frame.Set(x, y, WithAlpha(palette::WarmWhite, pixel.a));
        sheets.push_back(std::move(flash));
    }
}

void AddBlowEffects(std::vector<Sheet>& sheets) {
    std::vector<Image> sparks, dust;
    for (int i = 0; i < kSparkFrames; ++i) sparks.push_back(Sparks(i));
    for (int i = 0; i < kDustFrames; ++i) dust.push_back(Dust(i));
    sheets.push_back({"blow_sparks", sparks, 16, 0.5f, 0.5f, std::nullopt});
    sheets.push_back({"dust_puff", dust, 16, 0.5f, 0.0f, std::nullopt});
}

}  // namespace emberpath::art
