#include "scenes/enemy_templates.hpp"

#include <stdexcept>

#include "engine/physics2d.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/core/CallEnemyAttacksPlayer.hpp"
#include "game/core/EnemyAnimatorController.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/enemies/BleedingEffect.hpp"
#include "game/enemies/BurningEffect.hpp"
#include "game/enemies/FreezeEffect.hpp"
#include "game/enemies/PoisonEffect.hpp"
#include "game/enemies/StunEffect.hpp"
#include "game/upgrades/RelicsManager.hpp"
#include "scenes/blow_feel.hpp"
#include "scenes/controllers.hpp"
#include "scenes/creature_sounds.hpp"
#include "scenes/physics_layers.hpp"
#include "scenes/sorting.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

template <class Effect>
Effect& AddEffect(GameObject& boss, int chance, Color tint) {
    auto& effect = boss.AddComponent<Effect>();
    effect.activationChance = chance;
    effect._effectColor = tint;
    return effect;
}

// The stun a burn or a freeze tries: started over the main debuff, it leaves the hero in the main
// debuff's tint, so that the burn or the frost still shows through the stun and after it.
StunEffect& AddLinkedStun(GameObject& boss, const EffectData& data) {
    auto& stun = AddEffect<StunEffect>(boss, data.linkedChance, data.linkedColor);
    stun._mainEffectColor = data.color;
    return stun;
}

// The boss's debuff, with the one it tries in turn where its kind has a link.
FightingEffectBase& AddDebuff(GameObject& boss, const EffectData& data) {
    const int chance = data.activationChance;
    switch (data.kind) {
        case DebuffKind::Stun: {
            auto& stun = AddEffect<StunEffect>(boss, chance, data.color);
            stun._mainEffectColor = data.color;  // no burn or freeze comes with this boss
            return stun;
        }
        case DebuffKind::Bleeding: return AddEffect<BleedingEffect>(boss, chance, data.color);
        case DebuffKind::Burning: {
            auto& burn = AddEffect<BurningEffect>(boss, chance, data.color);
            burn.stunEffect = &AddLinkedStun(boss, data);
            return burn;
        }
        case DebuffKind::Poison: {
            auto& poison = AddEffect<PoisonEffect>(boss, chance, data.color);
            // The bleeding is a component of its own with the linked chance and colour; the poison
            // only holds a pointer to it.
            poison.bleedingEffect = &AddEffect<BleedingEffect>(boss, data.linkedChance, data.linkedColor);
            return poison;
        }
        case DebuffKind::Freeze: {
            auto& freeze = AddEffect<FreezeEffect>(boss, chance, data.color);
            freeze.stunEffect = &AddLinkedStun(boss, data);
            return freeze;
        }
    }
    // Every case above returns, so this is reached only by a value outside the enumerators listed.
    throw std::logic_error("unknown debuff kind");
}

void Fill(GameObject& root, const EnemyData& data, const FeelData& feel) {
    World& world = root.world();
    const bool boss = data.type == EnemyType::Boss;
    const float size = boss ? 2.6f : 1.6f;
    // Where the head is drawn: the mobs are drawn larger than their boxes are tall (the art's
    // mobs, at 12 pixels a unit, reach 2.5 units), the bar and the numbers float above that.
    const float drawnHeight = boss ? 2.6f : 2.3f;

    auto& renderer = root.AddComponent<SpriteRenderer>();
    renderer.sprite = Sprite{data.sprite, 0};
    renderer.sortingOrder = sorting::Creatures;
    auto& collider = root.AddComponent<BoxCollider2D>();
    collider.size = {data.contactWidth, size};
    collider.offset = {-data.standOff, size * 0.5f};
    collider.layer = layers::Enemy;

    auto& animator = root.AddComponent<Animator>(EnemyController(data.attack, data.motion));
    root.AddComponent<EnemyAnimatorController>();
    AddCreatureSounds(root, animator, data.sprite);
    auto& strike = root.AddComponent<CallEnemyAttacksPlayer>();
    auto& enemy = root.AddComponent<EnemyBehavior>();
    animator.BindEvent("TakeDamageToPlayer", [ref = Ref<CallEnemyAttacksPlayer>(strike), striker = Ref<EnemyBehavior>(enemy)] {
        if (ref && striker) LandEnemyBlow(*ref, *striker);
    });
    AddStruckPicture(root, renderer, size, 1.0f, feel);  // the hero strikes from the left

    enemy.currentHealth = data.health;
    enemy.armor = data.armor;
    enemy.damage = data.damage;
    enemy.attackDelay = data.attackDelay;
    enemy.moveSpeed = data.moveSpeed;
    enemy.enemyType = data.type;
    enemy.magicStoneReward = data.magicStoneReward;
    enemy.magicStoneChance = data.magicStoneChance;
    enemy.animController = &animator;

    // The bar floats over the enemy's head on a small canvas of its own in the play plane, drawn
    // over the creatures and steady while the body lunges and flinches.
    GameObject& bar = world.CreateObject("HealthBar", &root);
    bar.transform.localPosition = {0.0f, drawnHeight + 0.35f, 0.0f};
    auto& canvas = bar.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    canvas.sortingOrder = sorting::WorldInterface;
    canvas.referenceWidth = boss ? 160.0f : 120.0f;
    canvas.referenceHeight = 36.0f;
    Image& fill = MakeBar(world, "Fill", bar, {{0.5f, 0.5f}, {}, {canvas.referenceWidth, canvas.referenceHeight}},
                          "bar_fill_enemy");
    enemy.healthFilledBar = &fill;
    enemy.healthBarGO = &bar;

    GameObject& damagePoint = world.CreateObject("DamagePoint", &root);
    damagePoint.transform.localPosition = {0.4f, drawnHeight + 0.8f, 0.0f};  // apart from the hero's numbers
    enemy.dmgPosition = &damagePoint;

    GameObject& effects = world.CreateObject("Effects", &root);
    enemy.effectAnimator = &effects.AddComponent<Animator>(PulseController({"OnDamageDoubled"}));

    if (boss) {
        auto& relics = root.AddComponent<RelicsManager>();
        relics.relicType = data.relic;
        relics.relicIcon = Sprite{data.relicIcon, std::nullopt};
        relics.relicDescription = data.relicDescription;
        enemy.relicsManager = &relics;
        enemy.fightingEffect = &AddDebuff(root, *data.effect);
    }
}

}  // namespace

std::shared_ptr<const Template> EnemyTemplate(const EnemyData& enemy, const FeelData& feel) {
    return std::make_shared<Template>(
        Template{enemy.name, "Enemy", [enemy, feel](GameObject& root) { Fill(root, enemy, feel); }});
}

}  // namespace emberpath::scenes
