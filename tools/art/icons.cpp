// The interface icons: 16 pixels square (the sold stamp 24, the lock 10 x 12), outlined like the
// creatures and lit from the same upper left, so a coin in the HUD and a rat on the road belong
// together.
#include <cmath>

#include "tools/art/geometry.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/shapes.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

namespace {

constexpr int kIcon = 16;

Ramp R(Rgba c) { return MakeRamp(c); }

// An ellipse with a smaller one cut out. The hole loses less in height than in width, so the band
// is thinner at the top and bottom: radii 6 by 4.5 with band 1.8 leave a hole of 4.2 by 3.06.
// `band` has to stay below both radii.
Mask Ring(const Pen& pen, float cx, float cy, float rx, float ry, float band) {
    return pen.Ellipse(cx, cy, rx, ry).Cut(pen.Ellipse(cx, cy, rx - band, ry - band * 0.8f));
}

// Two round lobes over a triangle. Their radius, 0.55 s, is more than half their spacing, so they
// meet in the middle. For s 5.5 at (8, 7) they sit at x 5.25 and 10.75, with the tip at y 13.
Mask Heart(const Pen& pen, float cx, float cy, float s) {
    return pen.Circle(cx - s * 0.5f, cy - s * 0.2f, s * 0.55f)
        .Union(pen.Circle(cx + s * 0.5f, cy - s * 0.2f, s * 0.55f))
        .Union(pen.Polygon({{cx - s * 1.05f, cy}, {cx + s * 1.05f, cy}, {cx, cy + s * 1.1f}}));
}

// (cx, cy) is the centre of the round part, not of the whole drop: the tip stands 2.4 r above it,
// so r 4 at y 10.5 runs from 0.9 to 14.5.
Mask Drop(const Pen& pen, float cx, float cy, float r) {
    return pen.Circle(cx, cy, r).Union(pen.Polygon(
        {{cx - r * 0.9f, cy - r * 0.4f}, {cx, cy - r * 2.4f}, {cx + r * 0.9f, cy - r * 0.4f}}));
}

Mask Bolt(const Pen& pen, float s, float ox, float oy) {
    return pen.Polygon({{ox + 9 * s, oy + 1 * s},
                        {ox + 3 * s, oy + 9 * s},
                        {ox + 7 * s, oy + 9 * s},
                        {ox + 5.5f * s, oy + 15 * s},
                        {ox + 12.5f * s, oy + 6.5f * s},
                        {ox + 8.5f * s, oy + 6.5f * s},
                        {ox + 10.5f * s, oy + 1 * s}});
}

// Ten corners 36 degrees apart, alternating between r and 0.45 r, starting at -90 so that a point
// stands straight up.
Mask Star(const Pen& pen, Point c, float r) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i)
        points.push_back(c + Direction(-90.0f + i * 36.0f) * (i % 2 ? r * 0.45f : r));
    return pen.Polygon(points);
}

Mask Speaker(const Pen& pen) {
    return pen.Rect(2.0f, 6.0f, 5.0f, 10.0f)
        .Union(pen.Polygon({{4.0f, 6.0f}, {8.5f, 2.0f}, {8.5f, 14.0f}, {4.0f, 10.0f}}));
}

Mask Note(const Pen& pen) {
    return pen.Ellipse(4.5f, 12.0f, 2.6f, 2.0f)
        .Union(pen.Ellipse(11.5f, 10.5f, 2.6f, 2.0f))
        .Union(pen.Rect(6.0f, 3.0f, 7.2f, 12.0f))
        .Union(pen.Rect(13.0f, 1.5f, 14.2f, 10.5f))
        .Union(pen.Polygon({{6.0f, 3.0f}, {14.2f, 1.0f}, {14.2f, 4.0f}, {6.0f, 6.0f}}));
}

// The red bar across an icon that is switched off.
void Slash(Image& f, const Pen& pen) {
    // The wider dark bar goes first and leaves an edge of 0.7 pixels around the red one, which
    // sets it off from the symbol beneath.
    Fill(f, pen.Capsule({2.5f, 13.5f}, {13.5f, 2.5f}, 1.5f), palette::Night);
    Fill(f, pen.Capsule({2.5f, 13.5f}, {13.5f, 2.5f}, 0.8f), palette::Blood);
}

// `image` is taken by value, so the outline is drawn on this copy. It has to come after all the
// painting, since it follows the finished silhouette.
Sheet Icon(const std::string& name, Image image) {
    Outline(image, palette::Night);
    return {name, {image}, 16, 0.5f, 0.5f, std::nullopt};
}

// Makes a canvas and a pen of the same size, runs `draw` on them and hands the result to Icon. A
// height of 0 stands for a square, so 24 alone gives 24 by 24, while the lock passes 10 and 12.
template <class Draw>
Sheet Make(const std::string& name, Draw draw, int width = kIcon, int height = 0) {
    if (height == 0) height = width;
    Image f(width, height);
    Pen pen(width, height);
    draw(f, pen);
    return Icon(name, f);
}

// The band is painted first, then the setting, then the stone, each covering part of what came
// before. The glint's pixel lies inside both stone shapes, so it serves either.
void RingIcon(Image& f, const Pen& pen, Rgba band, Rgba gem, bool bigGem) {
    Shade(f, Ring(pen, 8.0f, 10.0f, 6.0f, 4.5f, 1.8f), R(band), 1);
    Mask stone = bigGem ? pen.Polygon({{8.0f, 1.0f}, {11.5f, 4.5f}, {8.0f, 8.0f}, {4.5f, 4.5f}})
                        : pen.Circle(8.0f, 5.0f, 2.8f);
    Part(f, pen.Rect(6.0f, 5.0f, 10.0f, 7.0f), R(band), 0);  // the setting
    Part(f, stone, R(gem), 1);
    f.Set(7, 3, palette::WarmWhite);
}

// An arrow pointing up, its tip at (cx, top): a head `head` wide and `headLength` long over a
// shaft `shaft` wide down to `bottom`. Turned with the pen for other directions.
Mask ArrowUp(const Pen& pen, float cx, float top, float bottom, float head, float headLength,
             float shaft) {
    // The shaft starts half a pixel above the base of the head so that no gap opens between them.
    // The upgrades arrow has its tip at 0.5, its head down to 5.5 and its shaft from 5 to 11.5.
    return pen
        .Polygon(
            {{cx, top}, {cx + head * 0.5f, top + headLength}, {cx - head * 0.5f, top + headLength}})
        .Union(pen.Rect(cx - shaft * 0.5f, top + headLength - 0.5f, cx + shaft * 0.5f, bottom));
}

Mask Shield(const Pen& pen, float l, float t, float r, float b) {
    // The sides run straight for 45% of the height and then close to a point: a shield from y 5 to
    // 15.5 turns in at about 9.7.
    const float mid = (l + r) * 0.5f, shoulder = t + (b - t) * 0.45f;
    return pen.Polygon({{l, t}, {r, t}, {r, shoulder}, {mid, b}, {l, shoulder}});
}

}  // namespace

// Each entry paints on a blank canvas, from back to front because later shapes cover earlier ones;
// Make then adds the outline and wraps the picture as a sheet under the given name. The lambdas
// capture nothing, so one icon can be changed without touching the others.
void AddIcons(std::vector<Sheet>& s) {
    s.push_back(Make("coin", [](Image& f, const Pen& pen) {
        Shade(f, pen.Circle(8.0f, 8.0f, 6.5f), R(palette::Gold), 2);
        Fill(f, Ring(pen, 8.0f, 8.0f, 4.8f, 4.8f, 0.9f), R(palette::Gold).shadow);
        // The ember mark.
        Fill(f, FlameShape(pen, {8.0f, 11.0f}, 6.5f, 1.8f), R(palette::Gold).highlight);
    }));
    s.push_back(Make("magic_stone", [](Image& f, const Pen& pen) {
        const Ramp gem = R(palette::Arcane);
        Fill(f,
             pen.Polygon({{4.0f, 2.0f}, {12.0f, 2.0f}, {15.0f, 6.0f}, {8.0f, 15.0f}, {1.0f, 6.0f}}),
             gem.base);
        // Darkens all of the stone below y 6; the next shape then brings the middle facet back to
        // the base tone. In the other order the dark would cover it.
        Fill(f, pen.Polygon({{1.0f, 6.0f}, {15.0f, 6.0f}, {8.0f, 15.0f}}), gem.shadow);
        Fill(f, pen.Polygon({{5.0f, 6.0f}, {11.0f, 6.0f}, {8.0f, 15.0f}}), gem.base);
        Fill(f, pen.Polygon({{4.0f, 2.0f}, {7.0f, 2.0f}, {5.0f, 6.0f}, {1.0f, 6.0f}}), gem.light);
        Fill(f, pen.Rect(5.0f, 3.0f, 7.0f, 4.0f), gem.highlight);
    }));
    s.push_back(Make("relic_endurance", [](Image& f, const Pen& pen) {
        RingIcon(f, pen, palette::Gold, palette::Blood, false);
    }));
    s.push_back(Make("relic_vampire", [](Image& f, const Pen& pen) {
        RingIcon(f, pen, Hex(0x7A7488), Hex(0x7A1830), true);
        // Fangs on the band.
        Fill(f, pen.Polygon({{5.0f, 9.0f}, {6.5f, 9.0f}, {5.75f, 11.5f}}), palette::Ash);
        Fill(f, pen.Polygon({{9.5f, 9.0f}, {11.0f, 9.0f}, {10.25f, 11.5f}}), palette::Ash);
    }));
    s.push_back(Make("relic_power", [](Image& f, const Pen& pen) {
        RingIcon(f, pen, palette::Gold, palette::Ember, true);
    }));
    s.push_back(Make("relic_protection", [](Image& f, const Pen& pen) {
        RingIcon(f, pen, palette::Steel, palette::Frost, true);
    }));
    s.push_back(Make("relic_necklace", [](Image& f, const Pen& pen) {
        for (int i = 0; i <= 10; ++i) {
            // Half a turn in ten steps, hung like a chain: bead 0 is at (2, 2), bead 5 lowest at
            // (8, 8) and bead 10 at (14, 2). The pendant begins at y 8, where the lowest bead is.
            const float a = i * 3.1416f / 10.0f;
            const Point bead{8.0f - 6.0f * std::cos(a), 2.0f + 6.0f * std::sin(a)};
            Fill(f, pen.Dot(bead.x, bead.y), i % 2 ? palette::Gold : R(palette::Gold).shadow);
        }
        Shade(f, pen.Polygon({{5.0f, 8.0f}, {11.0f, 8.0f}, {8.0f, 15.0f}}), R(palette::Gold), 1);
        Fill(f, pen.Circle(8.0f, 10.5f, 1.5f), palette::Arcane);
        f.Set(7, 10, palette::WarmWhite);
    }));

    s.push_back(Make("debuff_stun", [](Image& f, const Pen& pen) {
        Shade(f, Star(pen, {7.0f, 8.5f}, 7.0f), R(palette::EmberGold), 1);
        Shade(f, Star(pen, {13.0f, 3.0f}, 3.0f), R(palette::Ash), 0);
    }));
    s.push_back(Make("debuff_bleeding", [](Image& f, const Pen& pen) {
        Shade(f, Drop(pen, 7.0f, 10.5f, 4.0f), R(palette::Blood), 2);
        Shade(f, Drop(pen, 13.0f, 13.0f, 1.6f), R(palette::Blood), 0);
        f.Set(5, 9, palette::WarmWhite);
    }));
    s.push_back(Make("debuff_burning", [](Image& f, const Pen& pen) {
        // Three layers from wide and dark to narrow and bright; painted the other way round, the
        // wide one would hide the rest.
        Shade(f, FlameShape(pen, {8.0f, 15.0f}, 14.0f, 5.5f), R(palette::EmberDeep), 2);
        Fill(f, FlameShape(pen, {8.0f, 14.0f}, 8.0f, 3.0f), palette::Ember);
        Fill(f, pen.Ellipse(8.0f, 12.0f, 1.6f, 1.8f), palette::EmberGold);
    }));
    s.push_back(Make("debuff_poison", [](Image& f, const Pen& pen) {
        Shade(f, Drop(pen, 7.0f, 10.5f, 4.2f), R(palette::Venom), 2);
        Fill(f, pen.Rect(5.0f, 9.0f, 7.0f, 11.0f), palette::Night);  // a skull's eyes in the drop
        Fill(f, pen.Rect(8.0f, 9.0f, 10.0f, 11.0f), palette::Night);
        Shade(f, pen.Circle(13.0f, 4.0f, 1.6f), R(palette::Venom), 0);
    }));
    s.push_back(Make("debuff_freeze", [](Image& f, const Pen& pen) {
        const Point c{8.0f, 8.0f};
        // Three bars through the centre make the six arms. They and their barbs are gathered in
        // one mask, so the crossings are shaded as a single shape.
        Mask flake = pen.Empty();
        for (int i = 0; i < 3; ++i)
            flake.Union(pen.Capsule(c + Direction(i * 60.0f) * 6.5f,
                                    c - Direction(i * 60.0f) * 6.5f, 0.8f));
        for (int i = 0; i < 6; ++i) {
            const Point arm = c + Direction(i * 60.0f) * 4.0f;
            flake.Union(pen.Capsule(arm, arm + Direction(i * 60.0f + 45.0f) * 2.2f, 0.6f));
            flake.Union(pen.Capsule(arm, arm + Direction(i * 60.0f - 45.0f) * 2.2f, 0.6f));
        }
        Shade(f, flake, R(palette::Frost), 0);
        f.Set(8, 8, palette::WarmWhite);
    }));

    s.push_back(Make("shop_heal", [](Image& f, const Pen& pen) {
        // Glass.
        Shade(f, pen.Circle(8.0f, 10.0f, 5.5f).Union(pen.Rect(6.0f, 2.0f, 10.0f, 6.0f)),
              R(Hex(0xC8C0D8)), 1);
        // The liquid is a smaller circle with everything above y 8.5 cut away, which gives it a
        // flat surface and leaves a rim of glass around it.
        Shade(f, pen.Circle(8.0f, 10.5f, 4.3f).Cut(pen.Rect(0.0f, 0.0f, 16.0f, 8.5f)),
              R(palette::Blood), 1);
        Shade(f, pen.Rect(5.5f, 0.5f, 10.5f, 2.5f), R(palette::Leather), 0);  // cork
        f.Set(5, 8, palette::WarmWhite);
    }));
    s.push_back(Make("shop_stamina", [](Image& f, const Pen& pen) {
        // The flask repeats the coordinates of shop_heal; change both if the two are to keep
        // matching.
        Shade(f, pen.Circle(8.0f, 10.0f, 5.5f).Union(pen.Rect(6.0f, 2.0f, 10.0f, 6.0f)),
              R(Hex(0xC8C0D8)), 1);
        Shade(f, pen.Circle(8.0f, 10.5f, 4.3f).Cut(pen.Rect(0.0f, 0.0f, 16.0f, 8.5f)),
              R(Hex(0xECC440)), 1);
        Fill(f, Bolt(pen, 0.45f, 4.5f, 6.5f), palette::WarmWhite);
        Shade(f, pen.Rect(5.5f, 0.5f, 10.5f, 2.5f), R(palette::Leather), 0);
    }));
    s.push_back(Make("shop_damage", [](Image& f, const Pen& pen) {
        Shade(f, pen.Capsule({3.5f, 12.5f}, {13.5f, 2.5f}, 1.3f, 0.7f), R(Hex(0xD4D8E4)), 0);
        // The guard runs at right angles to the blade and is painted over its lower end; the grip
        // comes after it.
        Shade(f, pen.Capsule({1.5f, 9.5f}, {6.5f, 14.5f}, 0.9f), R(palette::Gold), 0);
        Shade(f, pen.Capsule({1.5f, 14.5f}, {3.5f, 12.5f}, 1.0f), R(palette::Leather), 0);
        // The edge's glow.
        Fill(f, pen.Capsule({5.5f, 10.5f}, {12.5f, 3.5f}, 0.3f), palette::Ember);
    }));
    s.push_back(Make("shop_armor", [](Image& f, const Pen& pen) {
        Mask shield =
            pen.Polygon({{2.0f, 2.0f}, {14.0f, 2.0f}, {14.0f, 8.0f}, {8.0f, 15.0f}, {2.0f, 8.0f}});
        Shade(f, shield, R(palette::Steel), 2);
        Fill(f,
             pen.Polygon({{5.0f, 4.5f}, {11.0f, 4.5f}, {11.0f, 8.0f}, {8.0f, 11.5f}, {5.0f, 8.0f}}),
             palette::Tide);
        Fill(f, FlameShape(pen, {8.0f, 10.5f}, 6.5f, 1.9f), palette::Ember);
        Fill(f, FlameShape(pen, {8.0f, 10.0f}, 3.0f, 0.9f), palette::EmberGold);
    }));
    s.push_back(Make(
        "sold_stamp",
        [](Image& f, const Pen& pen) {
            // A red ink stamp: a double frame and SOLD in blocky letters drawn pixel by pixel.
            const Rgba ink = Hex(0xD23A3A);
            // Cutting out a rectangle one pixel smaller on every side leaves a line one pixel
            // wide. The second frame starts 2 pixels further in, so a gap of one pixel separates
            // them.
            Fill(f, pen.Rect(1.0f, 6.0f, 23.0f, 18.0f).Cut(pen.Rect(2.0f, 7.0f, 22.0f, 17.0f)),
                 ink);
            Fill(f, pen.Rect(3.0f, 8.0f, 21.0f, 16.0f).Cut(pen.Rect(4.0f, 9.0f, 20.0f, 15.0f)),
                 ink);
            static constexpr const char* kLetters[4][5] = {{"111", "100", "111", "001", "111"},
                                                           {"111", "101", "101", "101", "111"},
                                                           {"100", "100", "100", "100", "111"},
                                                           {"110", "101", "101", "101", "110"}};
            // Letters step by 4 pixels, 3 for the glyph and 1 of space, so together they cover x 5
            // to 19 and y 10 to 14.
            for (int letter = 0; letter < 4; ++letter)
                for (int row = 0; row < 5; ++row)
                    for (int col = 0; col < 3; ++col)
                        if (kLetters[letter][row][col] == '1')
                            f.Set(5 + letter * 4 + col, 10 + row, palette::WarmWhite);
            // Floods the inside of the inner frame, x 4 to 19 and y 9 to 14, with ink. It fills
            // only pixels whose alpha is still 0, so it must run after the letters.
            for (int x = 4; x < 20; ++x)
                for (int y = 9; y < 15; ++y)
                    if (f.Get(x, y).a == 0) f.Set(x, y, ink);
        },
        24));
    s.push_back(Make("shop_nothing", [](Image& f, const Pen& pen) {
        // An empty slot: a dark hollow with a dashed rim.
        Fill(f, pen.Rect(1.0f, 1.0f, 15.0f, 15.0f), WithAlpha(palette::Night, 200));
        // Leaving out 4, 8 and 12 breaks each side into dashes. Rows and columns 1 and 14 are the
        // outermost pixels of the hollow.
        for (int i = 1; i < 15; ++i)
            if (i % 4 != 0) {
                f.Set(i, 1, palette::ButtonDark);
                f.Set(i, 14, palette::ButtonDark);
                f.Set(1, i, palette::ButtonDark);
                f.Set(14, i, palette::ButtonDark);
            }
    }));

    s.push_back(Make("icon_pause", [](Image& f, const Pen& pen) {
        Shade(f, pen.Rect(3.0f, 2.0f, 7.0f, 14.0f), R(palette::Ash), 1);
        Shade(f, pen.Rect(9.0f, 2.0f, 13.0f, 14.0f), R(palette::Ash), 1);
    }));
    s.push_back(Make("icon_music_on",
                     [](Image& f, const Pen& pen) { Shade(f, Note(pen), R(palette::Ash), 1); }));
    s.push_back(Make("icon_music_off", [](Image& f, const Pen& pen) {
        Shade(f, Note(pen), R(palette::ButtonDark), 1);
        Slash(f, pen);
    }));
    s.push_back(Make("icon_sound_on", [](Image& f, const Pen& pen) {
        Shade(f, Speaker(pen), R(palette::Ash), 1);
        // Sound waves: two rings centred on (9, 8) with the left part cut away, leaving arcs on
        // the right. The outer one, radius 6.5, ends at x 15.5, inside the canvas.
        Fill(f, Ring(pen, 9.0f, 8.0f, 4.0f, 4.0f, 1.0f).Cut(pen.Rect(0.0f, 0.0f, 10.5f, 16.0f)),
             palette::Ash);
        Fill(f, Ring(pen, 9.0f, 8.0f, 6.5f, 6.5f, 1.0f).Cut(pen.Rect(0.0f, 0.0f, 11.0f, 16.0f)),
             palette::Ash);
    }));
    s.push_back(Make("icon_sound_off", [](Image& f, const Pen& pen) {
        Shade(f, Speaker(pen), R(palette::ButtonDark), 1);
        Fill(f,
             pen.Capsule({10.5f, 5.5f}, {14.5f, 10.5f}, 0.7f)
                 .Union(pen.Capsule({10.5f, 10.5f}, {14.5f, 5.5f}, 0.7f)),
             palette::Blood);
    }));
    s.push_back(Make("heart", [](Image& f, const Pen& pen) {
        Shade(f, Heart(pen, 8.0f, 7.0f, 5.5f), R(palette::Blood), 2);
        f.Set(4, 5, palette::WarmWhite);
    }));
    s.push_back(Make("bolt", [](Image& f, const Pen& pen) {
        Shade(f, Bolt(pen, 1.0f, 0.0f, 0.0f), R(Hex(0xECC440)), 1);
    }));
    // The menu's buttons: each a bold shape in a pale or cool material, so it stands off the
    // orange button face it is drawn on, with one warm accent.
    s.push_back(Make("icon_upgrades", [](Image& f, const Pen& pen) {
        Shade(f, Shield(pen, 1.5f, 5.0f, 14.5f, 15.5f), R(palette::Steel), 1);
        Fill(f, Shield(pen, 3.5f, 6.5f, 12.5f, 13.0f), palette::Tide);
        Part(f, ArrowUp(pen, 8.0f, 0.5f, 11.5f, 10.0f, 5.0f, 3.0f), R(palette::EmberGold), 1);
    }));
    s.push_back(Make("icon_relics", [](Image& f, const Pen& pen) {
        RingIcon(f, pen, palette::Ash, palette::Arcane, true);
    }));
    s.push_back(Make("icon_quests", [](Image& f, const Pen& pen) {
        const Ramp paper = R(palette::Bone);
        Shade(f, pen.Rect(3.5f, 2.5f, 12.5f, 13.5f), paper, 1);
        // The last line stops at x 9 instead of 11 to leave room for the seal, whose left edge is
        // at 9.7.
        for (float y : {5.0f, 7.5f, 10.0f})  // the lines of the writing
            Fill(f, pen.Rect(5.0f, y, y > 9.0f ? 9.0f : 11.0f, y + 1.0f),
                 R(palette::Leather).shadow);
        // The rolled ends, in front of the sheet.
        Part(f, pen.Capsule({3.0f, 2.5f}, {13.0f, 2.5f}, 1.5f), paper, 1);
        Part(f, pen.Capsule({3.0f, 13.5f}, {13.0f, 13.5f}, 1.5f), paper, 1);
        Shade(f, pen.Circle(11.5f, 11.0f, 1.8f), R(palette::Blood), 1);  // the seal
    }));
    s.push_back(Make("quest_done", [](Image& f, const Pen& pen) {
        // A claimed quest: an ember wax seal in a gold rim, pressed with a pale tick.
        Shade(f, pen.Circle(8.0f, 8.0f, 6.8f), R(palette::Gold), 1);
        // Covers the middle of the gold disc and leaves 1.6 pixels of it as the rim.
        Shade(f, pen.Circle(8.0f, 8.0f, 5.2f), R(palette::EmberDeep), 1);
        Fill(f,
             pen.Capsule({4.8f, 8.2f}, {7.0f, 10.6f}, 0.8f).Union(pen.Capsule({7.0f, 10.6f}, {11.2f, 5.2f}, 0.8f)),
             palette::WarmWhite);
    }));
    s.push_back(Make("icon_shop", [](Image& f, const Pen& pen) {
        const Ramp cloth = R(palette::Leather);
        // Gems spilling from the top, behind the pouch's mouth.
        Shade(f, pen.Polygon({{2.5f, 4.5f}, {5.5f, 0.5f}, {8.5f, 4.5f}, {5.5f, 7.5f}}),
              R(palette::Arcane), 1);
        Shade(f, pen.Polygon({{7.5f, 4.0f}, {10.5f, 0.5f}, {13.5f, 4.0f}, {10.5f, 7.5f}}),
              R(palette::Frost), 1);
        Shade(f,
              pen.Ellipse(8.0f, 11.0f, 6.0f, 4.5f)
                  .Union(pen.Polygon({{4.5f, 8.0f}, {5.5f, 5.0f}, {10.5f, 5.0f}, {11.5f, 8.0f}})),
              cloth, 2);
        Fill(f, pen.Rect(4.0f, 6.0f, 12.0f, 7.0f), palette::Gold);  // the drawn cord
        Fill(f, pen.Rect(4.0f, 7.0f, 12.0f, 8.0f), R(palette::Leather).line);
        f.Set(4, 3, palette::WarmWhite);
        f.Set(9, 3, palette::WarmWhite);
    }));
    s.push_back(Make("icon_quit", [](Image& f, const Pen& pen) {
        // A door ajar on an ember-lit room: the light spills from the gap.
        const Mask arch =
            pen.Rect(2.0f, 6.0f, 14.0f, 15.0f).Union(pen.Ellipse(8.0f, 6.5f, 6.0f, 5.5f));
        Shade(f, arch, R(palette::Stone), 1);
        const Mask opening =
            pen.Rect(4.0f, 6.5f, 12.0f, 15.0f).Union(pen.Ellipse(8.0f, 6.5f, 4.0f, 3.8f));
        Fill(f, opening, palette::EmberGold);
        Mask leaf = pen.Polygon({{4.0f, 2.5f}, {9.5f, 4.5f}, {9.5f, 16.0f}, {4.0f, 15.0f}});
        // Trims the leaf to the doorway, since it is drawn down to y 16 and the opening ends at
        // 15. The leaf's free edge is at x 9.5 and the opening goes on to 12, which leaves the lit
        // gap.
        leaf.Intersect(opening);
        Shade(f, leaf, R(palette::Leather), 1);
        Fill(f, pen.Rect(4.0f, 8.0f, 9.5f, 9.0f), R(palette::Leather).line);  // a plank's seam
        f.Set(8, 10, palette::Gold);                                          // the knob
    }));
    s.push_back(Make("icon_back", [](Image& f, const Pen& pen) {
        // The pen passed in is const, so a copy is turned. A quarter turn anticlockwise about the
        // centre takes the tip from (8, 1.5) to (1.5, 8), so the arrow points left.
        Pen left = pen;
        left.Tilt({8.0f, 8.0f}, -90.0f);
        Shade(f, ArrowUp(left, 8.0f, 1.5f, 14.5f, 13.0f, 7.0f, 5.0f), R(palette::Ash), 1);
    }));
    s.push_back(Make(
        "lock",
        [](Image& f, const Pen& pen) {
            // The shackle is the upper half of a ring on two posts. The posts stand at x 3 and 7,
            // about the middle of the ring's band, and take over at y 3.5, where the cut removes
            // the ring.
            Shade(
                f,
                pen.Capsule({3.0f, 6.0f}, {3.0f, 3.5f}, 1.0f)
                    .Union(pen.Capsule({7.0f, 6.0f}, {7.0f, 3.5f}, 1.0f))
                    .Union(Ring(pen, 5.0f, 3.5f, 3.0f, 2.5f, 1.9f).Cut(pen.Rect(0, 3.5f, 10, 12))),
                R(palette::Steel), 0);
            // Painted after the shackle, so the body hides the lower ends of the posts.
            Shade(f, pen.Rect(1.0f, 5.5f, 9.0f, 11.0f), R(palette::Gold), 1);
            Fill(f, pen.Rect(4.0f, 7.0f, 6.0f, 10.0f), palette::Night);  // the keyhole
        },
        10, 12));
}

}  // namespace emberpath::art
