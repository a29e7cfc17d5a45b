/*
 * Builds the hero's object on the play plane and the hero's share of the screen, and ties the two
 * together through the fields of one PlayerBehavior. BuildHero comes first: it makes the body, its
 * animators and a child overlay for effects, then returns the behaviour. BuildHeroDisplay takes
 * that same behaviour and stores in it the bars, texts, animators and relic row it creates, so the
 * hero has no display to write to until it has run. The debuff row stands apart: its icons go to
 * an ActiveDebuffs component of its own and not to the hero.
 */
#include "scenes/hero.hpp"

#include "engine/audio.hpp"
#include "engine/physics2d.hpp"
#include "engine/render.hpp"
#include "engine/ui_animation.hpp"
#include "game/core/CallPlayerAttacksEnemy.hpp"
#include "game/core/CombatTrigger.hpp"
#include "game/core/PlayerAnimatorController.hpp"
#include "game/enemies/ActiveDebuffs.hpp"
#include "game/upgrades/ActiveRelics.hpp"
#include "scenes/blow_feel.hpp"
#include "scenes/controllers.hpp"
#include "scenes/creature_sounds.hpp"
#include "scenes/palette.hpp"
#include "scenes/physics_layers.hpp"
#include "scenes/sorting.hpp"
#include "scenes/run_dust.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

// Each debuff sounds as its effect starts over the hero, and so does a block.
void AddEffectSounds(World& world, GameObject& effects, Animator& animator) {
    for (const HeroEffect& effect : HeroEffects()) {
        // An effect with a null sound stays silent: it gets no source and no binding.
        if (!effect.sound) continue;
        auto& source = world.CreateObject(std::string(effect.trigger) + "Sound", &effects).AddComponent<AudioSource>();
        source.clip = std::make_shared<AudioClip>(AudioClip{effect.sound, 0.5f});
        source.outputGroup = "Effects";
        // The trigger's name serves as the event's name too, so the effect's clip has to raise an
        // event spelled exactly like its trigger. The Ref lets an event that comes after the
        // source is gone pass without a call.
        animator.BindEvent(effect.trigger, [ref = Ref<AudioSource>(source)] {
            if (ref) ref->Play();
        });
    }
}

}  // namespace

PlayerBehavior& BuildHero(World& world, GameObject& parent, const GameData& data) {
    const HeroData& tuning = data.hero;
    GameObject& object = world.CreateObject("Hero", &parent);
    object.tag = "Player";
    object.transform.localPosition = {tuning.x, tuning.y, 0.0f};

    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = Sprite{"hero", 0};
    renderer.sortingOrder = sorting::Hero;
    renderer.material = std::make_shared<Material>("HeroMaterial");
    auto& collider = object.AddComponent<BoxCollider2D>();
    collider.size = {tuning.width, tuning.height};
    // The box is raised by half its height so that it stands on the object's origin, at the feet.
    // A height of 2 gives an offset of 1, and the box covers 0 to 2.
    collider.offset = {0.0f, tuning.height * 0.5f};
    collider.layer = layers::Hero;

    auto& animator = object.AddComponent<Animator>(HeroController(tuning));
    auto& relay = object.AddComponent<PlayerAnimatorController>();
    AddCreatureSounds(object, animator, "hero");
    auto& strike = object.AddComponent<CallPlayerAttacksEnemy>();
    // The blow lands when the attack clip raises this event, not when the attack starts, so moving
    // the event within the clip moves the moment of damage.
    animator.BindEvent("TakeDamageToEnemy", [ref = Ref<CallPlayerAttacksEnemy>(strike)] {
        if (ref) LandHeroBlow(*ref);
    });

    // The component exists before its fields are filled in further down, so its constructor cannot
    // count on the tuning values or on the animators.
    auto& hero = object.AddComponent<PlayerBehavior>();
    object.AddComponent<CombatTrigger>();
    AddStruckPicture(object, renderer, tuning.height, -1.0f, data.world.feel);  // enemies strike from the right
    auto& dust = object.AddComponent<RunDust>();
    dust.animator = &animator;
    dust.height = tuning.height;
    dust.groundSpeed = data.world.groundSpeed();
    dust.feel = data.world.feel;
    hero.attackDelay = tuning.attackDelay;
    // The starting stamina goes straight into the current value. Health, damage and armor get no
    // values here.
    hero.currentStamina = tuning.startStamina;
    hero.staminaUseRate = tuning.staminaUseRate;
    hero.ressurectionDamageBoost = tuning.ressurectionDamageBoost;
    hero.ressurectionDamageBoostTime = tuning.ressurectionDamageBoostTime;
    hero.playerAnimator = &animator;
    hero.animatorController = &relay;
    hero._renderer = &renderer;

    // The overlay is a child with its own renderer and animator, so it follows the hero and can
    // play an effect while the body goes on with its own animation.
    GameObject& effects = world.CreateObject("Effects", &object);
    auto& overlay = effects.AddComponent<SpriteRenderer>();
    overlay.sprite = Sprite{"hero_effects", std::nullopt};
    overlay.sortingOrder = sorting::Effects;
    auto& effectsAnimator = effects.AddComponent<Animator>(HeroEffectsController());
    hero.effectsAnimator = &effectsAnimator;
    AddEffectSounds(world, effects, effectsAnimator);

    GameObject& damagePoint = world.CreateObject("DamagePoint", &object);
    // A little behind the hero, so that its numbers and the enemy's stand apart.
    damagePoint.transform.localPosition = {-0.4f, tuning.height + 0.6f, 0.0f};
    // The point is a child of the hero and moves with it, 0.6 units above the top of the collider:
    // a height of 2 puts it at 2.6 over the feet.
    hero.dmgPosition = &damagePoint;
    return hero;
}

namespace {

// Prepares the window but never opens it. The picture and the description start as blanks, and the
// hero receives both, with the window's animator, to fill and play later.
void BuildRelicWindow(World& world, GameObject& canvas, PlayerBehavior& hero, const GameData& data) {
    GameObject& window = MakeFullRect(world, "RelicWindow", canvas);
    window.AddComponent<Image>().color = palette::Shade;
    auto& animator = window.AddComponent<Animator>(PopupController());
    animator.updateMode = AnimatorUpdateMode::Unscaled;  // it plays while the game is paused
    GameObject& card = MakeRect(world, "Card", window, {{0.5f, 0.5f}, {}, {860, 900}});
    auto& frame = card.AddComponent<Image>();
    frame.sprite = Sprite{"window_frame", std::nullopt};
    Image& icon = MakeImage(world, "RelicImage", card, {{0.5f, 0.68f}, {}, {256, 256}}, Color::white);
    icon.raycastTarget = false;
    Text& description = MakeLabel(world, "RelicDescription", card, {{0.5f, 0.4f}, {}, {720, 240}}, "", font::Body,
                                  palette::Ash);
    // Closing hides the window and sets the time scale to exactly 1, not to whatever it was before
    // the window opened. Any other slowdown or pause in force at that moment ends with it.
    MakeButton(world, "CloseButton", card, {{0.5f, 0.14f}, {}, {440, 140}}, data.texts.relicClose,
               [ref = Ref<GameObject>(window)] {
                   if (!ref) return;
                   ref->SetActive(false);
                   ref->world().time.timeScale = 1.0f;
               })
        .backRole = Selectable::BackRole::Close;
    window.SetActive(false);
    hero.obtainedRelicAnimator = &animator;
    hero.relicImage = &icon;
    hero.relicDescription = &description;
}

// The ground strip between the creatures' feet and the hero's bars holds two rows of five small
// icons: the debuffs running on the hero at the left, the relics found at the right.
constexpr float kRowY = 515.0f, kRowX = 270.0f;
// A step of 88 leaves 8 units between icons of 80, and five steps make a row 440 wide. With
// centres 270 to either side of the middle, the rows run from 50 to 490 on their own side and stay
// 100 apart.
constexpr float kIconSize = 80.0f, kIconStep = 88.0f;

// Centres five slots on the row: slots 0 to 4 give -176, -88, 0, 88 and 176. A sixth icon would
// land at 264, outside the row's half width of 220, so the 2 and the row width must change
// together with the number of icons.
float IconX(int slot) { return (static_cast<float>(slot) - 2.0f) * kIconStep; }

// Each debuff icon sits on a dark badge, so that it reads as a sign over the ground and not as
// something lying on it.
void BuildDebuffRow(World& world, GameObject& hud) {
    GameObject& row = MakeRect(world, "DebuffRow", hud, {{0.5f, 0.0f}, {-kRowX, kRowY}, {5 * kIconStep, 96}});
    auto& debuffs = row.AddComponent<ActiveDebuffs>();
    // The order of this table fixes the places. Hidden icons leave a gap and the others do not
    // close up: burning alone still shows in the middle, as slot 2.
    const struct {
        const char* name;
        const char* sprite;
        // Points at the component's field that is to receive this icon, so one loop can both build
        // the icons and wire them.
        Ref<GameObject>* icon;
    } icons[] = {{"StunIcon", "debuff_stun", &debuffs.stunImage},
                 {"BleedIcon", "debuff_bleeding", &debuffs.bleedImage},
                 {"BurntIcon", "debuff_burning", &debuffs.burntImage},
                 {"PoisonIcon", "debuff_poison", &debuffs.poisonImage},
                 {"FreezeIcon", "debuff_freeze", &debuffs.freezeImage}};
    int slot = 0;
    for (const auto& entry : icons) {
        Image& badge = MakePicture(world, entry.name, row, {{0.5f, 0.5f}, {IconX(slot++), 0}, {kIconSize, kIconSize}}, "button");
        badge.color = palette::Badge;
        badge.raycastTarget = false;
        // The picture is three quarters of the badge, 60 units of 80, which leaves a rim of 10 on
        // every side. As a child of the badge it appears and disappears with it.
        MakePicture(world, "Picture", badge.gameObject(), {{0.5f, 0.5f}, {}, {kIconSize * 0.75f, kIconSize * 0.75f}},
                    entry.sprite)
            .raycastTarget = false;
        badge.gameObject().SetActive(false);
        *entry.icon = &badge.gameObject();
    }
}

// The relics found so far, in a row just over the hero's bars.
void BuildRelicRow(World& world, GameObject& hud, PlayerBehavior& hero) {
    GameObject& row = MakeRect(world, "RelicRow", hud, {{0.5f, 0.0f}, {kRowX, kRowY}, {5 * kIconStep, 96}});
    auto& relics = row.AddComponent<ActiveRelics>();
    const struct {
        RelicType type;
        const char* sprite;
    } icons[] = {{RelicType::Endurance, "relic_endurance"},
                 {RelicType::Vampire, "relic_vampire"},
                 {RelicType::Power, "relic_power"},
                 {RelicType::Protection, "relic_protection"},
                 {RelicType::Necklace, "relic_necklace"}};
    int slot = 0;
    for (const auto& entry : icons) {
        GameObject& icon = MakePicture(world, std::string(Name(entry.type)) + "Icon", row,
                                       {{0.5f, 0.5f}, {IconX(slot++), 0}, {kIconSize, kIconSize}}, entry.sprite)
                               .gameObject();
        // The list below holds no relic types of its own, so each icon carries its type with it. A
        // wrong type in the table would show the wrong picture for a relic.
        auto& ui = icon.AddComponent<RelicTypeUI>();
        ui.relicType = entry.type;
        icon.SetActive(false);
        relics.relicImages.push_back(&ui);
    }
    hero.activeRelics = &relics;
}

}  // namespace

// Health and stamina bars with their icons, the health figures on the health bar, and damage and
// armor below, at the bottom of the screen under the ground line.
void BuildHeroDisplay(World& world, GameObject& hud, GameObject& canvas, PlayerBehavior& hero, const GameData& data) {
    // The panel is centred 250 above the bottom edge and 400 high, so it reaches from 50 to 450.
    // The icon rows start at 467, which leaves 17 units between them.
    GameObject& stats = MakeRect(world, "HeroStats", hud, {{0.5f, 0.0f}, {0, 250}, {1040, 400}});
    auto& backing = stats.AddComponent<Image>();
    backing.sprite = Sprite{"panel", std::nullopt};
    backing.raycastTarget = false;
    MakePicture(world, "HealthIcon", stats, {{0.5f, 1.0f}, {-455, -50}, {64, 64}}, "heart");
    hero.healthFilledBar = &MakeBar(world, "HealthBar", stats, {{0.5f, 1.0f}, {40, -50}, {880, 80}}, "bar_fill_health");
    // Current health is aligned right and maximum health left, with the slash between them at the
    // middle of the bar. Longer figures therefore grow away from the slash and not across it.
    hero.currentHealthText = &MakeLabel(world, "HealthText", stats, {{0.5f, 1.0f}, {-80, -50}, {220, 64}}, "0",
                                        font::Figures, palette::Ash, TextAlignment::Right);
    MakeLabel(world, "HealthSlash", stats, {{0.5f, 1.0f}, {40, -50}, {30, 64}}, "/", font::Figures, palette::Ash);
    hero.maxHealthText = &MakeLabel(world, "MaxHealthText", stats, {{0.5f, 1.0f}, {160, -50}, {220, 64}}, "0",
                                    font::Figures, palette::Ash, TextAlignment::Left);
    MakePicture(world, "StaminaIcon", stats, {{0.5f, 1.0f}, {-455, -135}, {64, 64}}, "bolt");
    hero.staminaFilledBar =
        &MakeBar(world, "StaminaBar", stats, {{0.5f, 1.0f}, {40, -135}, {880, 48}}, "bar_fill_stamina");

    // Damage hangs on the quarter point of the panel and armor on the three-quarter point, 260 and
    // 780 of its 1040 units. Their icons and captions use the same anchors, so a new panel width
    // moves each group as a whole.
    Text& damage = MakeLabel(world, "DamageText", stats, {{0.25f, 0.0f}, {0, 130}, {300, 70}}, "0", font::Hud,
                             palette::Ember);
    damage.bold = true;
    damage.gameObject().AddComponent<Animator>(PulseController({"OnDamageIncreased"}));
    hero.damageText = &damage;
    // This looks up the animator added just above, so the two statements must keep their order.
    hero.increasedDamageAnimator = damage.gameObject().GetComponent<Animator>();
    Text& armor = MakeLabel(world, "ArmorText", stats, {{0.75f, 0.0f}, {0, 130}, {300, 70}}, "0", font::Hud, palette::Ash);
    armor.bold = true;
    hero.armorText = &armor;
    MakePicture(world, "DamageIcon", stats, {{0.25f, 0.0f}, {-100, 130}, {64, 64}}, "shop_damage");
    MakePicture(world, "ArmorIcon", stats, {{0.75f, 0.0f}, {-100, 130}, {64, 64}}, "shop_armor");
    MakeLabel(world, "DamageCaption", stats, {{0.25f, 0.0f}, {0, 70}, {300, 50}}, "Damage", font::Small, palette::Ash);
    MakeLabel(world, "ArmorCaption", stats, {{0.75f, 0.0f}, {0, 70}, {300, 50}}, "Armor", font::Small, palette::Ash);

    Text& boost = MakeLabel(world, "BoostText", hud, {{0.5f, 0.62f}, {}, {900, 160}}, "", font::Body, palette::Ember);
    boost.bold = true;
    hero.ressurectBoostText = &boost;
    // The animation fades the message through its canvas group, where the driver reads it too.
    boost.gameObject().AddComponent<CanvasGroup>();
    // The message's animation is built from the same boost time that BuildHero gives the hero, so
    // a change to that one tuning value reaches both.
    hero.ressurectTextAnimator = &boost.gameObject().AddComponent<Animator>(
        BoostMessageController(static_cast<float>(data.hero.ressurectionDamageBoostTime)));
    boost.gameObject().AddComponent<AnimatedRect>();
    // The timer is a separate child of the HUD and not of the message, so the fade of the
    // message's canvas group does not touch it.
    hero.ressurectionTimerText =
        &MakeLabel(world, "BoostTimer", hud, {{0.5f, 0.55f}, {}, {300, 100}}, "", font::Heading, palette::Ember);

    BuildRelicRow(world, hud, hero);
    BuildDebuffRow(world, hud);
    // The window goes under the canvas, beside the HUD and not inside it, while both icon rows
    // belong to the HUD.
    BuildRelicWindow(world, canvas, hero, data);
}

}  // namespace emberpath::scenes
