// Interface frames, drawn to be 9-sliced: the corners keep their pixels, the edges and the middle
// stretch. Everything inside the slice borders is flat along the stretch, so it stretches clean.
#include "tools/art/geometry.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

namespace {

Sheet Sliced(const std::string& name, Image image, int left, int bottom, int right, int top) {
    return {name, {image}, 16, 0.5f, 0.5f, std::array<int, 4>{left, bottom, right, top}};
}

// A rounded box: the rectangle less its corner pixels.
Mask Box(const Pen& pen, float l, float t, float r, float b, int round) {
    Mask box = pen.Rect(l, t, r, b);
    for (int i = 0; i < round; ++i) {
        const float k = static_cast<float>(round - i);
        box.Cut(pen.Rect(l, t + i, l + k, t + i + 1)).Cut(pen.Rect(r - k, t + i, r, t + i + 1));
        box.Cut(pen.Rect(l, b - i - 1, l + k, b - i)).Cut(pen.Rect(r - k, b - i - 1, r, b - i));
    }
    return box;
}

// A bevelled plate: face colour, a lit top and left edge, a dark bottom and right edge.
void Plate(Image& f, const Mask& mask, const Ramp& ramp) {
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            if (!mask.Has(x, y)) continue;
            Rgba c = ramp.base;
            if (!mask.Has(x, y - 1))
                c = ramp.highlight;
            else if (!mask.Has(x - 1, y))
                c = ramp.light;
            else if (!mask.Has(x, y + 1) || !mask.Has(x + 1, y))
                c = ramp.shadow;
            f.Set(x, y, c);
        }
}

Image Panel() {
    Image f(24, 24);
    Pen pen(24, 24);
    Plate(f, Box(pen, 1, 1, 23, 23, 2), MakeRamp(palette::Dusk));
    Fill(f, pen.Rect(3, 3, 21, 21), Mix(palette::Dusk, palette::Night, 0.25f));
    for (auto [x, y] : {std::pair{3, 3}, {20, 3}, {3, 20}, {20, 20}}) f.Set(x, y, palette::Ember);
    Outline(f, palette::Night);
    return f;
}

Image WindowFrame() {
    Image f(32, 32);
    Pen pen(32, 32);
    Plate(f, Box(pen, 1, 1, 31, 31, 3), MakeRamp(palette::Button));
    Plate(f, Box(pen, 4, 4, 28, 28, 1), MakeRamp(Mix(palette::Button, palette::EmberDeep, 0.5f)));
    Fill(f, pen.Rect(6, 6, 26, 26), palette::Dusk);
    // The inner shadow under the rim.
    Fill(f, pen.Rect(6, 6, 26, 7), Mix(palette::Dusk, palette::Night, 0.5f));
    Fill(f, pen.Rect(6, 6, 7, 26), Mix(palette::Dusk, palette::Night, 0.5f));
    for (auto [x, y] :
         {std::pair{3.5f, 3.5f}, {27.5f, 3.5f}, {3.5f, 27.5f}, {27.5f, 27.5f}}) {  // rivets
        Shade(f, pen.Circle(x, y, 2.4f), MakeRamp(palette::Gold), 1);
        f.Set(static_cast<int>(x) - 1, static_cast<int>(y) - 1, palette::WarmWhite);
    }
    Outline(f, palette::Night);
    return f;
}

// A button face over a lip; pressed sinks the face onto the lip.
Image Button(Rgba face, bool pressed) {
    Image f(24, 16);
    Pen pen(24, 16);
    const Ramp ramp = MakeRamp(face);
    const int lip = pressed ? 1 : 3;
    Fill(f, Box(pen, 1, 1, 23, 15, 2), ramp.line);
    Plate(f, Box(pen, 1, 1 + 3 - lip, 23, 15 - lip, 2), ramp);
    // A gloss line.
    Fill(f, pen.Rect(3, 4 - lip + 2, 21, 5 - lip + 2), Mix(ramp.base, ramp.light, 0.5f));
    Outline(f, palette::Night);
    return f;
}

Image BarFrame() {
    Image f(16, 8);
    Pen pen(16, 8);
    Plate(f, Box(pen, 1, 1, 15, 7, 1), MakeRamp(palette::ButtonDark));
    Fill(f, pen.Rect(3, 3, 13, 5), Mix(palette::Night, palette::Dusk, 0.3f));
    Outline(f, palette::Night);
    return f;
}

Image BarFill(Rgba colour) {
    Image f(8, 8);
    Pen pen(8, 8);
    const Ramp ramp = MakeRamp(colour);
    Fill(f, pen.Rect(0, 0, 8, 8), ramp.base);
    Fill(f, pen.Rect(0, 0, 8, 2), ramp.light);
    Fill(f, pen.Rect(0, 1, 8, 2), ramp.highlight);
    Fill(f, pen.Rect(0, 6, 8, 8), ramp.shadow);
    return f;
}

Image Toggle(bool on) {
    Image f(32, 16);
    Pen pen(32, 16);
    const Ramp track = MakeRamp(on ? palette::Button : palette::ButtonDark);
    Fill(f, pen.Capsule({8.0f, 8.0f}, {24.0f, 8.0f}, 6.5f), track.line);
    Fill(f, pen.Capsule({8.0f, 8.5f}, {24.0f, 8.5f}, 5.0f), track.base);
    Fill(f, pen.Rect(8, 4, 24, 5), track.shadow);  // the groove's upper shade
    const float knob = on ? 23.5f : 8.5f;
    Shade(f, pen.Circle(knob, 7.5f, 5.0f),
          MakeRamp(on ? palette::Ash : Mix(palette::Ash, palette::ButtonDark, 0.5f)), 1);
    if (on) f.Set(static_cast<int>(knob), 7, palette::Ember);
    Outline(f, palette::Night);
    return f;
}

Image Banner() {
    Image f(48, 16);
    Pen pen(48, 16);
    const Ramp cloth = MakeRamp(palette::Button), tail = MakeRamp(palette::EmberDeep);
    // Tails folded behind at both ends, notched like a ribbon's.
    Plate(f, pen.Polygon({{0.0f, 4.0f}, {9.0f, 4.0f}, {9.0f, 15.0f}, {0.0f, 15.0f}, {3.5f, 9.5f}}),
          tail);
    Plate(
        f,
        pen.Polygon({{48.0f, 4.0f}, {39.0f, 4.0f}, {39.0f, 15.0f}, {48.0f, 15.0f}, {44.5f, 9.5f}}),
        tail);
    Plate(f, pen.Rect(5, 1, 43, 13), cloth);
    Fill(f, pen.Rect(5, 3, 43, 4), Mix(cloth.base, cloth.light, 0.6f));
    Fill(f, pen.Rect(5, 10, 43, 11), cloth.shadow);
    Outline(f, palette::Night);
    return f;
}

// The item buttons of the upgrade screens: a bronze rim around a dark inset, and the selection
// laid over it, a glowing rim on exactly the same pixels with nothing inside. Both slice at the
// same border, so the two line up at any size.
constexpr int kSlot = 24, kSlotBorder = 6;

Mask SlotRim(const Pen& pen) {
    return Box(pen, 1, 1, kSlot - 1, kSlot - 1, 2).Cut(pen.Rect(4, 4, kSlot - 4, kSlot - 4));
}

Image ItemSlot() {
    Image f(kSlot, kSlot);
    Pen pen(kSlot, kSlot);
    const Ramp bronze = MakeRamp(Mix(palette::Gold, palette::Leather, 0.5f));
    Plate(f, Box(pen, 1, 1, kSlot - 1, kSlot - 1, 2), bronze);
    Fill(f, pen.Rect(4, 4, kSlot - 4, kSlot - 4), bronze.line);
    const Rgba inset = Mix(palette::Dusk, palette::Night, 0.35f);
    Fill(f, pen.Rect(5, 5, kSlot - 5, kSlot - 5), inset);
    // Sunk: the rim's shadow falls on the inset's top and left, its far edge catches the light.
    Fill(f, pen.Rect(5, 5, kSlot - 5, 6).Union(pen.Rect(5, 5, 6, kSlot - 5)),
         Mix(inset, palette::Night, 0.6f));
    Fill(f,
         pen.Rect(6, kSlot - 6, kSlot - 5, kSlot - 5)
             .Union(pen.Rect(kSlot - 6, 6, kSlot - 5, kSlot - 5)),
         Mix(palette::Dusk, palette::Plum, 0.5f));
    Outline(f, palette::Night);
    return f;
}

Image ItemOutline() {
    Image f(kSlot, kSlot);
    Pen pen(kSlot, kSlot);
    // The rim burns from an ember edge to a gold core, lit brightest on the upper left.
    Fill(f, SlotRim(pen), palette::Ember);
    Fill(f, Box(pen, 2, 2, kSlot - 2, kSlot - 2, 1).Cut(pen.Rect(3, 3, kSlot - 3, kSlot - 3)),
         palette::EmberGold);
    Fill(f, pen.Rect(3, 2, kSlot / 2, 3).Union(pen.Rect(2, 3, 3, kSlot / 2)), palette::WarmWhite);
    // Closed by night lines on both sides, where the slot has its own.
    Outline(f, palette::Night);
    // Its light spills one faint pixel onto the item, inside the border, so the middle stays clear.
    Fill(f, pen.Rect(5, 5, kSlot - 5, kSlot - 5).Cut(pen.Rect(6, 6, kSlot - 6, kSlot - 6)),
         WithAlpha(palette::Ember, 110));
    return f;
}

// The menu's title: "EMBERPATH" in fire-lit block letters on a dusk ribbon with gold trim. The
// letters are drawn pixel by pixel here, nine rows tall with two-pixel strokes.
Mask TitleLetters(const Pen& pen, int left, int top) {
    static constexpr const char* kE[] = {"######", "######", "##....", "#####.", "#####.",
                                         "##....", "##....", "######", "######"};
    static constexpr const char* kM[] = {"##...##", "###.###", "#######", "##.#.##", "##...##",
                                         "##...##", "##...##", "##...##", "##...##"};
    static constexpr const char* kB[] = {"#####.", "######", "##..##", "#####.", "#####.",
                                         "##..##", "##..##", "######", "#####."};
    static constexpr const char* kR[] = {"#####.", "######", "##..##", "##..##", "#####.",
                                         "####..", "##.##.", "##..##", "##..##"};
    static constexpr const char* kP[] = {"#####.", "######", "##..##", "##..##", "######",
                                         "#####.", "##....", "##....", "##...."};
    static constexpr const char* kA[] = {".####.", "######", "##..##", "##..##", "######",
                                         "######", "##..##", "##..##", "##..##"};
    static constexpr const char* kT[] = {"######", "######", "..##..", "..##..", "..##..",
                                         "..##..", "..##..", "..##..", "..##.."};
    static constexpr const char* kH[] = {"##..##", "##..##", "##..##", "######", "######",
                                         "##..##", "##..##", "##..##", "##..##"};
    Mask letters = pen.Empty();
    int x = left;
    for (const char* const* glyph : {kE, kM, kB, kE, kR, kP, kA, kT, kH}) {
        const int glyphWidth = static_cast<int>(std::char_traits<char>::length(glyph[0]));
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < glyphWidth; ++col)
                if (glyph[row][col] == '#') letters.Add(x + col, top + row);
        x += glyphWidth + 1;
    }
    return letters;
}

Image MenuTitle() {
    constexpr int kWidth = 96, kHeight = 28, kTop = 9;
    Image f(kWidth, kHeight);
    Pen pen(kWidth, kHeight);
    const Ramp tail = MakeRamp(palette::Plum), cloth = MakeRamp(palette::Dusk);
    Plate(f,
          pen.Polygon({{0.0f, 8.0f}, {12.0f, 8.0f}, {12.0f, 27.0f}, {0.0f, 27.0f}, {4.5f, 17.5f}}),
          tail);
    Plate(
        f,
        pen.Polygon({{96.0f, 8.0f}, {84.0f, 8.0f}, {84.0f, 27.0f}, {96.0f, 27.0f}, {91.5f, 17.5f}}),
        tail);
    Plate(f, pen.Rect(7, 2, 89, 24), cloth);
    for (int y : {4, 21}) Fill(f, pen.Rect(7, y, 89, y + 1), palette::Gold);
    // The letters' light on the cloth between the trims, and nowhere else.
    Image light(kWidth, kHeight);
    Glow(light, {48.0f, 13.0f}, 30.0f, WithAlpha(palette::Ember, 90), 0.8f);
    for (int y = 5; y < 21; ++y)
        for (int x = 8; x < 88; ++x) f.Over(x, y, light.Get(x, y));

    // The letters: a night line around them, then lit like embers, bright on top.
    const Mask letters = TitleLetters(pen, 17, kTop);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!letters.Has(x, y) &&
                (letters.Has(x - 1, y) || letters.Has(x + 1, y) || letters.Has(x, y - 1) ||
                 letters.Has(x, y + 1) || letters.Has(x - 1, y - 1)))
                f.Set(x, y, palette::Night);
    const Rgba rows[9] = {palette::WarmWhite,
                          palette::EmberGold,
                          palette::EmberGold,
                          palette::EmberGold,
                          palette::Ember,
                          palette::Ember,
                          palette::Ember,
                          Mix(palette::Ember, palette::EmberDeep, 0.5f),
                          Mix(palette::Ember, palette::EmberDeep, 0.5f)};
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (letters.Has(x, kTop + y)) f.Set(x, kTop + y, rows[y]);
    Outline(f, palette::Night);
    return f;
}

}  // namespace

void AddInterface(std::vector<Sheet>& s) {
    s.push_back(Sliced("panel", Panel(), 6, 6, 6, 6));
    s.push_back(Sliced("window_frame", WindowFrame(), 10, 10, 10, 10));
    s.push_back(Sliced("button", Button(palette::Button, false), 6, 6, 6, 6));
    s.push_back(Sliced("button_pressed",
                       Button(Mix(palette::Button, palette::EmberDeep, 0.4f), true), 6, 6, 6, 6));
    s.push_back(Sliced("button_disabled", Button(palette::ButtonDark, false), 6, 6, 6, 6));
    s.push_back(Sliced("bar_frame", BarFrame(), 3, 3, 3, 3));
    s.push_back(Sliced("bar_fill_health", BarFill(Hex(0xCE3434)), 2, 2, 2, 2));
    s.push_back(Sliced("bar_fill_stamina", BarFill(Hex(0xECC440)), 2, 2, 2, 2));
    s.push_back(Sliced("bar_fill_enemy", BarFill(Hex(0xA8489C)), 2, 2, 2, 2));
    s.push_back(Sliced("toggle_on", Toggle(true), 14, 4, 14, 4));
    s.push_back(Sliced("toggle_off", Toggle(false), 14, 4, 14, 4));
    s.push_back(Sliced("banner", Banner(), 12, 4, 12, 4));
    s.push_back(
        Sliced("item_slot", ItemSlot(), kSlotBorder, kSlotBorder, kSlotBorder, kSlotBorder));
    s.push_back(
        Sliced("item_outline", ItemOutline(), kSlotBorder, kSlotBorder, kSlotBorder, kSlotBorder));
    s.push_back({"menu_title", {MenuTitle()}, 16, 0.5f, 0.5f, std::nullopt});
}

}  // namespace emberpath::art
