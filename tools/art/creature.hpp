#pragma once
#include <functional>
#include <vector>

#include "tools/art/geometry.hpp"
#include "tools/art/sheet.hpp"

namespace emberpath::art {

// One moment of a creature, as its drawing reads it. Creatures are drawn facing right in their own
// frame and mirrored onto the picture, so that they face the hero on the left while the light
// still falls from the upper left.
struct Pose {
    int frame = 0;
    float walk = 0.0f;   // walk phase, 0 to 1
    float bob = 0.0f;    // body rise, pixels (negative is up)
    float reach = 0.0f;  // -1 wound up, 1 the blow at full stretch
    bool open = false;   // mouth or claws open: the attack
    bool hurt = false;   // eyes shut, flinching
};

// How far the body moves forward: 3 pixels at the blow, back 3 wound up, and back `flinch` when
// hurt.
inline float Lunge(const Pose& pose, float flinch) {
    return pose.reach * 3.0f - (pose.hurt ? flinch : 0.0f);
}

// How a creature falls: toppling on its side (a standing figure), rolling onto its back (a
// crawler), and how high it floats above the ground while alive.
struct Anatomy {
    int size = 32;         // square frame, pixels
    float ground = 31.0f;  // the row its feet stand on
    float width = 20.0f;   // body extent, for the fall
    float height = 18.0f;
    bool rollsOver = false;
    float hover = 0.0f;
    Point strike{};  // where the blow lands, in its own frame (facing right)
    Rgba impact{};   // colour of the blow's flash
};

using DrawCreature = std::function<void(Image&, const Pen&, const Pose&)>;

// The eleven frames: 0-3 walk, 4-6 attack (5 the blow), 7 hit, 8-10 death, ending fallen and faded.
Sheet CreatureSheet(const std::string& name, const Anatomy& body, const DrawCreature& draw);

// A leg that steps through the walk: from `hip`, its foot sweeping `stride` pixels and lifting
// `lift` while it swings forward; `phase` offsets it in the cycle.
Point StepFoot(Point hip, float ground, float walk, float phase, float stride, float lift);

// Two dots of light for eyes, or shut lines when hurt.
void Eyes(Image& frame, const Pen& pen, const std::vector<Point>& at, Rgba colour, bool shut);

}  // namespace emberpath::art
