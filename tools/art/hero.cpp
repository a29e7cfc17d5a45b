// The hero: a young wanderer in a tide-blue tunic with an ember scarf and a short sword, facing
// right. Every frame is one pose of the same jointed figure.
#include <cmath>

#include "tools/art/geometry.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/shapes.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

namespace {

// The curse overlays use a canvas of the same 40 by 36 pixels and are laid over these frames, so a
// change of size here has to be made there too.
constexpr int kWidth = 40;
constexpr int kHeight = 36;
constexpr float kGround = 33.5f;  // ankle height of a foot on the ground

// One frame's posture; a frame sets only what differs from this standing figure. The feet are
// fixed points in the frame while the hands are offsets from the shoulder, so moving `hip` or
// `lean` carries the hands along and leaves the feet planted.
struct HeroPose {
    Point hip{20.0f, 24.0f};
    float lean = 0.0f;  // torso, degrees clockwise (forward)
    Point backFoot{17.0f, kGround};
    Point frontFoot{23.0f, kGround};
    Point backHand{-1.0f, 6.0f};  // from the shoulder
    Point frontHand{2.0f, 6.0f};  // from the shoulder; the sword hand
    // Degrees as in Direction: 0 points ahead and 90 straight down, so -40 is raised in front of
    // him.
    float sword = -40.0f;         // blade direction
    float headTilt = 0.0f;
    float scarfWind = 1.0f;  // 1 streams behind, 0 hangs
    float scarfWave = 0.0f;
    bool eyesShut = false;
    float tilt = 0.0f;  // the whole body, for falling
    Point tiltPivot{20.0f, 34.0f};
    Point shift{};
    bool swordDropped = false;
};

struct Ramps {
    Ramp skin = MakeRamp(palette::Skin);
    Ramp hair = MakeRamp(Hex(0x6A2E22));
    Ramp tunic = MakeRamp(Hex(0x4A72B0));
    Ramp tunicBack = MakeRamp(palette::Tide);
    Ramp trousers = MakeRamp(Hex(0x4A3656));
    Ramp trousersBack = MakeRamp(Hex(0x382a44));
    Ramp boots = MakeRamp(palette::Leather);
    Ramp scarf = MakeRamp(palette::Ember);
    Ramp steel = MakeRamp(Hex(0xD4D8E4));
    Ramp gold = MakeRamp(palette::Gold);
    Ramp belt = MakeRamp(Hex(0x5A3424));
};

// The knee is solved from hip and foot. With two equal bones it sits halfway along and bends
// forward: in the default stance the front hip and foot are 9.7 pixels apart, which puts it about
// 1.9 ahead of the line. Beyond about 10.4 the leg is straight and the shin stretches to the foot.
void DrawLeg(Image& frame, const Pen& pen, Point hip, Point foot, const Ramp& cloth,
             const Ramp& boot) {
    const Point knee = Joint(hip, foot, 5.2f, 5.2f, 1.0f);
    Mask leg = pen.Capsule(hip, knee, 1.7f, 1.5f);
    leg.Union(pen.Capsule(knee, foot, 1.5f, 1.3f));
    Part(frame, leg, cloth, 1);
    Mask shoe = pen.Capsule(foot + Point{-0.8f, 0.6f}, foot + Point{1.8f, 0.9f}, 1.2f);
    shoe.Union(pen.Capsule(foot + Point{-0.2f, -1.6f}, foot + Point{0.0f, 0.4f}, 1.3f));
    Part(frame, shoe, boot, 1);
}

void DrawArm(Image& frame, const Pen& pen, Point shoulder, Point hand, const Ramp& sleeve,
             const Ramps& r) {
    // The negative bend sends the elbow backwards, opposite to the knees. The two bones reach 8.4
    // pixels, so a hand further out than that stretches the forearm.
    const Point elbow = Joint(shoulder, hand, 4.2f, 4.2f, -1.0f);
    Mask arm = pen.Capsule(shoulder, elbow, 1.5f, 1.3f);
    Part(frame, arm, sleeve, 1);
    Part(frame, pen.Capsule(elbow, hand, 1.3f, 1.2f), r.skin, 1);
    Part(frame, pen.Circle(hand.x, hand.y, 1.4f), r.boots, 1);
}

void DrawSword(Image& frame, const Pen& pen, Point hand, float degrees, const Ramps& r) {
    // Everything is placed along `dir` from the hand, so one angle turns the whole weapon: pommel
    // at -2.2, guard at 1.6, blade from 2.4 to 12.1. `side` is `dir` turned a quarter, for the
    // crossguard.
    const Point dir = Direction(degrees);
    const Point side{-dir.y, dir.x};
    const Point guard = hand + dir * 1.6f;
    Part(frame, pen.Capsule(hand - dir * 1.8f, guard, 0.7f), r.belt, 0);
    Part(frame, pen.Circle((hand - dir * 2.2f).x, (hand - dir * 2.2f).y, 0.9f), r.gold, 0);
    // The blade is the brightest thing on him, so it reads at any angle.
    Part(frame, pen.Capsule(guard + dir * 0.8f, guard + dir * 10.5f, 1.05f, 0.55f), r.steel, 0);
    Part(frame, pen.Capsule(guard - side * 2.3f, guard + side * 2.3f, 0.75f), r.gold, 0);
}

void DrawScarfTail(Image& frame, const Pen& pen, Point neck, const HeroPose& pose, const Ramps& r) {
    // Streaming: back and a little up, rippling; hanging: down the back.
    const float wind = pose.scarfWind;
    const float wave = std::sin(pose.scarfWave);
    // At full wind and no wave the tail's end is 10 back and 1.5 down; at no wind it hangs 6 below
    // the neck. The wave moves `mid` and `end` in opposite directions, which makes the ripple.
    const Point mid = neck + Point{-4.0f * wind - 1.0f, 2.5f - 1.5f * wind + wave * wind};
    const Point end = neck + Point{-8.5f * wind - 1.5f, 6.0f - 4.5f * wind - wave * 1.5f * wind};
    Mask tail = pen.Capsule(neck, mid, 1.6f, 1.3f);
    tail.Union(pen.Capsule(mid, end, 1.3f, 0.8f));
    Part(frame, tail, r.scarf, 0);  // bright cloth: no shadow band on so thin a strip
}

// The skeleton is built upwards from the hip, then painted from the far side to the near, since
// later parts cover earlier ones. The whole body goes through one tilted pen, so a fall turns it
// as one piece.
Image DrawHero(const HeroPose& pose) {
    static const Ramps r;
    Image frame(kWidth, kHeight);
    Pen pen(kWidth, kHeight);
    pen.Tilt(pose.tiltPivot, pose.tilt).Shift(pose.shift.x, pose.shift.y);

    // The torso's own axes: at lean 0 they point straight up and straight ahead, and a positive
    // lean tips `up` forward. Placing the trunk and head by them keeps the joints together at any
    // lean.
    const Point up = Turn({0.0f, -1.0f}, pose.lean);
    const Point across = Turn({1.0f, 0.0f}, pose.lean);
    const Point shoulder = pose.hip + up * 8.0f;
    const Point neck = pose.hip + up * 9.0f;
    // In the default stance the hip at y 24 puts the shoulder at 16, the neck at 15 and the head's
    // centre at 10.5.
    const Point head = pose.hip + up * 13.0f + across * 0.6f +
                       Turn({0.0f, -1.0f}, pose.lean + pose.headTilt) * 0.5f;

    // Far side first: back arm, back leg, the scarf's tail.
    DrawArm(frame, pen, shoulder - across * 0.8f, shoulder + pose.backHand, r.tunicBack, r);
    DrawLeg(frame, pen, pose.hip - across * 1.0f, pose.backFoot, r.trousersBack, r.boots);
    DrawScarfTail(frame, pen, neck - across * 1.5f, pose, r);

    // Tunic: shoulders to a short skirt below the belt.
    const Point down = up * -1.0f;
    Mask tunic = pen.Polygon({shoulder - across * 3.0f, shoulder + across * 3.0f,
                              pose.hip + across * 3.6f + down * 2.5f,
                              pose.hip - across * 3.9f + down * 2.5f});
    tunic.Union(pen.Circle(shoulder.x, shoulder.y + 0.5f, 3.0f));
    Part(frame, tunic, r.tunic, 2);
    Part(frame,
         pen.Capsule(pose.hip - across * 3.5f + up * 0.5f, pose.hip + across * 3.3f + up * 0.5f,
                     0.9f),
         r.belt, 0);
    Fill(frame, pen.Dot((pose.hip + across * 1.5f + up * 1.0f).x, (pose.hip + up * 1.0f).y),
         palette::Gold);

    DrawLeg(frame, pen, pose.hip + across * 1.0f, pose.frontFoot, r.trousers, r.boots);

    // Head: face in front, hair over the crown and the back, an eye looking ahead.
    Part(frame, pen.Circle(head.x, head.y, 4.1f), r.skin, 1);
    const Point faceDir = Turn({1.0f, 0.0f}, pose.lean + pose.headTilt);
    const Point crownDir = Turn({0.0f, -1.0f}, pose.lean + pose.headTilt);
    const Point crown = head - faceDir * 1.3f + crownDir * 1.5f;
    Mask hair = pen.Circle(crown.x, crown.y, 4.0f);
    const Point face = head + faceDir * 2.3f - crownDir * 1.0f;
    // Cutting out a circle set forward and lower bares the face and leaves a crescent of hair over
    // the crown and the back.
    hair.Cut(pen.Circle(face.x, face.y, 3.6f));
    const Point tuft = head - faceDir * 4.0f + crownDir * 1.5f;
    hair.Union(pen.Polygon({head - faceDir * 2.0f + crownDir * 3.5f,
                            tuft - faceDir * 1.8f - crownDir * 0.5f,
                            head - faceDir * 3.0f - crownDir * 1.5f}));
    Part(frame, hair, r.hair, 1);
    const Point eye = head + faceDir * 2.1f - crownDir * 0.2f;
    if (pose.eyesShut) {
        Fill(frame, pen.Dot(eye.x, eye.y + 0.6f), palette::Night);
        Fill(frame, pen.Dot(eye.x - 1.0f, eye.y + 0.6f), palette::Night);
    } else {
        Fill(frame, pen.Dot(eye.x, eye.y), palette::Night);
        Fill(frame, pen.Dot(eye.x, eye.y + 1.0f), palette::Night);
    }
    // Scarf knot at the throat, over the tunic.
    Part(frame, pen.Capsule(neck - across * 2.6f, neck + across * 2.4f, 1.5f), r.scarf, 1);

    // Near side last: the sword under the hand, then the arm holding it.
    const Point hand = shoulder + pose.frontHand;
    // A fresh, untilted pen keeps the dropped sword level while the body is turned. From a hand at
    // x 27.5 the blade runs from 29.9 to 39.6, just inside the 40 pixel frame.
    if (pose.swordDropped)
        DrawSword(frame, Pen(kWidth, kHeight), {27.5f, 34.0f}, 0.0f, r);
    else
        DrawSword(frame, pen, hand, pose.sword, r);
    DrawArm(frame, pen, shoulder + across * 0.6f, hand, r.tunic, r);
    Outline(frame, palette::Night);
    return frame;
}

// A crescent of light where the blade sweeps: white at its heart, ember at its edge.
void DrawSlash(Image& frame, Point centre, float radius, float fromDeg, float toDeg,
               float strength) {
    // Tests each pixel's centre by its distance and angle from `centre`. atan2 yields -180 to 180,
    // so the range must lie within that, with fromDeg below toDeg because their difference is a
    // divisor.
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
            const float d = std::hypot(dx, dy);
            float angle = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
            if (angle < fromDeg || angle > toDeg) continue;
            const float along = (angle - fromDeg) / (toDeg - fromDeg);  // thickest in the middle
            // Tapers to nothing at both ends; halfway along it is 3.2 pixels for strength 1 and
            // 1.44 for 0.45.
            const float thickness = 3.2f * std::sin(along * std::numbers::pi_v<float>) * strength;
            const float inside = radius - d;
            if (inside < 0.0f || inside > thickness) continue;
            // `inside` counts inwards from the rim, so white runs along the outer edge and ember
            // along the inner one.
            const Rgba colour = inside < thickness * 0.45f  ? palette::WarmWhite
                                : inside < thickness * 0.8f ? palette::EmberGold
                                                            : palette::Ember;
            frame.Over(
                x, y, WithAlpha(colour, static_cast<std::uint8_t>(255 * std::min(1.0f, strength))));
        }
}

HeroPose Run(int i) {
    // Six steps of 60 degrees: a seventh would equal the first, so the run loops without a jump.
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 6.0f;
    HeroPose pose;
    pose.hip = {20.0f, 23.0f + std::fabs(std::cos(a)) * 1.2f};
    pose.lean = 10.0f;
    // The foot is down while the sine is positive and up to 4 pixels high while it is negative.
    // The feet are half a turn apart, so one carries while the other swings: at i = 1 the front
    // foot is down and the back one about 3.5 up.
    auto foot = [](float angle) {
        return Point{20.5f + 5.5f * std::cos(angle),
                     kGround - std::max(0.0f, -std::sin(angle)) * 4.0f};
    };
    pose.frontFoot = foot(a);
    pose.backFoot = foot(a + std::numbers::pi_v<float>);
    // The back arm goes forward with the front leg, and the sword arm below swings the other way.
    pose.backHand = {3.0f * std::cos(a), 5.0f};
    pose.frontHand = {-1.5f - 2.0f * std::cos(a), 5.5f};
    pose.sword = 155.0f + 6.0f * std::sin(a);
    pose.scarfWave = a * 2.0f;
    return pose;
}

// Frames are numbered by push order: 0-5 run, 6-7 idle, 8-11 attack, 12-13 hit, 14-17 death, 18-19
// stun. One added in the middle shifts all the later ones. Each pose starts from the defaults, so
// nothing carries over.
std::vector<Image> HeroFrames() {
    std::vector<Image> frames;
    for (int i = 0; i < 6; ++i) frames.push_back(DrawHero(Run(i)));

    for (int i = 0; i < 2; ++i) {  // idle: guard up, breathing
        HeroPose pose;
        pose.hip = {20.0f, 24.0f + 0.6f * i};
        pose.lean = 2.0f;
        pose.backFoot = {16.5f, kGround};
        pose.frontFoot = {23.5f, kGround};
        pose.backHand = {-1.5f, 6.0f - 0.5f * i};
        // The hand rises by the same 0.6 that the shoulder sinks, so the sword hand stays still
        // while the body breathes.
        pose.frontHand = {3.5f, 5.5f - 0.6f * i};
        pose.sword = -40.0f;
        pose.scarfWind = 0.25f;
        pose.scarfWave = 1.0f + 2.0f * i;
        frames.push_back(DrawHero(pose));
    }

    {  // attack 8: wind-up, the blade back over the shoulder
        HeroPose pose;
        pose.lean = -8.0f;
        pose.backFoot = {15.5f, kGround};
        pose.frontFoot = {24.0f, kGround};
        pose.backHand = {3.0f, 3.0f};
        pose.frontHand = {-3.5f, -4.0f};
        pose.sword = -155.0f;
        pose.scarfWind = 0.5f;
        frames.push_back(DrawHero(pose));
    }
    {  // attack 9: the swing comes over the top
        HeroPose pose;
        pose.hip = {20.5f, 24.0f};
        pose.lean = 6.0f;
        pose.backFoot = {15.0f, kGround};
        pose.frontFoot = {25.0f, kGround};
        pose.backHand = {-2.0f, 4.0f};
        pose.frontHand = {1.5f, -6.0f};
        pose.sword = -70.0f;
        pose.scarfWind = 0.7f;
        Image frame = DrawHero(pose);
        // Added after DrawHero has outlined the figure, so the light gets no dark edge. The arc
        // ends at -80, just behind the blade at -70.
        DrawSlash(frame, {21.0f, 16.0f}, 14.0f, -150.0f, -80.0f, 0.45f);
        frames.push_back(frame);
    }
    {  // attack 10: THE BLOW, a lunge with the arm and blade straight out, the arc of the cut
        HeroPose pose;
        pose.hip = {21.5f, 25.5f};
        pose.lean = 18.0f;
        pose.backFoot = {12.0f, kGround};
        pose.frontFoot = {27.0f, kGround};
        pose.backHand = {-5.0f, 3.0f};
        pose.frontHand = {7.5f, 1.0f};
        pose.sword = 0.0f;
        pose.scarfWind = 1.0f;
        pose.scarfWave = 0.5f;
        Image frame = DrawHero(pose);
        DrawSlash(frame, {27.0f, 20.0f}, 12.0f, -70.0f, 70.0f, 1.0f);
        frames.push_back(frame);
    }
    {  // attack 11: follow-through, the blade down and forward
        HeroPose pose;
        pose.hip = {21.0f, 24.5f};
        pose.lean = 10.0f;
        pose.backFoot = {13.5f, kGround};
        pose.frontFoot = {26.0f, kGround};
        pose.backHand = {-3.0f, 5.0f};
        pose.frontHand = {5.0f, 5.0f};
        pose.sword = 40.0f;
        pose.scarfWind = 0.6f;
        pose.scarfWave = 2.0f;
        frames.push_back(DrawHero(pose));
    }

    for (int i = 0; i < 2; ++i) {  // got hit: knocked back, eyes shut, then catching himself
        HeroPose pose;
        pose.hip = {19.0f + i, 24.5f};
        pose.lean = i == 0 ? -16.0f : -7.0f;
        pose.headTilt = i == 0 ? -12.0f : -4.0f;
        pose.backFoot = {15.5f, kGround};
        pose.frontFoot = {22.5f, kGround};
        pose.backHand = i == 0 ? Point{-4.0f, -1.0f} : Point{-2.5f, 4.0f};
        pose.frontHand = i == 0 ? Point{2.5f, 3.5f} : Point{3.0f, 5.0f};
        pose.sword = i == 0 ? 60.0f : 20.0f;
        pose.eyesShut = true;
        pose.scarfWind = 0.8f;
        pose.scarfWave = 1.5f * i;
        frames.push_back(DrawHero(pose));
    }

    {  // death 14: staggering back, knees giving
        HeroPose pose;
        pose.hip = {19.0f, 25.5f};
        pose.lean = -20.0f;
        pose.headTilt = -15.0f;
        pose.backFoot = {15.0f, kGround};
        pose.frontFoot = {23.0f, kGround};
        pose.backHand = {-4.0f, 1.0f};
        pose.frontHand = {2.0f, 6.0f};
        pose.sword = 100.0f;
        pose.eyesShut = true;
        pose.scarfWind = 0.5f;
        frames.push_back(DrawHero(pose));
    }
    {  // death 15: down on one knee
        HeroPose pose;
        pose.hip = {18.0f, 28.5f};
        pose.lean = -18.0f;
        // Nearly cancels the lean of -18, so the head stays level over the bent back.
        pose.headTilt = 20.0f;
        // With the hip this low, the solved back knee comes out at about y 34, which is what puts
        // it on the ground.
        pose.backFoot = {11.5f, kGround};
        pose.frontFoot = {23.5f, kGround};
        pose.backHand = {-1.0f, 6.0f};
        pose.frontHand = {2.5f, 6.5f};
        pose.sword = 115.0f;
        pose.eyesShut = true;
        pose.scarfWind = 0.2f;
        frames.push_back(DrawHero(pose));
    }
    {  // death 16: toppling backwards
        HeroPose pose;
        pose.hip = {20.0f, 24.5f};
        pose.lean = -4.0f;
        pose.backFoot = {17.5f, kGround};
        pose.frontFoot = {23.5f, kGround};
        pose.backHand = {-3.0f, -2.0f};
        pose.frontHand = {3.0f, 4.0f};
        pose.sword = 90.0f;
        pose.eyesShut = true;
        pose.scarfWind = 0.0f;
        // `lean` bends the torso over planted feet, while `tilt` turns everything, feet included,
        // here about a point near the front foot.
        pose.tilt = -45.0f;
        pose.tiltPivot = {23.0f, 34.0f};
        frames.push_back(DrawHero(pose));
    }
    {  // death 17: lying on his back, the sword fallen beside him
        HeroPose pose;
        pose.lean = 0.0f;
        pose.backFoot = {19.0f, kGround};
        pose.frontFoot = {21.5f, kGround};
        pose.backHand = {-1.0f, 7.0f};
        pose.frontHand = {1.0f, 7.5f};
        pose.eyesShut = true;
        pose.scarfWind = 0.0f;
        pose.tilt = -90.0f;
        // The pivot is the default hip, so the quarter turn leaves it at y 24, in mid-air; the
        // shift then lowers him 8 pixels to the ground.
        pose.tiltPivot = {20.0f, 24.0f};
        pose.shift = {-1.0f, 8.0f};
        pose.swordDropped = true;
        frames.push_back(DrawHero(pose));
    }

    for (int i = 0; i < 2; ++i) {  // stun: slumped on the sword, head lolling, stars circling
        HeroPose pose;
        pose.hip = {20.0f, 24.8f};
        pose.lean = i == 0 ? 5.0f : -2.0f;
        pose.headTilt = i == 0 ? 22.0f : -14.0f;
        pose.backFoot = {16.5f, kGround};
        pose.frontFoot = {23.5f, kGround};
        pose.backHand = {-0.5f, 7.5f};
        pose.frontHand = {2.0f, 6.5f};
        // Almost straight down, which brings the tip to about y 35, level with his soles, so he
        // seems to lean on it.
        pose.sword = 84.0f;
        pose.eyesShut = true;
        pose.scarfWind = 0.0f;
        pose.scarfWave = static_cast<float>(i);
        Image frame = DrawHero(pose);
        DizzyStars(frame, {20.5f, 5.0f}, static_cast<float>(i) * 1.05f);
        frames.push_back(frame);
    }
    return frames;
}

}  // namespace

void AddHero(std::vector<Sheet>& sheets) {
    sheets.push_back({"hero", HeroFrames(), 16, 0.5f, 0.0f, std::nullopt});
}

}  // namespace emberpath::art
