#include "scenes/hero.hpp"

#include "engine/physics2d.hpp"
#include "engine/render.hpp"
#include "game/core/CallPlayerAttacksEnemy.hpp"
#include "game/core/CombatTrigger.hpp"
#include "game/core/PlayerAnimatorController.hpp"
#include "game/upgrades/ActiveRelics.hpp"
#include "scenes/controllers.hpp"
#include "scenes/creature_sounds.hpp"
#include "scenes/palette.hpp"
#include "scenes/physics_layers.hpp"
#include "scenes/sorting.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

PlayerBehavior& BuildHero(World& world, GameObject& parent, const GameData& data) {
    const HeroData& tuning = data.hero;
    GameObject& object = world.CreateObject("Hero", &parent);
    object.tag = "Player";
    object.transform.localPosition = {tuning.x, tuning.y, 0.0f};

    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = Sprite{"hero", 0};
    renderer.sortingOrder = sorting::Creatures;
    renderer.material = std::make_shared<Material>("HeroMaterial");
    auto& collider = object.AddComponent<BoxCollider2D>();
    collider.size = {tuning.width, tuning.height};
    collider.offset = {0.0f, tuning.height * 0.5f};
    collider.layer = layers::Hero;

    auto& animator = object.AddComponent<Animator>(HeroController(tuning));
    auto& relay = object.AddComponent<PlayerAnimatorController>();
    AddCreatureSounds(object, animator, "hero");
    auto& strike = object.AddComponent<CallPlayerAttacksEnemy>();
    animator.BindEvent("TakeDamageToEnemy", [ref = Ref<CallPlayerAttacksEnemy>(strike)] {
        if (ref) ref->TakeDamageToEnemy();
    });

    auto& hero = object.AddComponent<PlayerBehavior>();
    object.AddComponent<CombatTrigger>();
    hero.attackDelay = tuning.attackDelay;
    hero.currentStamina = tuning.startStamina;
    hero.staminaUseRate = tuning.staminaUseRate;
    hero.ressurectionDamageBoost = tuning.ressurectionDamageBoost;
    hero.ressurectionDamageBoostTime = tuning.ressurectionDamageBoostTime;
    hero.playerAnimator = &animator;
    hero.animatorController = &relay;
    hero._renderer = &renderer;

    GameObject& effects = world.CreateObject("Effects", &object);
    effects.AddComponent<SpriteRenderer>().sortingOrder = sorting::Effects;
    hero.effectsAnimator = &effects.AddComponent<Animator>(HeroEffectsController());

    GameObject& damagePoint = world.CreateObject("DamagePoint", &object);
    damagePoint.transform.localPosition = {0.0f, tuning.height + 0.6f, 0.0f};
    hero.dmgPosition = &damagePoint;
    return hero;
}

namespace {

Image& MakeBar(World& world, const std::string& name, GameObject& parent, const Layout& layout, Color fill) {
    MakeImage(world, name + "Back", parent, layout, palette::Shade).raycastTarget = false;
    Image& bar = MakeImage(world, name, parent, layout, fill);
    bar.fillMethod = FillMethod::Horizontal;
    bar.raycastTarget = false;
    return bar;
}

void BuildRelicWindow(World& world, GameObject& canvas, PlayerBehavior& hero, const GameData& data) {
    GameObject& window = MakeFullRect(world, "RelicWindow", canvas);
    window.AddComponent<Image>().color = palette::Shade;
    auto& animator = window.AddComponent<Animator>(PopupController());
    animator.updateMode = AnimatorUpdateMode::Unscaled;  // it plays while the game is paused
    GameObject& card = MakeRect(world, "Card", window, {{0.5f, 0.5f}, {}, {860, 900}});
    card.AddComponent<Image>().color = palette::Dusk;
    Image& icon = MakeImage(world, "RelicImage", card, {{0.5f, 0.7f}, {}, {260, 260}}, Color::white);
    Text& description = MakeLabel(world, "RelicDescription", card, {{0.5f, 0.4f}, {}, {760, 260}}, "", 46, palette::Ash);
    MakeButton(world, "CloseButton", card, {{0.5f, 0.13f}, {}, {440, 140}}, data.texts.relicClose,
               [ref = Ref<GameObject>(window)] {
                   if (!ref) return;
                   ref->SetActive(false);
                   ref->world().time.timeScale = 1.0f;
               });
    window.SetActive(false);
    hero.obtainedRelicAnimator = &animator;
    hero.relicImage = &icon;
    hero.relicDescription = &description;
}

void BuildRelicRow(World& world, GameObject& hud, PlayerBehavior& hero) {
    GameObject& row = MakeRect(world, "RelicRow", hud, {{0.0f, 1.0f}, {300, -270}, {500, 90}});
    auto& relics = row.AddComponent<ActiveRelics>();
    const struct {
        RelicType type;
        const char* sprite;
    } icons[] = {{RelicType::Endurance, "relic_endurance"},
                 {RelicType::Vampire, "relic_vampire"},
                 {RelicType::Power, "relic_power"},
                 {RelicType::Protection, "relic_protection"},
                 {RelicType::Necklace, "relic_necklace"}};
    float x = -200.0f;
    for (const auto& entry : icons) {
        GameObject& icon = MakeRect(world, std::string(Name(entry.type)) + "Icon", row, {{0.5f, 0.5f}, {x, 0}, {80, 80}});
        icon.AddComponent<Image>().sprite = Sprite{entry.sprite, std::nullopt};
        auto& ui = icon.AddComponent<RelicTypeUI>();
        ui.relicType = entry.type;
        icon.SetActive(false);
        relics.relicImages.push_back(&ui);
        x += 100.0f;
    }
    hero.activeRelics = &relics;
}

}  // namespace

void BuildHeroDisplay(World& world, GameObject& hud, GameObject& canvas, PlayerBehavior& hero, const GameData& data) {
    GameObject& stats = MakeRect(world, "HeroStats", hud, {{0.5f, 0.0f}, {0, 260}, {1000, 360}});
    hero.healthFilledBar = &MakeBar(world, "HealthBar", stats, {{0.5f, 1.0f}, {0, -50}, {900, 56}},
                                    Color::FromBytes(206, 52, 52));
    hero.currentHealthText = &MakeLabel(world, "HealthText", stats, {{0.5f, 1.0f}, {-120, -50}, {220, 56}}, "0", 40,
                                        palette::Ash, TextAlignment::Right);
    MakeLabel(world, "HealthSlash", stats, {{0.5f, 1.0f}, {0, -50}, {40, 56}}, "/", 40, palette::Ash);
    hero.maxHealthText = &MakeLabel(world, "MaxHealthText", stats, {{0.5f, 1.0f}, {120, -50}, {220, 56}}, "0", 40,
                                    palette::Ash, TextAlignment::Left);
    hero.staminaFilledBar = &MakeBar(world, "StaminaBar", stats, {{0.5f, 1.0f}, {0, -120}, {900, 36}},
                                     Color::FromBytes(236, 196, 64));
    Text& damage = MakeLabel(world, "DamageText", stats, {{0.25f, 0.0f}, {0, 150}, {300, 70}}, "0", 48, palette::Ember);
    damage.gameObject().AddComponent<Animator>(PulseController({"OnDamageIncreased"}));
    hero.damageText = &damage;
    hero.increasedDamageAnimator = damage.gameObject().GetComponent<Animator>();
    hero.armorText = &MakeLabel(world, "ArmorText", stats, {{0.75f, 0.0f}, {0, 150}, {300, 70}}, "0", 48, palette::Ash);
    MakeLabel(world, "DamageCaption", stats, {{0.25f, 0.0f}, {0, 90}, {300, 50}}, "damage", 32, palette::Ash);
    MakeLabel(world, "ArmorCaption", stats, {{0.75f, 0.0f}, {0, 90}, {300, 50}}, "armor", 32, palette::Ash);

    Text& boost = MakeLabel(world, "BoostText", hud, {{0.5f, 0.62f}, {}, {900, 160}}, "", 54, palette::Ember);
    hero.ressurectBoostText = &boost;
    hero.ressurectTextAnimator = &boost.gameObject().AddComponent<Animator>(PulseController({"OnRessurected"}));
    hero.ressurectionTimerText = &MakeLabel(world, "BoostTimer", hud, {{0.5f, 0.55f}, {}, {300, 100}}, "", 72, palette::Ember);

    BuildRelicRow(world, hud, hero);
    BuildRelicWindow(world, canvas, hero, data);
}

}  // namespace emberpath::scenes
