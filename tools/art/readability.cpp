// What keeps the play readable on a phone: the common mobs drawn larger than the art pixels they
// were designed at, and the plate the HUD's numbers stand on over any land.
#include <algorithm>

#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

namespace {

// The leftmost opaque column of a frame: a creature's front, since every creature faces left.
int FrontColumn(const Image& frame) {
    for (int x = 0; x < frame.width(); ++x)
        for (int y = 0; y < frame.height(); ++y)
            if (frame.Get(x, y).a != 0) return x;
    return frame.width() / 2;
}

}  // namespace

// Fewer art pixels a unit draw the same frames larger. The pivot moves with them so that the
// front of the walking figure stays where it stood: the contact box sits in front of the body
// by about the figure's old half-width, and foes keep standing face to face, not inside each
// other; the figure grows backwards and upwards from its feet.
void Enlarge(Sheet& sheet, int ppu) {
    const Image& walking = sheet.frames.front();
    const float width = static_cast<float>(walking.width());
    const float front = static_cast<float>(FrontColumn(walking));
    const float frontOffset =
        (front - sheet.pivotX * width) / static_cast<float>(sheet.ppu);  // units
    sheet.pivotX = (front - frontOffset * static_cast<float>(ppu)) / width;
    sheet.ppu = ppu;
}

// The HUD's plate: a dark, nearly opaque rounded box with a night outline and a faint dusk rim,
// flat inside its slice so it stretches clean behind a number of any length. Light text on it
// holds its contrast whatever sky or wall shows through.
void AddHudPlate(std::vector<Sheet>& sheets) {
    constexpr int kSide = 16, kBorder = 5;
    Image f(kSide, kSide);
    Pen pen(kSide, kSide);
    Mask box = pen.Rect(1, 1, kSide - 1, kSide - 1);
    for (auto [x, y] : {std::pair{1, 1}, {kSide - 2, 1}, {1, kSide - 2}, {kSide - 2, kSide - 2}})
        box.Remove(x, y);
    const Mask inside = pen.Rect(2, 2, kSide - 2, kSide - 2);
    Fill(f, Mask(box).Cut(inside), WithAlpha(Mix(palette::Dusk, palette::DuskViolet, 0.5f), 230));
    Fill(f, inside, WithAlpha(Mix(palette::Night, palette::Dusk, 0.35f), 220));
    Outline(f, WithAlpha(palette::Night, 230));
    sheets.push_back(
        {"hud_plate", {f}, 16, 0.5f, 0.5f, std::array<int, 4>{kBorder, kBorder, kBorder, kBorder}});
}

}  // namespace emberpath::art
