/*
 * Turns a set of measurements and a drawing callback into an eleven-frame animation sheet.
 * CreatureSheet chooses the poses and passes each to Frame, which sets up a mirrored pen, runs the
 * callback and outlines the result. Frames are numbered by the order they are pushed, so that
 * order must match the list in the header. StepFoot and Eyes keep no state and serve the drawings
 * themselves.
 */
#include "tools/art/creature.hpp"

#include <cmath>
#include <numbers>

#include "tools/art/palette.hpp"

namespace emberpath::art {

namespace {

// A star-shaped flash with rays: the blow landing.
void Impact(Image& frame, Point at, float size, Rgba colour) {
    Pen pen(frame.width(), frame.height());
    Mask rays = pen.Empty();
    for (int i = 0; i < 8; ++i) {
        const float length = (i % 2 == 0 ? 1.0f : 0.55f) * size;
        rays.Union(pen.Capsule(at, at + Direction(i * 45.0f + 22.5f) * length, 0.8f, 0.3f));
    }
    Fill(frame, rays, colour);
    Fill(frame, pen.Circle(at.x, at.y, size * 0.35f), Mix(colour, palette::WarmWhite, 0.5f));
    Fill(frame, pen.Circle(at.x, at.y, size * 0.18f), palette::WarmWhite);
}

Image Frame(const Anatomy& body, const DrawCreature& draw, const Pose& pose, float tilt,
            Point pivot, Point shift) {
    Image frame(body.size, body.size);
    Pen pen(body.size, body.size);
    pen.Mirror(body.size / 2.0f).Tilt(pivot, tilt).Shift(shift.x, shift.y);
    draw(frame, pen, pose);
    Outline(frame, palette::Night);
    return frame;
}

}  // namespace

Point StepFoot(Point hip, float ground, float walk, float phase, float stride, float lift) {
    // The foot is down for the first half of the cycle, sliding from front to back, and up for the
    // second: at walk + phase 0.75 the sine is -1, so it is `lift` above the ground right under
    // the hip.
    const float a = 2.0f * std::numbers::pi_v<float> * (walk + phase);
    return {hip.x + stride * 0.5f * std::cos(a), ground - std::max(0.0f, -std::sin(a)) * lift};
}

void Eyes(Image& frame, const Pen& pen, const std::vector<Point>& at, Rgba colour, bool shut) {
    for (const Point p : at) {
        if (shut) {
            Fill(frame, pen.Dot(p.x - 0.5f, p.y), palette::Night);
            Fill(frame, pen.Dot(p.x + 0.5f, p.y), palette::Night);
        } else {
            Fill(frame, pen.Dot(p.x, p.y), colour);
        }
    }
}

Sheet CreatureSheet(const std::string& name, const Anatomy& body, const DrawCreature& draw) {
    std::vector<Image> frames;
    const Point none{};
    for (int i = 0; i < 4; ++i)
        frames.push_back(Frame(body, draw,
                               {i, i / 4.0f, (i % 2 == 1) ? -1.0f : 0.0f, 0.0f, false, false}, 0.0f,
                               none, none));
    frames.push_back(Frame(body, draw, {4, 0.0f, -1.0f, -1.0f, false, false}, 0.0f, none, none));
    Image blow = Frame(body, draw, {5, 0.0f, 0.0f, 1.0f, true, false}, 0.0f, none, none);
    const float centre = body.size / 2.0f;
    // The strike point is given facing right, so it is mirrored here by hand: in a 32 pixel frame
    // x 24 becomes 8. Frame has already outlined the creature, so the flash gets no dark edge.
    Impact(blow, {2.0f * centre - body.strike.x, body.strike.y}, body.size / 7.0f, body.impact);
    frames.push_back(blow);
    frames.push_back(Frame(body, draw, {6, 0.5f, 0.0f, 0.4f, true, false}, 0.0f, none, none));
    frames.push_back(Frame(body, draw, {7, 0.25f, 0.0f, -0.6f, false, true}, 0.0f, none, none));

    // Death: thrown back (away from the hero, to the right), then down, then fading.
    const Pose limp{8, 0.25f, 0.0f, -0.6f, false, true};
    const float ground = body.ground;
    if (body.rollsOver) {
        const Point middle{centre, ground - body.height / 2.0f - body.hover};
        frames.push_back(Frame(body, draw, limp, 50.0f, middle, {1.0f, -2.0f}));
        Image fallen = Frame(body, draw, limp, 180.0f, middle, {0.0f, body.hover});
        frames.push_back(fallen);
        // The push above stored its own copy, so the fade reaches the last frame only.
        fallen.FadeAlpha(0.45f);
        frames.push_back(fallen);
    } else {
        const Point heel{centre + body.width * 0.3f, ground};
        frames.push_back(
            Frame(body, draw, limp, 30.0f, heel, {-body.height * 0.28f, body.hover * 0.5f}));
        const Point base{centre, ground};
        // A quarter turn about the feet lays the body out to one side. For the default body, 20
        // wide and 18 high, the shift brings it 9 pixels back to the middle and 9 up onto the
        // ground.
        Image fallen = Frame(body, draw, limp, 90.0f, base,
                             {-body.height / 2.0f - body.hover, -body.width / 2.0f + 1.0f});
        frames.push_back(fallen);
        fallen.FadeAlpha(0.45f);
        frames.push_back(fallen);
    }
    return {name, frames, 16, 0.5f, 0.0f, std::nullopt};
}

}  // namespace emberpath::art
