#pragma once
#include "engine/component.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"
#include "scenes/game_data.hpp"

// How a landed blow reads on screen: the struck one's picture flashes white and is knocked back,
// sparks burst at the point of contact, a boss's strike or a doubled hit shakes the view, and a
// doubled hit's number stands out. All of it moves pictures and the drawn view only: the objects
// the rules and the physics read stay where they are, and every random draw comes from the
// presentation stream.

namespace emberpath {
class CallEnemyAttacksPlayer;
class CallPlayerAttacksEnemy;
class EnemyBehavior;
}  // namespace emberpath

namespace emberpath::scenes {

// On a creature: its picture's flinch when a blow lands on it, pushed back with a white flash
// over it that fades.
class StruckPicture : public ember::Component {
    EMBER_COMPONENT(StruckPicture)
public:
    ember::Ref<ember::SpriteRenderer> picture;
    // On a child: the picture's own frames in flat white, drawn over it while it flashes.
    ember::Ref<ember::SpriteRenderer> flash;
    float height = 1.6f;  // the creature's, in world units before its object's scale
    float away = 1.0f;    // the side a blow pushes it to: +1 right (an enemy), -1 left (the hero)
    FeelData feel;

    void Strike();
    bool Flashing() const { return _since >= 0.0f && _since < feel.flashSeconds; }
    // The creature's height as drawn, and where a blow meets its front.
    float DrawnHeight() const;
    ember::Vec3 ContactPoint() const;

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnFrame(float delta) override;
    void OnDisable() override;

private:
    void Pose();

    float _since = -1.0f;  // seconds since the last blow landed; negative: at rest
};

// Gives a creature its flinch and the child that draws its flash, from "SPRITE_flash".
StruckPicture& AddStruckPicture(ember::GameObject& creature, ember::SpriteRenderer& picture,
                                float height, float away, const FeelData& feel);

// On the main camera: shakes the drawn view for a moment, the stronger shake winning.
class CameraShake : public ember::Component {
    EMBER_COMPONENT(CameraShake)
public:
    float seconds = 0.3f;

    void Shake(float strength);
    bool Shaking() const { return _left > 0.0f; }

    void Describe(ember::Inspector& inspector) override;

protected:
    // Real time, so that a shake still ends when a window pauses the game.
    void OnAnimate(float delta, float unscaledDelta) override;
    void OnDisable() override;

private:
    float _strength = 0.0f, _left = 0.0f;
};

// On the damage popup: lets the blow that raised it find it and style it.
class DamageNumber : public ember::Component {
    EMBER_COMPONENT(DamageNumber)
public:
    // The popup created last in this thread's world.
    static thread_local ember::Ref<DamageNumber> newest;
    bool doubled = false;

    void ShowDoubled(const FeelData& feel);

protected:
    void OnCreate() override;
};

// A burst of sparks at a point of the play plane, gone after the feel's spark seconds.
void SpawnSparks(ember::World& world, ember::Vec3 at, float scale, const FeelData& feel);

// The rules' blow, then how it looks. A hero's blow that the necklace doubled is told by the
// health it took: more than the hero's damage past the armor.
void LandHeroBlow(CallPlayerAttacksEnemy& strike);
void LandEnemyBlow(CallEnemyAttacksPlayer& strike, EnemyBehavior& striker);

}  // namespace emberpath::scenes
