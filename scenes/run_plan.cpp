/*
 * Builds the stage banner and the objects that run a stage: the spawner, the plan, its patterns
 * and the merchant's template. The banner comes first, because the plan is handed its animator.
 * The banner's clip raises two named events, which are bound here to a sound and to a relay
 * component. Everything else is copied from the game data into component fields, with the enemy
 * pools turned into templates.
 */
#include "engine/audio.hpp"
#include "engine/physics2d.hpp"
#include "engine/render.hpp"
#include "game/enemies/LevelStage.hpp"
#include "game/enemies/MobSpawner.hpp"
#include "game/enemies/SafeZoneNPC.hpp"
#include "game/enemies/StagePattern.hpp"
#include "game/ui/LevelStageAnimController.hpp"
#include "game/ui/SFXAnimationEventClipUI.hpp"
#include "scenes/controllers.hpp"
#include "scenes/enemy_templates.hpp"
#include "scenes/palette.hpp"
#include "scenes/physics_layers.hpp"
#include "scenes/sorting.hpp"
#include "scenes/run_parts.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

// The lambda captures the stage data and the bob by value, so the template can build merchants
// after the GameData it came from is gone.
std::shared_ptr<const Template> MerchantTemplate(const StagesData& stages, float bob) {
    return std::make_shared<Template>(Template{"Merchant", "SafeZoneNPC", [stages, bob](GameObject& root) {
        auto& renderer = root.AddComponent<SpriteRenderer>();
        renderer.sprite = Sprite{stages.merchantSprite, 0};
        renderer.sortingOrder = sorting::Creatures;
        root.AddComponent<Animator>(MerchantController(stages.merchantIdleFps, bob));
        auto& collider = root.AddComponent<BoxCollider2D>();
        collider.size = {stages.merchantContactWidth, 2.0f};
        // The offset is half the collider's height of 2, which raises it from the merchant's
        // origin instead of centring it there.
        collider.offset = {0.0f, 1.0f};
        collider.layer = layers::Merchant;
        root.AddComponent<SafeZoneNPC>().moveSpeed = stages.merchantSpeed;
    }});
}

// Fades and swells in over 0.3 s, holds full alpha until 1.9 s and is clear again at 2.4 s. The
// sound event comes at the very start; the stage text event waits until 0.5 s, when the banner is
// fully opaque. Both event names must match the BindEvent calls in BuildStageBanner.
std::shared_ptr<AnimationClip> BannerClip() {
    auto clip = std::make_shared<AnimationClip>("StageCompleted", 2.4f);
    clip->Key(AnimatedProperty::Alpha, 0.0f, 0.0f)
        .Key(AnimatedProperty::Alpha, 0.3f, 1.0f)
        .Key(AnimatedProperty::Alpha, 1.9f, 1.0f)
        .Key(AnimatedProperty::Alpha, 2.4f, 0.0f)
        .Key(AnimatedProperty::Scale, 0.0f, 0.7f)
        .Key(AnimatedProperty::Scale, 0.3f, 1.0f)
        .Event(0.0f, "PlayClip")
        .Event(0.5f, "SendUpdateCurrentStageText");
    return clip;
}

}  // namespace

Animator& BuildStageBanner(World& world, GameObject& canvas, const GameData& data) {
    // Room under "Stage cleared!" for the line that names the next land.
    GameObject& object = MakePicture(world, "StageBanner", canvas, {{0.5f, 0.6f}, {}, {960, 270}}, "banner").gameObject();
    MakeLabel(world, "Label", object, {{0.5f, 0.5f}, {0, 30}, {820, 110}}, data.texts.stageCleared, font::Heading,
              palette::Ash)
        .bold = true;
    // The default state holds alpha at 0, so the banner is in the scene from the start yet unseen
    // until it is triggered.
    auto hidden = std::make_shared<AnimationClip>("Hidden", 0.1f, true);
    hidden->Key(AnimatedProperty::Alpha, 0.0f, 0.0f);
    // The "StageCompleted" trigger leads to "Shown" from any state, and exit time 1.0 returns to
    // "Hidden" once the 2.4 s clip has played through.
    auto& animator = object.AddComponent<Animator>(AnimatorControllerBuilder()
                                                       .Trigger("StageCompleted")
                                                       .State("Hidden", hidden)
                                                       .State("Shown", BannerClip())
                                                       .DefaultState("Hidden")
                                                       .FromAnyState("Shown").WhenTrigger("StageCompleted")
                                                       .Transition("Shown", "Hidden").ExitTime(1.0f)
                                                       .Build());
    auto& relay = object.AddComponent<LevelStageAnimController>();
    auto& source = object.AddComponent<AudioSource>();
    source.clip = std::make_shared<AudioClip>(AudioClip{"stage_cleared", 1.2f});
    source.outputGroup = "Effects";
    auto& sound = object.AddComponent<SFXAnimationEventClipUI>();
    // The handlers hold a Ref and test it, so an event that arrives after the component is gone
    // does nothing.
    animator.BindEvent("SendUpdateCurrentStageText", [ref = Ref<LevelStageAnimController>(relay)] {
        if (ref) ref->SendUpdateCurrentStageText();
    });
    animator.BindEvent("PlayClip", [ref = Ref<SFXAnimationEventClipUI>(sound)] {
        if (ref) ref->PlayClip();
    });
    return animator;
}

LevelStage& BuildRunPlan(World& world, GameObject& stage, Animator& banner, const GameData& data) {
    GameObject& spawnerObject = world.CreateObject("MobSpawner", &stage);
    // The spawn point lies 0.8 units above the ground line.
    spawnerObject.transform.localPosition = {data.world.spawnX, data.world.groundY + 0.8f, 0.0f};
    auto& spawner = spawnerObject.AddComponent<MobSpawner>();
    spawner.spawnDelay = data.stages.spawnDelay;
    spawner.hpAndArmorUpgradeCoef = data.stages.hpAndArmorUpgradeCoef;
    spawner.damageUpgradeCoef = data.stages.damageUpgradeCoef;
    spawner.rewardUpgradeCoef = data.stages.rewardUpgradeCoef;

    GameObject& planObject = world.CreateObject("LevelStage", &stage);
    auto& plan = planObject.AddComponent<LevelStage>();
    plan.safeZoneNPC = MerchantTemplate(data.stages, data.world.feel.merchantBob);
    plan.enemySpawner = &spawner;
    plan.stageUIAnimator = &banner;
    // Patterns keep the order of the data, each on a child object bearing its name. A pool name
    // listed twice is added twice. FindEnemy's result is dereferenced directly, so every pool name
    // must exist in the enemy data.
    for (const PatternData& pattern : data.stages.patterns) {
        auto& component = world.CreateObject(pattern.name, &planObject).AddComponent<StagePattern>();
        for (const std::string& name : pattern.pool) component.enemiesPool.push_back(EnemyTemplate(*data.FindEnemy(name), data.world.feel));
        plan.patterns.push_back(&component);
    }
    return plan;
}

}  // namespace emberpath::scenes
