#include "scenes/blow_feel.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animator.hpp"
#include "engine/world.hpp"
#include "game/core/CallEnemyAttacksPlayer.hpp"
#include "game/core/CallPlayerAttacksEnemy.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "scenes/sorting.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

constexpr int kSparkFrames = 4;          // of "blow_sparks"
constexpr float kContactHeight = 0.45f;  // a blow meets the body about its middle

// Thrown back at once, on the frame the blow lands, then easing home.
float KnockBackShare(float t) {
    if (t < 0.0f || t >= 1.0f) return 0.0f;
    return (1.0f - t) * (1.0f - t);
}

std::shared_ptr<const AnimatorController> SparksController(float seconds) {
    auto clip = std::make_shared<AnimationClip>("Sparks", seconds);
    for (int i = 0; i < kSparkFrames; ++i)
        clip->Key(AnimatedProperty::SpriteFrame, seconds * static_cast<float>(i) / kSparkFrames,
                  static_cast<float>(i));
    return AnimatorControllerBuilder().State("Burst", clip).Build();
}

StruckPicture* PictureOf(const Component& creature) {
    return creature.gameObject().GetComponent<StruckPicture>();
}

void ShakeView(World& world, float strength) {
    if (strength <= 0.0f) return;
    if (Camera* camera = Camera::Main(world))
        if (auto* shake = camera->gameObject().GetComponent<CameraShake>()) shake->Shake(strength);
}

}  // namespace

void StruckPicture::Strike() {
    _since = 0.0f;
    Pose();
}

float StruckPicture::DrawnHeight() const { return height * std::abs(transform().lossyScale().y); }

Vec3 StruckPicture::ContactPoint() const {
    Vec3 at = transform().position();
    at.x -= away * DrawnHeight() * 0.15f;  // toward its front, where the one who struck reaches
    at.y += DrawnHeight() * kContactHeight;
    return at;
}

void StruckPicture::OnFrame(float delta) {
    if (_since < 0.0f) return;
    _since += delta;
    if (_since >= std::max(feel.flashSeconds, feel.knockBackSeconds)) _since = -1.0f;
    Pose();
}

void StruckPicture::OnDisable() {
    _since = -1.0f;
    Pose();
}

void StruckPicture::Pose() {
    SpriteRenderer* renderer = picture.Get();
    if (!renderer) return;
    const float t =
        feel.knockBackSeconds > 0.0f && _since >= 0.0f ? _since / feel.knockBackSeconds : 1.0f;
    renderer->drawOffset = {away * feel.knockBack * DrawnHeight() * KnockBackShare(t), 0.0f};
    if (SpriteRenderer* white = flash.Get()) {
        if (white->enabled() != Flashing()) white->SetEnabled(Flashing());
        white->drawOffset = renderer->drawOffset;
        white->flipX = renderer->flipX;
        white->color.a = Flashing() ? feel.flashAlpha * (1.0f - _since / feel.flashSeconds) : 0.0f;
    }
}

StruckPicture& AddStruckPicture(GameObject& creature, SpriteRenderer& picture, float height,
                                float away, const FeelData& feel) {
    GameObject& child = creature.world().CreateObject("Flash", &creature);
    auto& white = child.AddComponent<SpriteRenderer>();
    white.sprite = Sprite{picture.sprite.name + "_flash", 0};
    white.sortingOrder = picture.sortingOrder;  // and after it in the tree: over it
    white.SetEnabled(false);
    auto& struck = creature.AddComponent<StruckPicture>();
    struck.picture = &picture;
    struck.flash = &white;
    struck.height = height;
    struck.away = away;
    struck.feel = feel;
    return struck;
}

void StruckPicture::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("height", height);
    inspector.Field("flashing", Flashing());
}

// ---------------------------------------------------------------------------------------------

void CameraShake::Shake(float strength) {
    if (seconds <= 0.0f) return;  // shakes switched off
    if (_left > 0.0f && _strength * _left / seconds >= strength) return;
    _strength = strength;
    _left = seconds;
}

void CameraShake::OnAnimate(float, float unscaledDelta) {
    Camera* camera = gameObject().GetComponent<Camera>();
    if (!camera || _left <= 0.0f) return;
    _left = std::max(0.0f, _left - unscaledDelta);
    const float size = seconds > 0.0f ? _strength * _left / seconds : 0.0f;
    Random& random = world().presentationRandom;
    camera->drawnShake =
        size > 0.0f ? Vec2{random.Range(-size, size), random.Range(-size, size)} : Vec2{};
}

void CameraShake::OnDisable() {
    _left = 0.0f;
    if (Camera* camera = gameObject().GetComponent<Camera>()) camera->drawnShake = {};
}

void CameraShake::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("seconds", seconds);
    inspector.Field("shaking", Shaking());
}

// ---------------------------------------------------------------------------------------------

thread_local Ref<DamageNumber> DamageNumber::newest;

void DamageNumber::OnCreate() { newest = this; }

void DamageNumber::ShowDoubled(const FeelData& feel) {
    if (doubled) return;
    doubled = true;
    if (Text* label = gameObject().GetComponentInChildren<Text>()) {
        label->fontSize = static_cast<int>(
            std::lround(static_cast<float>(label->fontSize) * feel.critNumberScale));
        label->color = feel.critNumberColor;
        if (auto* rect = label->gameObject().GetComponent<RectTransform>())
            rect->sizeDelta = {rect->sizeDelta.x * feel.critNumberScale,
                               rect->sizeDelta.y * feel.critNumberScale};
    }
}

// ---------------------------------------------------------------------------------------------

void SpawnSparks(World& world, Vec3 at, float scale, const FeelData& feel) {
    Random& random = world.presentationRandom;
    const float spread = 0.12f * scale;
    at.x += random.Range(-spread, spread);
    at.y += random.Range(-spread, spread);
    GameObject& burst = world.CreateObject("Sparks");
    burst.transform.localPosition = at;
    burst.transform.localScale = {scale, scale};
    auto& renderer = burst.AddComponent<SpriteRenderer>();
    renderer.sprite = Sprite{"blow_sparks", 0};
    renderer.sortingOrder = sorting::Effects;
    renderer.flipX = random.Range(0, 2) == 1;  // the rays never fall twice the same way
    burst.AddComponent<Animator>(SparksController(feel.sparkSeconds));
    world.Destroy(burst, feel.sparkSeconds);
}

void LandHeroBlow(CallPlayerAttacksEnemy& strike) {
    PlayerBehavior* hero = PlayerBehavior::instance.Get();
    EnemyBehavior* enemy = hero ? hero->Enemy.Get() : nullptr;
    const int healthBefore = enemy ? enemy->Health() : 0;
    const int base = enemy ? std::max(0, hero->Damage() - enemy->Armor()) : 0;
    const Ref<DamageNumber> numberBefore = DamageNumber::newest;
    strike.TakeDamageToEnemy();
    if (!enemy) return;  // the fight was over: no blow landed

    StruckPicture* picture = PictureOf(*enemy);
    if (!picture) return;
    const bool doubled = healthBefore - enemy->Health() > base;
    picture->Strike();
    SpawnSparks(enemy->world(), picture->ContactPoint(),
                doubled ? picture->feel.critSparkScale : 1.0f, picture->feel);
    if (!doubled) return;
    ShakeView(enemy->world(), picture->feel.critShake);
    if (DamageNumber* number = DamageNumber::newest.Get();
        number && DamageNumber::newest != numberBefore)
        number->ShowDoubled(picture->feel);
}

void LandEnemyBlow(CallEnemyAttacksPlayer& strike, EnemyBehavior& striker) {
    PlayerBehavior* hero = PlayerBehavior::instance.Get();
    const bool fighting = hero && hero->Enemy.Get() == &striker;
    strike.TakeDamageToPlayer();
    if (!fighting) return;
    StruckPicture* picture = PictureOf(*hero);
    if (!picture) return;
    picture->Strike();
    const bool boss = striker.GetEnemyType() == EnemyType::Boss;
    SpawnSparks(hero->world(), picture->ContactPoint(), boss ? picture->feel.critSparkScale : 1.0f,
                picture->feel);
    if (boss) ShakeView(hero->world(), picture->feel.bossShake);
}

}  // namespace emberpath::scenes
