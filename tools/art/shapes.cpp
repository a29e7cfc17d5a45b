/*
 * Flames are built as masks and stars as single pixels, both painted straight onto the caller's
 * image. Fire stacks three FlameShape masks and DizzyStars places three PixelStars, so later paint
 * covers earlier.
 */
#include "tools/art/shapes.hpp"

#include <cmath>
#include <utility>

#include "tools/art/palette.hpp"

namespace emberpath::art {

Mask FlameShape(const Pen& pen, Point base, float height, float width, float sway) {
    const float x = base.x, bottom = base.y;
    // Y grows downwards, so heights are subtracted; the middle point, at 0.55 of the height, is
    // the notch between the tongues.
    return pen.Ellipse(x, bottom - width * 0.8f, width, width * 0.85f)
        .Union(pen.Polygon({{x - width, bottom - width},
                            {x - width * 0.4f + sway * 0.5f, bottom - height * 0.75f},
                            {x, bottom - height * 0.55f},
                            {x + width * 0.2f + sway, bottom - height},
                            {x + width, bottom - width}}));
}

void Fire(Image& target, const Pen& pen, Point base, float height, float width, float sway) {
    Fill(target, FlameShape(pen, base, height, width, sway), palette::EmberDeep);
    // With height 10 this tip sits 9 above the base, leaving a rim; the negated sway leans it the
    // other way.
    Fill(target, FlameShape(pen, {base.x, base.y - 0.5f}, height - 1.5f, width - 0.9f, -sway),
         palette::Ember);
    Fill(target, FlameShape(pen, {base.x, base.y - 0.5f}, height * 0.5f, width * 0.5f, sway),
         palette::EmberGold);
}

void PixelStar(Image& target, int x, int y, Rgba colour) {
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        target.Set(x + dx, y + dy, colour);
    for (auto [dx, dy] :
         {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}})
        if (target.Get(x + dx, y + dy).a == 0) target.Set(x + dx, y + dy, palette::Night);
}

void DizzyStars(Image& target, Point centre, float phase) {
    for (int i = 0; i < 3; ++i) {
        // A third of a turn apart, on an ellipse flattened to 2 high.
        const float a = phase + static_cast<float>(i) * 2.0944f;
        PixelStar(target, static_cast<int>(std::lround(centre.x + 6.5f * std::cos(a))),
                  static_cast<int>(std::lround(centre.y + 2.0f * std::sin(a))),
                  i == 0 ? palette::WarmWhite : palette::EmberGold);
    }
}

}  // namespace emberpath::art
