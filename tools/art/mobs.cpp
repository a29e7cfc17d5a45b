// The eight common mobs, each a silhouette and a palette of its own, 32 pixels square.
#include <cmath>

#include "tools/art/creature.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/shapes.hpp"

namespace emberpath::art {

namespace {

// Handed to every mob's Anatomy as its ground line. The drawing code doesn't read it: InsectLeg
// and the StepFoot calls carry their own 30 to 31, so a change here has to be matched there.
constexpr float kGround = 31.0f;
// A 32-pixel frame spans 32 / 12 = 2.67 units at this scale, against 2 units at sixteen pixels a
// unit.
constexpr int kMobPixelsPerUnit = 12;  // a third larger than the hero and bosses are drawn

// The forward push in pixels. Each mob adds it to its x, often scaled (0.6 for the heavy turtle,
// 1.3 for the wisp and the moth), and since the parts hang off x the whole figure moves together.
float Shove(const Pose& p) { return Lunge(p, 2.0f); }

// Draws back to front, because Part lines each shape against what is already there: far leg and
// arm, body, fire, near leg and arm, then the face. The front is towards larger x, and y is only
// an offset from the bob.
void Ashling(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp ash = MakeRamp(Hex(0x8C8496)), dark = MakeRamp(Hex(0x6A6276));
    const float x = 15.0f + Shove(p), y = p.bob;
    const Point hipB{x - 1.5f, 25.0f + y}, hipF{x + 1.5f, 25.0f + y};
    // The two feet are half a cycle apart. The hips carry the bob but the 30.0 doesn't, so the
    // legs bend as the body rises and falls.
    const Point footB = StepFoot(hipB, 30.0f, p.walk, 0.5f, 5.0f, 2.5f),
                footF = StepFoot(hipF, 30.0f, p.walk, 0.0f, 5.0f, 2.5f);
    Part(f, pen.Capsule(hipB, footB, 1.4f), dark, 1);
    // Back arm.
    Part(f, pen.Capsule({x - 1.0f, 19.0f + y}, {x - 4.0f - p.reach * 2.0f, 23.0f + y}, 1.2f), dark,
         1);
    // Torso and head are joined in one mask before Part, so no dark seam is drawn between them.
    Mask body = pen.Ellipse(x, 21.5f + y, 4.8f, 5.5f);
    body.Union(pen.Circle(x + 1.0f, 14.0f + y, 4.6f));
    Part(f, body, ash, 2);
    // The last argument runs -1, 0, 1 over successive frames, which keeps the flame moving even
    // when the pose is still.
    Fire(f, pen, {x - 0.5f, 12.5f + y}, 9.0f, 3.4f, static_cast<float>(p.frame % 3 - 1));
    // A rising spark.
    Fill(f, pen.Dot(x - 3.0f + (p.frame % 3), 3.0f + y - (p.frame % 2)), palette::Ember);
    // Ember cracks.
    Fill(f, pen.Capsule({x - 2.0f, 20.0f + y}, {x + 0.5f, 23.0f + y}, 0.45f), palette::Ember);
    Fill(f, pen.Capsule({x + 1.0f, 22.0f + y}, {x + 2.5f, 25.0f + y}, 0.45f), palette::EmberDeep);
    Part(f, pen.Capsule(hipF, footF, 1.4f), ash, 1);
    // The hand snaps between three places instead of gliding: thrust out above a reach of 0.5,
    // pulled up and back below zero, hanging otherwise. A reach of 0.4 still hangs at x + 3.5,
    // while 0.6 puts it at x + 9.
    const Point hand = p.reach > 0.5f   ? Point{x + 9.0f, 17.0f + y}
                       : p.reach < 0.0f ? Point{x - 2.0f, 15.0f + y}
                                        : Point{x + 3.5f, 23.0f + y};
    Part(f, pen.Capsule({x + 1.5f, 19.0f + y}, hand, 1.3f, 1.6f), ash, 1);
    Eyes(f, pen, {{x + 2.5f, 13.5f + y}, {x + 4.5f, 13.5f + y}}, palette::EmberGold, p.hurt);
    if (p.open) Fill(f, pen.Rect(x + 3.0f, 16.0f + y, x + 5.0f, 17.0f + y), palette::Night);
}

// Tail and far legs go down first, then body, belly, near legs and face over them. The bob is
// halved to keep the low body steady, and a positive reach lifts the head, since y grows
// downwards.
void CinderRat(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp fur = MakeRamp(Hex(0x5E4A50)), belly = MakeRamp(Hex(0x8A6A66)),
                      pink = MakeRamp(Hex(0xC88070));
    const float x = 14.0f + Shove(p) * 1.2f, y = p.bob * 0.5f;
    // Tail: a long whip curling up behind.
    Part(f, pen.Capsule({x - 6.0f, 26.0f + y}, {x - 11.0f, 24.0f - p.walk * 2.0f}, 1.1f, 0.5f),
         pink, 0);
    // Starts at the very point where the first tail piece ends. Change both together or the tail
    // breaks at the joint.
    Part(f, pen.Capsule({x - 11.0f, 24.0f - p.walk * 2.0f}, {x - 13.0f, 20.0f}, 0.6f, 0.4f), pink,
         0);
    for (float phase : {0.5f, 0.0f}) {  // far legs
        const Point hip{x - 4.0f + phase * 2.0f, 27.0f + y};
        // The extra quarter puts the far legs at phases 0.75 and 0.25, between the near legs' 0
        // and 0.5, so no two feet land together.
        Part(f, pen.Capsule(hip, StepFoot(hip, 30.5f, p.walk, phase + 0.25f, 4.0f, 2.0f), 1.0f),
             fur, 0);
    }
    Mask body = pen.Ellipse(x, 25.0f + y, 8.0f, 4.6f);
    // Snout.
    body.Union(pen.Ellipse(x + 7.0f, 24.0f + y - p.reach, 4.5f, 3.5f));  // head
    // The top corner takes the full reach, the tip half of it and the lower corner none, so the
    // snout tips up from the jaw. At a reach of 1 these rise by 1, 0.5 and 0 pixels.
    body.Union(pen.Polygon({{x + 9.0f, 22.0f + y - p.reach},
                            {x + 15.0f, 25.0f + y - p.reach * 0.5f},
                            {x + 9.5f, 27.0f + y}}));
    Part(f, body, fur, 2);
    Part(f, pen.Ellipse(x + 4.0f, 20.5f + y - p.reach, 2.0f, 2.8f), pink, 1);  // ear
    // Cinders smouldering along the back fur.
    for (int i = 0; i < 4; ++i)
        Fill(f, pen.Dot(x - 5.0f + i * 3.0f, 20.5f + y + (i % 2)),
             i % 2 ? palette::EmberDeep : palette::Ember);
    // A plain Fill, so the belly gets no line against the fur. It comes before the near legs so
    // that they cross in front of it.
    Fill(f, pen.Rect(x - 4.0f, 27.0f + y, x + 5.0f, 29.0f + y), belly.base);
    for (float phase : {0.0f, 0.5f}) {  // near legs
        const Point hip{x - 5.0f + phase * 9.0f, 27.5f + y};
        Part(f, pen.Capsule(hip, StepFoot(hip, 30.5f, p.walk, phase, 4.5f, 2.0f), 1.1f), fur, 0);
    }
    if (p.open) {
        Fill(f,
             pen.Polygon(
                 {{x + 10.0f, 25.5f}, {x + 15.5f, 25.5f}, {x + 15.0f, 28.5f}, {x + 10.0f, 26.5f}}),
             palette::Night);
        Fill(f, pen.Dot(x + 13.0f, 26.0f), palette::Ash);
    }
    Eyes(f, pen, {{x + 8.5f, 22.5f + y - p.reach}}, palette::Blood, p.hurt);
    // The glint is painted beside the eye after Eyes, and is dropped while hurt so that only the
    // hurt form of the eye shows.
    if (!p.hurt) Fill(f, pen.Dot(x + 9.5f, 22.5f + y - p.reach), palette::Ember);
}

// The legs are drawn before the shell, which hides their tops. The head comes last, so the neck
// passes in front of the rim.
void Mossback(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp shell = MakeRamp(palette::Moss), skin = MakeRamp(Hex(0x8A7A5E)),
                      rim = MakeRamp(Hex(0x4E5A3A)), moss = MakeRamp(Hex(0x8AB05A)),
                      cap = MakeRamp(palette::Blood);
    const float x = 14.0f + Shove(p) * 0.6f, y = p.bob * 0.5f;
    // Reaching out moves the head much further than drawing back: a reach of 1 adds 4 pixels, a
    // reach of -1 takes away 1.5.
    const float neck = p.reach > 0.0f ? p.reach * 4.0f : p.reach * 1.5f;
    for (float phase : {0.5f, 0.0f}) {
        // The phase also places the leg: 0.5 gives a hip at x, 0 gives one at x - 5. A new phase
        // value would move the hip as well as the timing.
        const Point hip{x - 5.0f + phase * 10.0f, 26.0f + y};
        Part(f, pen.Capsule(hip, StepFoot(hip, 30.0f, p.walk, phase, 3.0f, 1.5f), 2.0f), skin, 1);
    }
    Mask dome = pen.Ellipse(x, 26.5f + y, 10.5f, 10.0f);
    // Slices the ellipse flat across the full 32-pixel width, leaving a dome. The rim drawn next,
    // centred on the same height, covers the cut edge.
    dome.Cut(pen.Rect(0.0f, 27.0f + y, 32.0f, 32.0f));
    Part(f, dome, shell, 3);
    Part(f, pen.Capsule({x - 10.5f, 27.0f + y}, {x + 10.5f, 27.0f + y}, 1.2f), rim, 1);
    // Shell plates as raised, lit scutes; moss on the crown and a red toadstool.
    for (const Point scute : {Point{x - 5.5f, 23.0f}, Point{x, 21.0f}, Point{x + 5.5f, 23.0f},
                              Point{x - 2.8f, 25.5f}, Point{x + 2.8f, 25.5f}})
        Part(f, pen.Ellipse(scute.x, scute.y + y, 2.4f, 1.7f),
             MakeRamp(Mix(palette::Moss, palette::Bog, 0.4f)), 1);
    Part(f, pen.Ellipse(x - 3.0f, 17.8f + y, 4.2f, 1.8f), moss, 1);
    Part(f, pen.Ellipse(x + 4.5f, 19.0f + y, 2.5f, 1.4f), moss, 1);
    Part(f, pen.Rect(x + 0.5f, 13.5f + y, x + 1.5f, 17.0f + y), MakeRamp(palette::Ash), 0);
    // Drawn after the stem, whose top starts at the cap's centre, so the cap hides the join.
    Part(f, pen.Ellipse(x + 1.0f, 13.5f + y, 2.6f, 1.6f), cap, 1);
    Fill(f, pen.Dot(x + 0.0f, 13.0f + y), palette::Ash);
    // Head on a thick neck that shoots out of the shell to snap.
    const Point head{x + 12.0f + neck, 23.5f + y};
    // The capsule widens from 2.4 to 2.9, and its thick end is the head itself; there is no
    // separate head shape.
    Part(f, pen.Capsule({x + 8.0f, 25.5f + y}, head, 2.4f, 2.9f), skin, 1);
    Mask beak = pen.Polygon({{head.x + 1.5f, head.y - 2.0f},
                             {head.x + 5.0f, head.y + 0.5f},
                             {head.x + 1.5f, head.y + 1.5f}});
    // The mouth opens by taking a slit out of the beak, so what lies behind shows through. It must
    // happen before Part, which shades the mask as it then stands. At 0.9 high the slit takes no
    // more than one row of pixels from an upright figure.
    if (p.open) beak.Cut(pen.Rect(head.x + 1.5f, head.y, head.x + 6.0f, head.y + 0.9f));
    Part(f, beak, MakeRamp(palette::Gold), 0);
    Eyes(f, pen, {{head.x + 0.5f, head.y - 1.0f}}, palette::Night, p.hurt);
}

// Here y is the absolute height of the flame's centre, not an offset as in the walking mobs. It
// sways 1.5 pixels either way once per walk cycle, on top of the bob.
void DuskWisp(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp flame = MakeRamp(Hex(0x9C7CE0)), core = MakeRamp(Hex(0xD8C8FF));
    const float x = 15.0f + Shove(p) * 1.3f, y = 16.0f + std::sin(p.walk * 6.283f) * 1.5f + p.bob;
    // Glow takes a point on the picture, not a mask made by the pen, so the local point must go
    // through Place or the light would miss a mirrored or shifted body. It goes down first to lie
    // behind the flame.
    Glow(f, pen.Place({x, y + 1.0f}), 11.0f, Hex(0x8C6CE0, 160), 0.6f);
    // A teardrop flame streaming back, its tongues flickering.
    const float flick = (p.frame % 2) * 1.2f;
    Mask body = pen.Circle(x + 1.0f, y + 2.0f, 6.0f);
    // On odd frames flick is 1.2, so the upper tongue draws in from x - 12 to x - 10.8 while the
    // lower one stretches from x - 11 to x - 12.2. The opposite changes make the flicker.
    body.Union(pen.Polygon({{x - 3.0f, y - 3.0f},
                            {x - 12.0f + flick, y - 5.0f - flick},
                            {x - 6.0f, y + 1.0f},
                            {x - 11.0f - flick, y + 4.0f},
                            {x - 3.0f, y + 7.0f}}));
    body.Union(
        pen.Polygon({{x - 1.0f, y - 3.0f}, {x + 1.0f, y - 9.0f - flick}, {x + 4.0f, y - 3.0f}}));
    // The gape swells the front from x + 7 to x + 10. It joins the mask before Part so that the
    // bulge is shaded as one with the flame.
    if (p.open) body.Union(pen.Ellipse(x + 7.0f, y + 2.0f, 3.0f, 4.5f));
    Part(f, body, flame, 2);
    // The core and the smaller white heart are flat Fills, without lines, so they read as light
    // inside the flame and not as parts in front of it.
    Fill(f, pen.Ellipse(x + 1.5f, y + 2.5f, 3.2f, 3.6f), core.base);
    Fill(f, pen.Ellipse(x + 1.0f, y + 2.0f, 1.6f, 2.0f), palette::WarmWhite);
    Eyes(f, pen, {{x + 2.5f, y + 1.0f}, {x + 5.0f, y + 1.0f}}, palette::Night, p.hurt);
    if (p.open) Fill(f, pen.Ellipse(x + 4.0f, y + 4.5f, 1.2f, 1.0f), palette::Night);
    // Sparks trailing behind.
    for (int i = 0; i < 3; ++i)
        Fill(f, pen.Dot(x - 8.0f - i * 3.0f + (p.frame % 3), y + 8.0f + ((i + p.frame) % 3) * 2.0f),
             core.light);
}

// An insect's leg: out and up to the knee, then down to the foot, stepping with the walk.
void InsectLeg(Image& f, const Pen& pen, Point hip, float side, float step, const Ramp& ramp) {
    // side is -1, 0 or 1 for the rear, middle and front leg, so the outer legs splay and the
    // middle one stands straight. The knee takes half the step that the foot takes.
    const Point knee = hip + Point{side * 3.0f + step * 0.5f, -2.5f};
    // The foot's height is fixed, so feet slide along the ground without lifting, and a bobbing
    // body only bends the legs.
    const Point foot{hip.x + side * 4.5f + step, 31.0f};
    Part(f, pen.Capsule(hip, knee, 0.9f, 0.8f), ramp, 0);
    Part(f, pen.Capsule(knee, foot, 0.8f, 0.6f), ramp, 0);
}

// Far legs, shell, head and near legs are drawn in that order, so each set of legs falls on its
// own side of the body. The far set is darker to push it back.
void SlagBeetle(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp crust = MakeRamp(Hex(0x4A4250)), legs = MakeRamp(Hex(0x30283A)),
                      horn = MakeRamp(Hex(0x6A6070)), farLegs = MakeRamp(Hex(0x241E2C));
    const float x = 14.0f + Shove(p) * 1.2f, y = p.bob * 0.5f;
    // Swings a foot up to 1.5 pixels each way. Neighbouring legs are about a third of a cycle
    // apart, and the far set, given phase 0.5, runs opposite to the near: for the first leg at
    // walk 0.25 the near foot is at +1.5 and the far one at -1.5.
    auto step = [&](int i, float phase) {
        return 1.5f * std::sin((p.walk + phase + i * 0.33f) * 6.283f);
    };
    for (int i = 0; i < 3; ++i)
        InsectLeg(f, pen, {x - 5.0f + i * 5.0f, 26.0f + y}, i - 1.0f, step(i, 0.5f), farLegs);
    Mask shell = pen.Ellipse(x - 1.0f, 24.0f + y, 9.5f, 8.0f);
    shell.Cut(pen.Rect(0.0f, 27.5f + y, 32.0f, 32.0f));
    Part(f, shell, crust, 3);
    // Molten seams glowing through the slag.
    Fill(f, pen.Capsule({x - 2.0f, 16.5f + y}, {x - 1.0f, 27.0f + y}, 0.5f), palette::Ember);
    Fill(f, pen.Capsule({x - 8.0f, 23.0f + y}, {x - 4.0f, 19.5f + y}, 0.45f), palette::EmberDeep);
    Fill(f, pen.Capsule({x + 2.0f, 19.0f + y}, {x + 5.5f, 23.5f + y}, 0.45f), palette::EmberDeep);
    Fill(f, pen.Dot(x - 1.5f, 20.0f + y), palette::EmberGold);
    // Covers the flat edge left by the cut at 27.5.
    Part(f, pen.Capsule({x - 9.5f, 27.0f + y}, {x + 8.0f, 27.0f + y}, 1.0f), legs, 0);
    // Head and its horn, lowered to ram on the blow.
    const float lower = p.reach * 2.0f;
    // The horn's tip drops faster than the head, so the horn levels out. At a reach of 1, lower is
    // 2: the head sinks 0.8 and the tip 4.8 pixels. A negative reach raises both.
    const Point head{x + 9.5f, 25.0f + y + lower * 0.4f};
    Part(f, pen.Ellipse(head.x, head.y, 3.8f, 3.2f), horn, 1);
    Part(f,
         pen.Polygon({{head.x, head.y - 2.0f},
                      {head.x + 6.5f, head.y - 8.0f + lower * 2.0f},
                      {head.x + 4.0f, head.y - 1.5f},
                      {head.x + 2.5f, head.y + 1.0f}}),
         horn, 1);
    // Mandible.
    Fill(f, pen.Capsule(head + Point{2.5f, 2.0f}, head + Point{5.0f, p.open ? 3.5f : 2.5f}, 0.5f),
         legs.base);
    // Hips sit one pixel forward of and below the far ones, so the far legs still show between the
    // near.
    for (int i = 0; i < 3; ++i)
        InsectLeg(f, pen, {x - 4.0f + i * 5.0f, 27.0f + y}, i - 1.0f, step(i, 0.0f), legs);
    Eyes(f, pen, {{head.x + 1.5f, head.y - 0.5f}}, palette::Ember, p.hurt);
}

// Starts further back than the other mobs because the muzzle reaches x + 17 and has to fit in the
// 32-pixel frame.
void ThornHound(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp hide = MakeRamp(Hex(0x8A4A3C)), far = MakeRamp(Hex(0x6A3830)),
                      thorn = MakeRamp(Mix(palette::Bone, palette::Leather, 0.2f));
    const float x = 11.5f + Shove(p) * 1.2f, y = p.bob;
    // Used only to flick the tip of the tail, one pixel either way; the legs take their timing
    // from StepFoot.
    const float gallop = std::sin(p.walk * 6.283f);
    // Tail.
    Part(f, pen.Capsule({x - 7.0f, 20.0f + y}, {x - 12.0f, 16.0f + y + gallop}, 1.2f, 0.6f), hide,
         0);
    // Legs at the haunch and the shoulder; far ones a half step out of time with the near.
    for (const auto& [hx, phase] : {std::pair{-4.0f, 0.5f}, {6.0f, 0.0f}}) {
        const Point hip{x + hx, 22.0f + y};
        Part(f, pen.Capsule(hip, StepFoot(hip, 30.5f, p.walk, phase, 6.0f, 3.0f), 1.3f, 0.9f), far,
             0);
    }
    Mask body = pen.Ellipse(x, 21.0f + y, 8.0f, 4.2f);
    // Chest, head, muzzle and ear are all merged with the barrel so that one Part shades the hide
    // as a single surface.
    body.Union(pen.Ellipse(x + 5.0f, 20.0f + y, 4.0f, 4.8f));  // chest
    const Point head{x + 10.0f, 16.5f + y - p.reach * 1.5f};
    body.Union(pen.Circle(head.x, head.y, 3.5f));
    // Muzzle.
    body.Union(pen.Polygon({{head.x, head.y - 2.5f},
                            {head.x + 7.0f, head.y + 0.5f},
                            {head.x + 6.5f, head.y + 2.5f},
                            {head.x, head.y + 3.0f}}));
    body.Union(pen.Polygon({{head.x - 2.5f, head.y - 1.5f},
                            {head.x - 2.0f, head.y - 6.0f},
                            {head.x + 0.5f, head.y - 2.5f}}));
    Part(f, body, hide, 2);
    // Bone thorns bristling along the spine.
    for (int i = 0; i < 4; ++i) {  // hooked back, towards the tail
        // Thorns stand 3.5 pixels apart. The last falls at x + 5, the centre of the chest ellipse,
        // whose top is higher than the barrel's, so it is raised by one pixel.
        const float tx = x - 5.5f + i * 3.5f, ty = 18.0f + y - (i == 3 ? 1.0f : 0.0f);
        Part(
            f,
            pen.Polygon(
                {{tx - 1.4f, ty + 1.0f}, {tx - 3.0f, ty - 4.0f - (i % 2)}, {tx + 1.4f, ty + 1.0f}}),
            thorn, 1);
    }
    if (p.open) {
        // The dark wedge reaches past the end of the muzzle, so the jaw seems to drop without the
        // body mask changing.
        Fill(f,
             pen.Polygon({{head.x + 1.5f, head.y + 1.0f},
                          {head.x + 8.0f, head.y + 1.5f},
                          {head.x + 7.0f, head.y + 4.5f}}),
             palette::Night);
        Fill(f, pen.Dot(head.x + 5.0f, head.y + 1.5f), palette::Ash);
    }
    // With the far legs above, this makes diagonal pairs step together: near rear with far front
    // at phase 0, near front with far rear at 0.5.
    for (const auto& [hx, phase] : {std::pair{-5.0f, 0.0f}, {5.0f, 0.5f}}) {
        const Point hip{x + hx, 23.0f + y};
        Part(f, pen.Capsule(hip, StepFoot(hip, 30.5f, p.walk, phase, 6.0f, 3.0f), 1.6f, 1.0f), hide,
             0);
    }
    Eyes(f, pen, {{head.x + 1.5f, head.y - 0.5f}}, palette::EmberGold, p.hurt);
}

// Legs, body, lure and face are drawn in that order, so the stalk and its bulb pass in front of
// the body.
void BogLantern(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp skin = MakeRamp(palette::Bog), belly = MakeRamp(Hex(0x7A8A5A)),
                      stalk = MakeRamp(Hex(0x5A6A4A)), bulb = MakeRamp(Hex(0xD8F07A));
    const float x = 13.0f + Shove(p) * 0.8f, y = p.bob;
    for (float phase : {0.5f, 0.0f}) {
        const Point hip{x - 3.0f + phase * 6.0f, 27.0f + y};
        const Point foot = StepFoot(hip, 30.0f, p.walk, phase, 4.0f, 2.0f);
        // The test on phase only tells the loop's two values apart: 0.5 gets the skin ramp, 0 the
        // stalk's.
        Part(f, pen.Capsule(hip, foot, 1.8f), phase > 0.2f ? skin : stalk, 1);
        // The webbed pad is set from the foot that StepFoot returned, one pixel ahead of it, so it
        // travels with the step.
        Part(f, pen.Ellipse(foot.x + 1.0f, foot.y + 0.5f, 2.4f, 1.0f), skin, 0);
    }
    Mask body = pen.Ellipse(x, 23.0f + y, 8.0f, 6.5f);
    // The bumps must stay under the eyes drawn at the end, at about x - 2.5 and x + 3.5; move them
    // together.
    body.Union(pen.Ellipse(x - 3.0f, 17.5f + y, 2.4f, 2.2f));  // eye bumps
    body.Union(pen.Ellipse(x + 3.0f, 17.0f + y, 2.4f, 2.2f));
    Part(f, body, skin, 2);
    Fill(f, pen.Ellipse(x + 1.0f, 26.0f + y, 5.0f, 2.6f), belly.base);
    // Warts.
    for (int i = 0; i < 4; ++i)
        Fill(f, pen.Dot(x - 5.0f + i * 2.5f, 21.0f + y + (i % 2) * 2.0f), skin.light);
    // The lure: a stalk from the brow arching forward, a glowing bulb swinging on its end.
    const float swing = p.reach * 5.0f + (p.frame % 2) * 0.6f;
    // A reach of 1 on an even frame carries the tip from x + 10, height 11, to x + 15, height 9.
    // The bend in the stalk takes half the swing, so the stalk leans over instead of sliding.
    const Point brow{x + 2.0f, 17.0f + y}, tip{x + 10.0f + swing, 11.0f + y - p.reach * 2.0f};
    Part(f, pen.Capsule(brow, {x + 7.0f + swing * 0.5f, 9.0f + y}, 0.8f), stalk, 0);
    Part(f, pen.Capsule({x + 7.0f + swing * 0.5f, 9.0f + y}, tip, 0.7f), stalk, 0);
    // Centred on the bulb, 3 pixels below the stalk's tip, and laid down before it so that the
    // bulb stays crisp on top.
    Glow(f, pen.Place(tip + Point{0.0f, 3.0f}), 8.0f, Hex(0xD8F07A, 170), 0.7f);
    Part(f, pen.Ellipse(tip.x, tip.y + 3.0f, 2.4f, 2.8f), bulb, 1);
    Fill(f, pen.Dot(tip.x - 0.5f, tip.y + 2.0f), palette::WarmWhite);
    // Mouth.
    Fill(f, pen.Capsule({x + 2.0f, 25.0f + y}, {x + 7.5f, 24.0f + y}, p.open ? 1.2f : 0.4f),
         palette::Night);
    Eyes(f, pen, {{x - 2.5f, 17.0f + y}, {x + 3.5f, 16.5f + y}}, Hex(0xF0E070), p.hurt);
}

// A moth's wing from its root: a broad leaf with a scalloped trailing edge, along `degrees`.
std::vector<Point> WingPoints(Point root, float length, float width, float degrees) {
    // Each pair is a fraction of the length and of the width, listed in order around the edge,
    // which the polygon depends on. For a wing 14 by 8, the corner {1, -0.45} becomes (14, -3.6),
    // is turned, and is then moved to the root.
    std::vector<Point> points;
    for (const Point p :
         {Point{0.0f, -0.25f}, Point{0.55f, -0.55f}, Point{1.0f, -0.45f}, Point{0.95f, 0.05f},
          Point{0.8f, 0.5f}, Point{0.6f, 0.4f}, Point{0.45f, 0.55f}, Point{0.0f, 0.3f}})
        points.push_back(root + Turn({p.x * length, p.y * width}, degrees));
    return points;
}

// The hind wing goes behind the body and the near wing over it, both hung from one root. As with
// the wisp, y is an absolute height, here about 17.
void GraveMoth(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp wing = MakeRamp(Hex(0xC8BEAA)), hind = MakeRamp(Hex(0x7E7080)),
                      body = MakeRamp(Hex(0x54445A)), fuzz = MakeRamp(palette::Ash);
    // Wing beat: raised, swept back, beaten down, back again; raised to wind up, beaten down to
    // dive.
    static constexpr float kBeat[] = {-115.0f, -150.0f, 165.0f,  -150.0f, -115.0f,
                                      170.0f,  -150.0f, -125.0f, -125.0f};
    // The frame number picks the wing angle directly, so the table follows the order of the
    // frames. Frames past the ninth hold the last angle.
    const float angle = kBeat[std::min(p.frame, 8)];
    // Positive angles, found only in the third and sixth entries, are the downstrokes; they lift
    // the body by 2 pixels, as if the beat bore it up.
    const float x = 15.0f + Shove(p) * 1.3f, y = 17.0f + p.bob + (angle > 0.0f ? -2.0f : 0.0f);
    const Point root{x, y};
    // Shorter, narrower and turned 35 degrees further than the near wing, so that it shows from
    // behind.
    Part(f, pen.Polygon(WingPoints(root + Point{-1.0f, 0.5f}, 10.0f, 6.0f, angle + 35.0f)), hind,
         1);
    Mask abdomen = pen.Ellipse(x - 4.0f, y + 2.0f, 5.0f, 2.8f);
    Part(f, abdomen, body, 1);
    for (int i = 0; i < 3; ++i)
        Fill(f, pen.Capsule({x - 7.0f + i * 2.0f, y + 0.5f}, {x - 7.0f + i * 2.0f, y + 3.5f}, 0.3f),
             body.light);
    Part(f, pen.Circle(x + 4.5f, y + 1.0f, 2.0f), body, 1);  // head
    // Feathery antennae swept back over the head.
    Fill(f, pen.Capsule({x + 5.0f, y - 0.5f}, {x + 3.5f, y - 6.0f}, 0.45f), fuzz.shadow);
    for (int i = 0; i < 2; ++i)
        Fill(f, pen.Dot(x + 3.0f + i * 0.5f, y - 2.5f - i * 2.0f), fuzz.base);
    // Drawn after the abdomen and head so that it covers the gap between them.
    Part(f, pen.Circle(x + 1.5f, y + 0.5f, 2.8f), fuzz, 1);  // the pale ruff
    // The near wing, pale, with a dark eyespot like an empty socket.
    const std::vector<Point> near = WingPoints(root, 14.0f, 8.0f, angle);
    Part(f, pen.Polygon(near), wing, 1);
    // The outer third is dusk-dark, as if singed: the wing's shape reads against the pale body.
    Mask tip = pen.Polygon(near).Intersect(
        pen.Polygon({root + Turn({9.5f, -10.0f}, angle), root + Turn({20.0f, -10.0f}, angle),
                     root + Turn({20.0f, 10.0f}, angle), root + Turn({9.5f, 10.0f}, angle)}));
    // The band starts 9.5 along a wing 14 long, and the intersection keeps it within the wing's
    // outline.
    Fill(f, tip, Mix(wing.shadow, body.base, 0.5f));
    // The markings are offsets turned by the wing's own angle, so they stay in place on it through
    // the beat.
    const Point spot = root + Turn({7.0f, -0.5f}, angle);
    Fill(f, pen.Circle(spot.x, spot.y, 1.8f), body.base);
    Fill(f, pen.Dot(spot.x, spot.y), palette::Ash);
    Fill(f,
         pen.Capsule(root + Turn({12.0f, 2.0f}, angle), root + Turn({13.0f, -2.0f}, angle), 0.5f),
         body.shadow);
    // Comes after the near wing, which could otherwise sweep over the eye.
    Eyes(f, pen, {{x + 5.0f, y + 0.5f}}, palette::Blood, p.hurt);
    // Proboscis.
    if (p.open) Fill(f, pen.Capsule({x + 5.5f, y + 2.5f}, {x + 8.5f, y + 5.0f}, 0.5f), body.line);
}

}  // namespace

// Builds one sheet per mob from its size, strike point and drawing function, then rescales them.
// Enlarge measures the first frame, so it can only run once the frames are drawn.
void AddMobs(std::vector<Sheet>& sheets) {
    // Remembers where the new sheets begin, so that those already in the list keep their scale.
    const std::size_t first = sheets.size();
    auto mob = [](float width, float height, bool rolls, float hover, Point strike, Rgba impact) {
        // The values are positional and must follow Anatomy's field order. Strike points are plain
        // numbers, not taken from the drawings, so moving a hand, beak or horn means revisiting
        // its strike point too.
        return Anatomy{32, kGround, width, height, rolls, hover, strike, impact};
    };
    sheets.push_back(
        CreatureSheet("ashling", mob(10, 22, false, 0, {27, 17}, palette::Ember), Ashling));
    sheets.push_back(
        CreatureSheet("cinder_rat", mob(26, 12, true, 0, {30, 25}, palette::Ember), CinderRat));
    sheets.push_back(
        CreatureSheet("mossback", mob(24, 19, true, 0, {30, 22}, palette::EmberGold), Mossback));
    // The wisp and the moth have no legs to stand on, and they alone are given a hover above zero.
    sheets.push_back(
        CreatureSheet("dusk_wisp", mob(18, 18, false, 6, {29, 18}, Hex(0xC8B0FF)), DuskWisp));
    sheets.push_back(
        CreatureSheet("slag_beetle", mob(24, 16, true, 0, {30, 18}, palette::Ember), SlagBeetle));
    sheets.push_back(CreatureSheet("thorn_hound",
                                   mob(26, 19, true, 0, {30, 19}, palette::EmberGold), ThornHound));
    // The impact colour repeats the hex value of the bulb and its glow in BogLantern; change all
    // three together.
    sheets.push_back(
        CreatureSheet("bog_lantern", mob(20, 22, true, 0, {29, 14}, Hex(0xD8F07A)), BogLantern));
    sheets.push_back(
        CreatureSheet("grave_moth", mob(20, 18, false, 9, {28, 19}, palette::Ash), GraveMoth));
    // Drawn at 16 art pixels a unit, the smaller mobs were under a thumb's width on a phone.
    for (std::size_t i = first; i < sheets.size(); ++i) Enlarge(sheets[i], kMobPixelsPerUnit);
}

}  // namespace emberpath::art
