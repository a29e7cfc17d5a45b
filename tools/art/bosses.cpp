// The five bosses: half again the size of the mobs and more, each the crown of its stage.
#include <cmath>

#include "tools/art/creature.hpp"
#include "tools/art/palette.hpp"

namespace emberpath::art {

namespace {

// The painters below use literal coordinates laid out for this frame size, with y growing
// downwards. Changing the number alone does not scale the drawings.
constexpr int kSize = 52;
// Goes into the Anatomy of each boss, but the painters do not read it: their feet stand at
// literals from 47.5 to 49 and the queen's hem at 50. Move them together.
constexpr float kGround = 50.0f;

// Added to the body's x in each painter, so that everything placed relative to x lunges as one.
// The colossus takes 0.8 of it and the heron half.
float Shove(const Pose& p) { return Lunge(p, 3.0f); }

// Where a weapon hand is and which way the weapon points, through the attack.
struct Grip {
    // In the painter's coordinates, with shove and bob already in it, because callers build all
    // three positions from x and y.
    Point hand;
    // In degrees, as Direction takes it: 0 points ahead to the right and, as y grows downwards,
    // negative angles point up. A staff at -85 stands almost upright.
    float angle;
};
// Chooses one of four fixed grips from p.reach: below 0 raised, above 0.7 struck, in between
// partway, and exactly 0 at rest. The test for 0.7 has to come before the test for 0, or the
// struck grip would never be chosen.
Grip Swing(const Pose& p, Point rest, float restAngle, Point raised, float raisedAngle,
           Point struck, float struckAngle) {
    if (p.reach < 0.0f) return {raised, raisedAngle};
    if (p.reach > 0.7f) return {struck, struckAngle};
    // A plain midpoint, the same for any reach in this band. For the warden's mace, rest (x + 9,
    // 33 + y) at -75 and struck (x + 14, 29 + y) at 25 give (x + 11.5, 31 + y) at -25. Angles are
    // averaged as numbers with no wrap at 360, so both must be given on the same turn.
    if (p.reach > 0.0f) return {(rest + struck) * 0.5f, (restAngle + struckAngle) * 0.5f};
    return {rest, restAngle};
}

// Like the other painters, works from back to front, because later shapes cover earlier ones: far
// limbs, body, near leg, head, and last the weapon with the near arm over it. Moving a call
// changes what overlaps what.
void EmberWarden(Image& f, const Pen& pen, const Pose& p) {
    // Static, so the ramps are built on the first call and shared by all later frames. The far
    // limbs take ironBack, a darker tone than iron, which sets them behind the near ones.
    static const Ramp iron = MakeRamp(Hex(0x5C5A70)), ironBack = MakeRamp(Hex(0x44425A)),
                      steel = MakeRamp(palette::Steel), fire = MakeRamp(palette::Ember),
                      cloth = MakeRamp(Hex(0x8A2E2E));
    // Here y is only the bob, not a height; body coordinates add it to a literal. Ground heights
    // such as the 48.5 handed to StepFoot leave it out, so the body rises and sinks over feet that
    // stay on the floor.
    const float x = 23.0f + Shove(p), y = p.bob;
    const Point hipB{x - 3.0f, 37.0f + y}, hipF{x + 3.0f, 37.0f + y};
    // The phases 0.5 and 0 put the two feet half a walk cycle apart, so one leg goes forward while
    // the other goes back.
    const Point footB = StepFoot(hipB, 48.5f, p.walk, 0.5f, 7.0f, 2.5f),
                footF = StepFoot(hipF, 48.5f, p.walk, 0.0f, 7.0f, 2.5f);
    Part(f, pen.Capsule(hipB, footB, 2.8f, 2.4f), ironBack, 1);
    Part(f, pen.Rect(footB.x - 2.5f, footB.y - 1.0f, footB.x + 4.0f, footB.y + 2.0f), ironBack, 0);
    // Back arm.
    Part(f, pen.Capsule({x - 5.0f, 24.0f + y}, {x - 8.0f, 33.0f + y}, 2.4f), ironBack, 1);
    // A tabard under the plate, then the breastplate with its glowing seams.
    Part(f,
         pen.Polygon({{x - 5.0f, 33.0f + y},
                      {x + 5.0f, 33.0f + y},
                      {x + 6.0f, 42.0f + y},
                      {x - 6.0f, 42.0f + y}}),
         cloth, 1);
    Mask chest = pen.Polygon({{x - 8.0f, 22.0f + y},
                              {x + 8.0f, 22.0f + y},
                              {x + 6.5f, 35.0f + y},
                              {x - 6.5f, 35.0f + y}});
    Part(f, chest, iron, 2);
    Fill(f, pen.Capsule({x, 24.0f + y}, {x, 33.0f + y}, 0.5f), palette::Ember);
    Fill(f, pen.Capsule({x - 5.0f, 28.0f + y}, {x + 5.0f, 28.0f + y}, 0.45f), palette::EmberDeep);
    // Glow gets the image but no pen, so its centre has to go through pen.Place first to land
    // where the pen puts the shapes around it.
    Glow(f, pen.Place({x, 28.0f + y}), 6.0f, palette::Ember, 0.4f);
    Part(f, pen.Capsule(hipF, footF, 2.8f, 2.4f), iron, 1);
    Part(f, pen.Rect(footF.x - 2.5f, footF.y - 1.0f, footF.x + 4.0f, footF.y + 2.0f), iron, 0);
    // The helm: a great bucket with a burning slit and a crest of flame.
    const Point helm{x + 1.0f, 16.0f + y - p.reach};
    // The helm's centre subtracts p.reach, and y grows downwards, so the helm sinks by one unit at
    // a reach of -1 and lifts by one at a reach of 1.
    Part(f,
         pen.Polygon({{helm.x - 5.0f, helm.y - 4.0f},
                      {helm.x + 5.0f, helm.y - 4.0f},
                      {helm.x + 5.5f, helm.y + 5.0f},
                      {helm.x - 5.5f, helm.y + 5.0f}})
             .Union(pen.Ellipse(helm.x, helm.y - 4.0f, 5.0f, 2.5f)),
         iron, 2);
    // The helm has no Eyes call to react to p.hurt, so the slit does it here by going dark.
    Fill(f, pen.Rect(helm.x + 0.5f, helm.y, helm.x + 5.5f, helm.y + 1.5f),
         p.hurt ? palette::Night : palette::EmberGold);
    // The crest's tip depends on whether the frame number is odd: it sits one unit further back on
    // odd frames, which makes the flame flicker.
    Part(f,
         pen.Polygon({{helm.x - 2.0f, helm.y - 6.0f},
                      {helm.x - 7.0f - (p.frame % 2), helm.y - 11.0f},
                      {helm.x + 1.0f, helm.y - 9.0f},
                      {helm.x + 3.0f, helm.y - 6.0f}}),
         fire, 1);
    Part(f, pen.Ellipse(x - 6.5f, 23.0f + y, 4.0f, 3.2f), steel, 1);  // pauldrons
    Part(f, pen.Ellipse(x + 6.5f, 23.0f + y, 4.0f, 3.2f), steel, 1);
    // The mace: up at rest, swung back over the helm, brought down in front.
    const Grip grip = Swing(p, {x + 9.0f, 33.0f + y}, -75.0f, {x - 1.0f, 17.0f + y}, -145.0f,
                            {x + 14.0f, 29.0f + y}, 25.0f);
    // The head sits 12 units from the hand along the weapon. At rest, (x + 9, 33 + y) at -75
    // degrees puts it near (x + 12.1, 21.4 + y).
    const Point head = grip.hand + Direction(grip.angle) * 12.0f;
    Part(f, pen.Capsule(grip.hand - Direction(grip.angle) * 2.0f, head, 1.0f),
         MakeRamp(palette::Leather), 0);
    // Ball and spikes are joined into one mask before painting, so that Part treats them as a
    // single shape. Union changes the mask in place, which is why its result can be ignored in the
    // loop.
    Mask spikes = pen.Circle(head.x, head.y, 3.8f);
    // Spikes at 45, 135, 225 and 315 degrees. The grip's angle is not added, so the cross keeps
    // its position however the mace is swung.
    for (int i = 0; i < 4; ++i)
        spikes.Union(pen.Capsule(head, head + Direction(i * 90.0f + 45.0f) * 5.5f, 1.0f, 0.3f));
    Part(f, spikes, steel, 1);
    Fill(f, pen.Circle(head.x, head.y, 1.4f), palette::Ember);
    // Runs from a shoulder fixed to the body to wherever Swing put the hand, so the arm follows
    // the weapon by itself. It comes after the shaft, and the gauntlet last, to close over the
    // handle.
    Part(f, pen.Capsule({x + 6.5f, 24.0f + y}, grip.hand, 2.4f, 2.1f), iron, 1);
    Part(f, pen.Circle(grip.hand.x, grip.hand.y, 2.2f), steel, 1);
}

void MireQueen(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp gown = MakeRamp(palette::Bog), trim = MakeRamp(palette::Moss),
                      skin = MakeRamp(Hex(0xA8C8A0)), hair = MakeRamp(Hex(0x2E4A3E)),
                      gold = MakeRamp(palette::Gold), wood = MakeRamp(Hex(0x5A4030)),
                      orb = MakeRamp(palette::Venom);
    const float x = 22.0f + Shove(p), y = p.bob;
    // 6.283 is about two pi, so a walk from 0 to 1 makes one full swing and ends where it began:
    // 1.5 at a walk of 0.25, -1.5 at 0.75. Two points of the hair take it with opposite signs, so
    // the hair ripples instead of shifting as a whole.
    const float sway = std::sin(p.walk * 6.283f) * 1.5f;
    // Hair streaming back, long as reeds.
    Part(f,
         pen.Polygon({{x - 1.0f, 12.0f + y},
                      {x - 9.0f, 20.0f + y + sway},
                      {x - 12.0f, 33.0f + y - sway},
                      {x - 5.0f, 28.0f + y},
                      {x - 2.0f, 20.0f + y}}),
         hair, 2);
    Part(f, pen.Capsule({x - 2.0f, 24.0f + y}, {x - 6.0f, 33.0f + y}, 1.4f), skin, 1);  // back arm
    // The gown: a bell of moss-dark silk trailing on the ground, hem swaying as she glides.
    Mask dress = pen.Polygon({{x - 4.0f, 22.0f + y},
                              {x + 4.0f, 22.0f + y},
                              {x + 6.0f, 32.0f + y},
                              {x + 11.0f + sway, 50.0f},
                              {x - 14.0f + sway, 50.0f},
                              {x - 6.0f, 32.0f + y}});
    // Only the hem takes the sway, and its height of 50 leaves out the bob. The waist moves and
    // the cloth stretches, but the gown never lifts off the floor.
    Part(f, dress, gown, 3);
    // Offsets from -11 to 8 lie inside the hem, which runs from -14 to 11. They add the same sway
    // as the hem, or the trim would slide along the gown as she moves.
    for (float tx : {-11.0f, -6.0f, -1.0f, 4.0f, 8.0f})
        Part(f, pen.Ellipse(x + tx + sway, 49.0f, 2.8f, 1.6f), trim, 1);
    // The girdle, then the neck.
    Fill(f, pen.Capsule({x - 5.0f, 31.0f + y}, {x + 5.5f, 31.0f + y}, 0.7f), palette::Gold);
    Part(f, pen.Capsule({x, 21.0f + y}, {x + 0.5f, 17.0f + y}, 1.5f), skin, 0);
    const Point head{x + 1.5f, 13.0f + y};
    Part(f, pen.Ellipse(head.x, head.y, 3.8f, 4.4f), skin, 1);
    // Cutting a circle out of the ellipse leaves a crescent at the back of the head. Without the
    // cut the hair, painted after the skin, would cover much of the face.
    Part(f,
         pen.Ellipse(head.x - 1.8f, head.y - 1.5f, 3.2f, 3.8f)
             .Cut(pen.Circle(head.x + 2.0f, head.y + 1.0f, 3.2f)),
         hair, 1);
    Part(f,
         pen.Polygon({{head.x - 3.5f, head.y - 3.5f},
                      {head.x - 3.0f, head.y - 8.0f},
                      {head.x - 1.0f, head.y - 5.0f},
                      {head.x + 0.5f, head.y - 9.0f},
                      {head.x + 2.0f, head.y - 5.0f},
                      {head.x + 4.0f, head.y - 8.0f},
                      {head.x + 3.5f, head.y - 3.5f}}),
         gold, 1);
    Fill(f, pen.Dot(head.x + 0.5f, head.y - 5.5f), palette::Venom);
    Eyes(f, pen, {{head.x + 2.5f, head.y}}, palette::Venom, p.hurt);
    // The staff with its marsh-light orb, thrust forward on the blow.
    const Grip grip = Swing(p, {x + 7.0f, 31.0f + y}, -85.0f, {x + 2.0f, 22.0f + y}, -120.0f,
                            {x + 13.0f, 24.0f + y}, -10.0f);
    const Point top = grip.hand + Direction(grip.angle) * 14.0f;
    // Runs 8 units behind the hand and 14 ahead of it, so the staff keeps a length of 22 in every
    // pose and turns about the hand.
    Part(f, pen.Capsule(grip.hand - Direction(grip.angle) * 8.0f, top, 0.9f), wood, 0);
    // Painted after the staff and before the orb: the light falls over the wood, while the orb
    // keeps its clear shape on top.
    Glow(f, pen.Place(top), 9.0f, WithAlpha(palette::Venom, 190), 0.7f);
    Part(f, pen.Circle(top.x, top.y, 2.8f), orb, 1);
    Fill(f, pen.Dot(top.x - 1.0f, top.y - 1.0f), palette::WarmWhite);
    Part(f, pen.Capsule({x + 2.0f, 24.0f + y}, grip.hand, 1.5f, 1.3f), skin, 1);
}

void AshColossus(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp rock = MakeRamp(palette::Stone), rockBack = MakeRamp(Hex(0x5E566C)),
                      ash = MakeRamp(Hex(0xA49CAC));
    const float x = 22.0f + Shove(p) * 0.8f, y = p.bob;
    const Point hipB{x - 5.0f, 40.0f + y}, hipF{x + 5.0f, 40.0f + y};
    // The hip lies inside the body's ellipse, which is painted later and hides the top of this
    // leg. The near leg comes after the body instead, so its thigh shows in front.
    Part(f, pen.Capsule(hipB, StepFoot(hipB, 47.5f, p.walk, 0.5f, 5.0f, 2.0f), 4.0f, 3.4f),
         rockBack, 2);
    // Back arm, a hanging boulder.
    Part(f, pen.Capsule({x - 8.0f, 24.0f + y}, {x - 11.0f, 38.0f + y}, 4.0f, 4.8f), rockBack, 2);
    Mask body = pen.Ellipse(x, 30.0f + y, 13.0f, 11.5f);
    // Joined to the body before painting, so no edge is drawn between belly and shoulders. The
    // centre lies 4 units ahead of the body's, which gives the forward stoop.
    body.Union(pen.Ellipse(x + 4.0f, 22.0f + y, 9.0f, 7.0f));  // hunched shoulders
    Part(f, body, rock, 3);
    // Cracks over the stone and the burning heart inside it.
    Fill(f, pen.Capsule({x - 7.0f, 25.0f + y}, {x - 3.0f, 31.0f + y}, 0.45f), rock.line);
    Fill(f, pen.Capsule({x + 6.0f, 35.0f + y}, {x + 9.0f, 39.0f + y}, 0.45f), rock.line);
    // The heart is built from the outside in: glow, ember shape, then the small gold core.
    // Reversed, the larger shapes would cover the bright middle.
    Glow(f, pen.Place({x + 2.0f, 30.0f + y}), 9.0f, palette::Ember, 0.55f);
    Fill(f,
         pen.Polygon({{x + 1.0f, 26.0f + y},
                      {x + 4.5f, 29.0f + y},
                      {x + 2.0f, 34.0f + y},
                      {x - 1.0f, 30.0f + y}}),
         palette::Ember);
    Fill(f, pen.Circle(x + 2.0f, 30.0f + y, 1.2f), palette::EmberGold);
    Part(f, pen.Ellipse(x - 5.0f, 17.5f + y, 4.5f, 2.4f), ash, 1);  // ash drifted on the shoulders
    Part(f, pen.Capsule(hipF, StepFoot(hipF, 47.5f, p.walk, 0.0f, 5.0f, 2.0f), 4.2f, 3.6f), rock,
         2);
    // A small head sunk between the shoulders, eyes like coals.
    const Point head{x + 9.0f, 18.0f + y};
    Part(f, pen.Ellipse(head.x, head.y, 4.0f, 3.6f), rock, 1);
    Eyes(f, pen, {{head.x + 1.0f, head.y}, {head.x + 3.0f, head.y}}, palette::EmberGold, p.hurt);
    // The near arm and its fist: hanging, drawn back, hurled forward.
    const Point shoulder{x + 8.0f, 24.0f + y};
    // Uses the same limits for p.reach as Swing, so keep the two in step. The partway position is
    // set by hand: (x + 16, 36 + y), where the midpoint of rest and struck would be (x + 16.5, 35
    // + y).
    const Point fist = p.reach < 0.0f   ? Point{x - 2.0f, 22.0f + y}
                       : p.reach > 0.7f ? Point{x + 22.0f, 30.0f + y}
                       : p.reach > 0.0f ? Point{x + 16.0f, 36.0f + y}
                                        : Point{x + 11.0f, 40.0f + y};
    Part(f, pen.Capsule(shoulder, fist, 4.6f, 4.0f), rock, 2);
    Part(f, pen.Circle(fist.x, fist.y, 5.0f), rock, 2);
    // Placed relative to the fist, so the knuckle line travels with it through all four positions.
    Fill(f, pen.Capsule(fist + Point{-1.0f, -2.0f}, fist + Point{2.0f, -1.0f}, 0.4f), rock.line);
}

void NightHeron(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp plume = MakeRamp(Hex(0x34386A)), wing = MakeRamp(Hex(0x4E5690)),
                      belly = MakeRamp(Hex(0x8A94C0)), beak = MakeRamp(Hex(0xE8C060)),
                      legs = MakeRamp(Hex(0x6A5A40)), crest = MakeRamp(palette::Frost);
    const float x = 20.0f + Shove(p) * 0.5f, y = p.bob;
    const Point hip{x, 33.0f + y};
    // Both legs start from the same hip. The one with phase 0.5 is painted first and so lies
    // behind the other where they cross.
    for (float phase : {0.5f, 0.0f}) {  // long legs, knees bending backwards
        const Point foot = StepFoot(hip, 49.0f, p.walk, phase, 8.0f, 3.0f);
        // The two bones add up to 16.5, just over the 16 units from hip to ground without bob, so
        // a foot straight below the hip leaves the leg almost stretched. The -1 picks the side to
        // which the knee bends.
        const Point knee = Joint(hip, foot, 8.0f, 8.5f, -1.0f);
        Part(f, pen.Capsule(hip, knee, 0.9f), legs, 0);
        Part(f, pen.Capsule(knee, foot, 0.8f), legs, 0);
        Part(f, pen.Capsule(foot, foot + Point{3.5f, 0.5f}, 0.6f), legs, 0);
    }
    // Tail.
    Part(f,
         pen.Polygon({{x - 6.0f, 27.0f + y},
                      {x - 16.0f, 33.0f + y},
                      {x - 15.0f, 36.0f + y},
                      {x - 4.0f, 33.0f + y}}),
         plume, 1);
    Part(f, pen.Ellipse(x, 29.0f + y, 9.0f, 6.0f), plume, 2);
    Fill(f, pen.Ellipse(x + 3.0f, 31.5f + y, 5.0f, 2.6f), belly.base);
    // The neck: an S that coils back, then shoots forward in the strike.
    const float strike = std::max(0.0f, p.reach);
    // The coil is all or nothing, while strike grows with p.reach and is held at 0 when that is
    // negative. So at most one of them moves the neck in any pose.
    const float coil = p.reach < 0.0f ? 1.0f : 0.0f;
    const Point base{x + 6.0f, 25.0f + y};
    const Point bend{x + 4.0f - coil * 3.0f + strike * 8.0f, 17.0f + y + strike * 3.0f};
    // At rest the head is at (x + 9, 11 + y). Drawn back it moves to (x + 7, 11 + y), and at a
    // reach of 1 it gets to (x + 25, 21 + y), twice as far forward as the bend moves.
    const Point head{x + 9.0f - coil * 2.0f + strike * 16.0f, 11.0f + y + strike * 10.0f};
    Part(f, pen.Capsule(base, bend, 2.4f, 1.8f), plume, 1);
    Part(f, pen.Capsule(bend, head, 1.8f, 1.6f), plume, 1);
    // The downward tilt of the beak in degrees. With a length of 12, the tip hangs about 2.5 units
    // below the head at 12 degrees and about 1 at 5, so the beak levels out in the strike.
    const float aim = strike > 0.5f ? 5.0f : 12.0f;
    Part(f,
         pen.Polygon({head + Turn({0.0f, -1.3f}, aim), head + Turn({12.0f, 0.0f}, aim),
                      head + Turn({0.0f, 1.3f}, aim)}),
         beak, 0);
    // The beak is not split in two; a dark line from 2 to 10 of its 12 units stands for the gap.
    // It is turned by the same aim, or it would leave the beak.
    if (p.open)
        Fill(f, pen.Capsule(head + Turn({2.0f, 0.0f}, aim), head + Turn({10.0f, 0.0f}, aim), 0.3f),
             palette::Night);
    // Comes after the beak so that the round head covers its root.
    Part(f, pen.Circle(head.x, head.y, 2.6f), plume, 1);
    Part(f,
         pen.Polygon({head + Point{-1.0f, -2.0f}, head + Point{-9.0f, -4.0f - (p.frame % 2)},
                      head + Point{-2.0f, 0.0f}}),
         crest, 0);
    Eyes(f, pen, {{head.x + 1.0f, head.y - 0.5f}}, palette::Blood, p.hurt);
    // The folded wing, lifted a little when it lunges.
    Part(f,
         pen.Polygon({{x - 5.0f, 25.0f + y - strike * 3.0f},
                      {x + 6.0f, 24.0f + y},
                      {x + 3.0f, 32.0f + y},
                      {x - 12.0f, 34.0f + y}}),
         wing, 1);
    for (int i = 0; i < 3; ++i)
        Fill(
            f,
            pen.Capsule({x - 8.0f + i * 3.0f, 29.0f + y}, {x - 11.0f + i * 3.0f, 33.0f + y}, 0.35f),
            crest.shadow);
}

void GildedLich(Image& f, const Pen& pen, const Pose& p) {
    static const Ramp robe = MakeRamp(Hex(0x4A2C62)), robeBack = MakeRamp(Hex(0x38224C)),
                      gold = MakeRamp(palette::Gold), bone = MakeRamp(palette::Bone),
                      gem = MakeRamp(palette::Arcane);
    // Unlike in the other painters, y also holds the float: 4 units up, with a swing of 1.2 either
    // way over one walk cycle. The 4 matches the hover passed for this boss in AddBosses, so
    // change both together.
    const float x = 23.0f + Shove(p), y = p.bob + std::sin(p.walk * 6.283f) * 1.2f - 4.0f;
    // Back sleeve.
    Part(f, pen.Capsule({x - 3.0f, 22.0f + y}, {x - 8.0f, 32.0f + y}, 1.8f), robeBack, 1);
    // A floating robe that frays into wisps where legs should be.
    const float fray = (p.frame % 2) * 1.5f;
    // fray is 0 on even frames and 1.5 on odd ones. It lifts the two outer wisps and lowers the
    // one between them, so the torn edge flutters while the rest of the robe keeps its outline.
    Mask body = pen.Polygon({{x - 6.0f, 20.0f + y},
                             {x + 6.0f, 20.0f + y},
                             {x + 8.0f, 36.0f + y},
                             {x + 3.0f, 44.0f + y - fray},
                             {x - 1.0f, 40.0f + y},
                             {x - 5.0f, 46.0f + y + fray},
                             {x - 8.0f, 40.0f + y},
                             {x - 13.0f, 44.0f + y - fray},
                             {x - 9.0f, 34.0f + y}});
    Part(f, body, robe, 3);
    // Gilded hems.
    Fill(f, pen.Capsule({x + 0.5f, 21.0f + y}, {x + 2.0f, 40.0f + y}, 0.7f), palette::Gold);
    Fill(f, pen.Capsule({x - 8.0f, 34.0f + y}, {x + 7.5f, 34.0f + y}, 0.6f), palette::Gold);
    // Painted after the robe and centred on its top edge at 20 + y, which it hides.
    Part(f, pen.Ellipse(x, 20.0f + y, 8.0f, 3.0f), gold, 1);  // a golden mantle
    // Skull: bone, hollow sockets with embers in them, a crown.
    const Point skull{x + 1.0f, 13.0f + y};
    Part(f,
         pen.Ellipse(skull.x, skull.y, 4.4f, 4.6f)
             .Union(pen.Rect(skull.x - 1.0f, skull.y + 2.0f, skull.x + 4.0f, skull.y + 6.0f)),
         bone, 1);
    // The sockets have to be painted before the Eyes call, whose embers sit inside them at skull.x
    // + 1.5 and skull.x + 3.5.
    Fill(f, pen.Rect(skull.x + 0.5f, skull.y - 0.5f, skull.x + 2.5f, skull.y + 1.5f),
         palette::Night);
    Fill(f, pen.Rect(skull.x + 3.0f, skull.y - 0.5f, skull.x + 4.5f, skull.y + 1.5f),
         palette::Night);
    // Teeth.
    Fill(f, pen.Rect(skull.x + 1.0f, skull.y + 4.0f, skull.x + 4.0f, skull.y + 4.8f), bone.line);
    Eyes(f, pen, {{skull.x + 1.5f, skull.y + 0.5f}, {skull.x + 3.5f, skull.y + 0.5f}},
         palette::Ember, p.hurt);
    Part(f,
         pen.Polygon({{skull.x - 4.0f, skull.y - 3.0f},
                      {skull.x - 4.0f, skull.y - 8.0f},
                      {skull.x - 1.5f, skull.y - 5.5f},
                      {skull.x + 0.5f, skull.y - 9.0f},
                      {skull.x + 2.5f, skull.y - 5.5f},
                      {skull.x + 5.0f, skull.y - 8.0f},
                      {skull.x + 4.5f, skull.y - 3.0f}}),
         gold, 1);
    Fill(f, pen.Dot(skull.x + 0.5f, skull.y - 6.0f), palette::Blood);
    // The staff of office, its gem flaring on the blow.
    const Grip grip = Swing(p, {x + 8.0f, 30.0f + y}, -80.0f, {x + 3.0f, 22.0f + y}, -115.0f,
                            {x + 13.0f, 25.0f + y}, -20.0f);
    const Point top = grip.hand + Direction(grip.angle) * 14.0f;
    Part(f, pen.Capsule(grip.hand - Direction(grip.angle) * 9.0f, top, 0.9f), gold, 0);
    // The flare depends on p.open, not on p.reach, so it does not have to start and end with the
    // struck grip that Swing chooses.
    Glow(f, pen.Place(top), p.open ? 12.0f : 7.0f, WithAlpha(palette::Arcane, 200), 0.8f);
    // The corners are offsets from the staff's top that ignore the grip's angle, so the gem stays
    // upright while the staff tilts.
    Part(f,
         pen.Polygon({top + Point{0.0f, -4.0f}, top + Point{2.8f, 0.0f}, top + Point{0.0f, 4.0f},
                      top + Point{-2.8f, 0.0f}}),
         gem, 1);
    Part(f, pen.Capsule({x + 4.0f, 22.0f + y}, grip.hand, 1.9f, 1.6f), robe, 1);
    Part(f, pen.Circle(grip.hand.x, grip.hand.y, 1.5f), bone, 0);
}

}  // namespace

// Appends one sheet per boss and leaves those already in the vector alone. The painter is handed
// over as a function, and CreatureSheet gets the measurements beside it.
void AddBosses(std::vector<Sheet>& sheets) {
    // Fills in the size and ground that the bosses share. The values go into Anatomy by position,
    // so swapping two float fields there would still compile and quietly mix up the numbers.
    auto boss = [](float width, float height, bool rolls, float hover, Point strike, Rgba impact) {
        return Anatomy{kSize, kGround, width, height, rolls, hover, strike, impact};
    };
    sheets.push_back(CreatureSheet("ember_warden", boss(18, 40, false, 0, {44, 30}, palette::Ember),
                                   EmberWarden));
    // The strike point is a literal and does not follow the painter. Here (42, 22) lies close to
    // the struck staff, which runs from a hand at (35, 24) to an orb near (48.8, 21.6) before
    // shove and bob. Check it whenever a struck grip changes.
    sheets.push_back(
        CreatureSheet("mire_queen", boss(24, 42, false, 0, {42, 22}, palette::Venom), MireQueen));
    sheets.push_back(CreatureSheet(
        "ash_colossus", boss(30, 36, false, 0, {49, 30}, palette::EmberGold), AshColossus));
    sheets.push_back(
        CreatureSheet("night_heron", boss(30, 40, false, 0, {50, 23}, palette::Frost), NightHeron));
    sheets.push_back(CreatureSheet("gilded_lich", boss(22, 42, false, 4, {42, 18}, palette::Arcane),
                                   GildedLich));
}

}  // namespace emberpath::art
