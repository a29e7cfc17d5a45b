// The travelling merchant, who stops on the road with his pack and lantern, facing the hero.
#include <cmath>

#include "tools/art/geometry.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

namespace {

constexpr int kSize = 40;

Image Merchant(int frame) {
    static const Ramp cloak = MakeRamp(Hex(0x7A3A4A)), cloakBack = MakeRamp(Hex(0x5E2C3C)),
                      pack = MakeRamp(palette::Leather), roll = MakeRamp(Hex(0x6A7A5A)),
                      skin = MakeRamp(palette::Skin), beard = MakeRamp(Hex(0xC8C0B4)),
                      wood = MakeRamp(Hex(0x5A4030)), brass = MakeRamp(palette::Gold),
                      pot = MakeRamp(Hex(0x9A5A3A));
    Image f(kSize, kSize);
    Pen pen(kSize, kSize);
    pen.Mirror(kSize / 2.0f);
    const float breath = (frame == 1 || frame == 3) ? -0.5f : (frame == 2 ? -1.0f : 0.0f);
    const float x = 20.0f, y = breath;
    // The pack, taller than he is, with a bedroll and a pot tied on.
    Part(f,
         pen.Rect(x - 12.0f, 12.0f + y, x - 2.0f, 33.0f + y)
             .Union(pen.Ellipse(x - 7.0f, 12.0f + y, 5.0f, 2.0f)),
         pack, 2);
    Part(f, pen.Capsule({x - 12.5f, 10.0f + y}, {x - 1.5f, 10.0f + y}, 2.2f), roll, 1);
    Fill(f, pen.Rect(x - 12.0f, 20.0f + y, x - 2.0f, 21.0f + y), pack.line);
    Part(f, pen.Ellipse(x - 13.0f, 27.0f + y, 2.6f, 2.8f), pot, 1);
    Fill(f, pen.Rect(x - 8.0f, 23.0f + y, x - 5.0f, 26.0f + y), palette::Gold);  // a buckle
    // Boots under the hem, then the cloak.
    Part(f, pen.Rect(x - 4.0f, 34.0f, x, 39.0f), pack, 0);
    Part(f, pen.Rect(x + 1.0f, 34.0f, x + 5.0f, 39.0f), pack, 0);
    Part(f,
         pen.Polygon(
             {{x - 4.0f, 17.0f + y}, {x + 4.0f, 17.0f + y}, {x + 7.0f, 36.0f}, {x - 7.0f, 36.0f}}),
         cloak, 2);
    Fill(f, pen.Rect(x - 5.5f, 26.0f + y, x + 5.5f, 27.0f + y), palette::Leather);  // belt
    Part(f, pen.Ellipse(x + 4.0f, 29.0f + y, 2.0f, 2.5f), brass, 1);                // a coin purse
    // The hood, his face in its shadow, a long grey beard.
    const Point head{x + 1.0f, 13.0f + y};
    Part(f,
         pen.Circle(head.x, head.y, 5.0f)
             .Union(pen.Polygon({{head.x - 5.0f, head.y},
                                 {head.x - 8.0f, head.y + 3.0f},
                                 {head.x - 3.0f, head.y + 4.0f}})),
         cloakBack, 2);
    Fill(f, pen.Ellipse(head.x + 2.5f, head.y + 1.0f, 2.6f, 3.0f), skin.shadow);
    Fill(f, pen.Ellipse(head.x + 3.0f, head.y + 0.5f, 1.8f, 2.2f), skin.base);
    Part(f,
         pen.Polygon({{head.x + 0.5f, head.y + 2.5f},
                      {head.x + 5.0f, head.y + 2.0f},
                      {head.x + 3.0f, head.y + 9.0f - breath}}),
         beard, 1);
    Fill(f, pen.Dot(head.x + 3.5f, head.y), palette::Night);
    Fill(f, pen.Dot(head.x + 5.0f, head.y + 1.0f), skin.light);  // nose tip in the light
    // His staff with a lantern hanging from a crook, swaying a little.
    Part(f, pen.Capsule({x + 9.0f, 39.0f}, {x + 9.0f, 9.0f}, 0.9f), wood, 0);
    Part(f, pen.Capsule({x + 9.0f, 9.0f}, {x + 12.0f, 9.5f}, 0.8f), wood, 0);
    const float swing = std::sin(frame * 1.5708f) * 0.8f;
    const Point lantern{x + 12.0f + swing, 14.0f};
    Glow(f, pen.Place(lantern), 9.0f + (frame % 2), WithAlpha(palette::EmberGold, 200), 0.75f);
    Fill(f, pen.Capsule({x + 12.0f, 9.5f}, lantern + Point{0.0f, -2.0f}, 0.3f), palette::Night);
    Part(f, pen.Rect(lantern.x - 1.8f, lantern.y - 2.0f, lantern.x + 1.8f, lantern.y + 2.5f), brass,
         0);
    Fill(f, pen.Rect(lantern.x - 1.0f, lantern.y - 1.0f, lantern.x + 1.0f, lantern.y + 1.5f),
         frame % 2 ? palette::WarmWhite : palette::EmberGold);
    // The arm on the staff.
    Part(f, pen.Capsule({x + 2.0f, 19.0f + y}, {x + 8.5f, 22.0f + y}, 1.6f), cloak, 1);
    Part(f, pen.Circle(x + 9.0f, 22.0f + y, 1.4f), skin, 0);
    Outline(f, palette::Night);
    return f;
}

}  // namespace

void AddMerchant(std::vector<Sheet>& sheets) {
    std::vector<Image> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(Merchant(i));
    sheets.push_back({"merchant", frames, 16, 0.5f, 0.0f, std::nullopt});
}

}  // namespace emberpath::art
