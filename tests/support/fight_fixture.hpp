#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/animator.hpp"
#include "engine/physics2d.hpp"
#include "engine/render.hpp"
#include "engine/scene.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/core/CombatTrigger.hpp"
#include "game/core/EnemyAnimatorController.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerAnimatorController.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/enemies/StunEffect.hpp"
#include "game/ui/Parallax.hpp"
#include "game/upgrades/ActiveRelics.hpp"
#include "game/upgrades/RelicsManager.hpp"
#include "tests/support/game_fixture.hpp"

// A hand-built corner of the gameplay scene: the run controller, the hero with its labels, bars,
// animators, tint and relic row, enemies and bosses, and the ground. Nothing here consumes an
// animator trigger, so a test sees every trigger that was set until it resets it.

namespace emberpath::testing {

// Notes every raise of one bus slot, with its arguments and the scaled time. Keep it a local of
// the test body: it must be gone before the fixture checks that the bus is empty.
template <class... Args>
class EventSpy {
public:
    explicit EventSpy(ember::Event<Args...>& event) : _event(event) { _event.Subscribe(this, &EventSpy::Heard); }
    ~EventSpy() { _event.Unsubscribe(this, &EventSpy::Heard); }
    EventSpy(const EventSpy&) = delete;
    EventSpy& operator=(const EventSpy&) = delete;

    int count() const { return static_cast<int>(calls.size()); }

    std::vector<std::tuple<Args...>> calls;
    std::vector<double> times;

private:
    void Heard(Args... args) {
        calls.emplace_back(args...);
        times.push_back(ember::World::Current()->time.time);
    }
    ember::Event<Args...>& _event;
};

// Parameters and plain states, no transitions.
inline std::shared_ptr<const ember::AnimatorController> Params(std::initializer_list<const char*> triggers,
                                                               std::initializer_list<const char*> states = {"Idle"},
                                                               std::initializer_list<const char*> bools = {}) {
    ember::AnimatorControllerBuilder builder;
    for (const char* trigger : triggers) builder.Trigger(trigger);
    for (const char* flag : bools) builder.Bool(flag);
    for (const char* state : states) builder.EmptyState(state, 2.0f);
    return builder.Build();
}

class FightTest : public GameWorldTest {
protected:
    static constexpr int kHeroLayer = 1;
    static constexpr int kEnemyLayer = 2;
    static constexpr ember::Color kHeroTint{0.9f, 0.8f, 0.7f, 1.0f};

    FightTest() {
        world->physics().SetLayersMeet(kHeroLayer, kEnemyLayer, true);
        world->random.Seed(20240607);
    }

    // The run controller and a hero of 500 health, 100 damage and 10 armor unless the test
    // stored other values first; one frame later, so that both have first run.
    PlayerBehavior& StartRun(const std::function<void(PlayerBehavior&)>& tune = {}) {
        for (auto [key, value] : {std::pair{"HealthValue", 500}, {"DamageValue", 100}, {"ArmorValue", 10}})
            if (!world->prefs().HasKey(key)) world->prefs().SetInt(key, value);
        MakeRunController();
        PlayerBehavior& player = MakeHero(tune);
        Frames(1);
        return player;
    }

    void Store(std::initializer_list<std::pair<const char*, int>> values) {
        for (const auto& [key, value] : values) world->prefs().SetInt(key, value);
    }

    PlayerBehavior& hero() const { return *PlayerBehavior::instance; }
    GameManager& manager() const { return *GameManager::instance; }

    // Damage popups, display animator (the run's "DrainHealth", "GainCoins", "GainStones") and the
    // coin and stone counters.
    GameManager& MakeRunController() {
        ember::World::BuildScope scope(*world);
        ember::GameObject& root = world->CreateObject("Run");
        auto& run = root.AddComponent<GameManager>();
        run.gameplayAnimator =
            &world->CreateObject("Display", &root).AddComponent<ember::Animator>(Params({"DrainHealth", "GainCoins", "GainStones"}));
        run.playerCoinsText = &world->CreateObject("Coins", &root).AddComponent<ember::Text>();
        run.playerMagicStonesText = &world->CreateObject("Stones", &root).AddComponent<ember::Text>();
        run.dmgCanvas = std::make_shared<ember::Template>(ember::Template{"Popup", "", [](ember::GameObject& popup) {
            popup.world().CreateObject("Label", &popup).AddComponent<ember::Text>();
        }});
        return run;
    }

    // The stored upgrades and relics must be in the store before: the hero reads them when created.
    PlayerBehavior& MakeHero(const std::function<void(PlayerBehavior&)>& tune = {}) {
        ember::World::BuildScope scope(*world);
        ember::GameObject& hud = world->CreateObject("HUD");
        auto text = [&](const char* name) { return &world->CreateObject(name, &hud).AddComponent<ember::Text>(); };
        auto image = [&](const char* name) { return &world->CreateObject(name, &hud).AddComponent<ember::Image>(); };
        auto animator = [&](const char* name, std::initializer_list<const char*> triggers, bool shown = true) {
            ember::GameObject& object = world->CreateObject(name, &hud);
            object.SetActive(shown);
            return &object.AddComponent<ember::Animator>(Params(triggers));
        };

        ember::GameObject& body = world->CreateObject("Hero");
        body.tag = "Player";
        body.AddComponent<ember::BoxCollider2D>().layer = kHeroLayer;
        auto& sprite = body.AddComponent<ember::SpriteRenderer>();
        sprite.material = std::make_shared<ember::Material>("hero");
        sprite.material->SetColor(ember::Material::kColor, kHeroTint);
        auto& moves = body.AddComponent<ember::Animator>(
            Params({"Idle", "CombatEnd", "GotHit", "Attack"}, {"Run", "Death"}, {"Stun"}));
        auto& relay = body.AddComponent<PlayerAnimatorController>();
        auto& player = body.AddComponent<PlayerBehavior>();
        body.AddComponent<CombatTrigger>();

        player._renderer = &sprite;
        player.playerAnimator = &moves;
        player.animatorController = &relay;
        player.dmgPosition = &world->CreateObject("HeroDamage", &body);
        player.currentHealthText = text("CurrentHealth");
        player.maxHealthText = text("MaxHealth");
        player.damageText = text("Damage");
        player.armorText = text("Armor");
        player.ressurectBoostText = text("BoostMessage");
        player.ressurectionTimerText = text("BoostTimer");
        player.ressurectionTimerText->text = "left over from the editor";
        player.relicDescription = text("RelicDescription");
        player.healthFilledBar = image("HealthBar");
        player.staminaFilledBar = image("StaminaBar");
        player.relicImage = image("RelicImage");
        player.ressurectTextAnimator = animator("BoostMessageAnim", {"OnRessurected"});
        player.increasedDamageAnimator = animator("DamageHighlight", {"OnDamageIncreased"});
        player.effectsAnimator = animator(
            "HeroEffects", {"Ressurection", "Stun", "DebuffProtection", "Bleeding", "Burning", "Poison", "Freeze"});
        player.obtainedRelicAnimator = animator("RelicWindow", {"Launch"}, false);
        player.gemsAddAnimator = animator("GemsWindow", {"Launch"}, false);

        ember::GameObject& row = world->CreateObject("RelicRow", &hud);
        auto& relics = row.AddComponent<ActiveRelics>();
        for (RelicType type : {RelicType::Endurance, RelicType::Vampire, RelicType::Power, RelicType::Protection,
                               RelicType::Necklace}) {
            ember::GameObject& icon = world->CreateObject(std::string(Name(type)), &row);
            icon.SetActive(false);
            auto& ui = icon.AddComponent<RelicTypeUI>();
            ui.relicType = type;
            relics.relicImages.emplace_back(&ui);
        }
        player.activeRelics = &relics;
        if (tune) tune(player);
        return player;
    }

    // A common mob standing still to the hero's right unless tuned otherwise.
    EnemyBehavior& MakeEnemy(const std::function<void(EnemyBehavior&)>& tune = {}, ember::Vec3 at = {5.0f, 0.0f, 0.0f}) {
        ember::World::BuildScope scope(*world);
        ember::GameObject& body = world->CreateObject("Enemy");
        body.tag = "Enemy";
        body.transform.SetPosition(at);
        body.AddComponent<ember::BoxCollider2D>().layer = kEnemyLayer;
        auto& moves = body.AddComponent<ember::Animator>(Params({"Idle", "GotHit", "Attack"}, {"Move", "Death"}));
        body.AddComponent<EnemyAnimatorController>();
        auto& enemy = body.AddComponent<EnemyBehavior>();
        enemy.moveSpeed = 0.0f;
        enemy.animController = &moves;
        ember::GameObject& bar = world->CreateObject("HealthBar", &body);
        enemy.healthBarGO = &bar;
        enemy.healthFilledBar = &bar.AddComponent<ember::Image>();
        enemy.effectAnimator = &world->CreateObject("EnemyEffects", &body).AddComponent<ember::Animator>(Params({"OnDamageDoubled"}));
        enemy.dmgPosition = &world->CreateObject("EnemyDamage", &body);
        if (tune) tune(enemy);
        return enemy;
    }

    // A boss carries a debuff of that kind (a stun unless named; chance 0 unless tuned) and a relic
    // giver.
    template <class Effect = StunEffect>
    EnemyBehavior& MakeBoss(RelicType relic, const std::function<void(EnemyBehavior&)>& tune = {},
                            ember::Vec3 at = {5.0f, 0.0f, 0.0f}) {
        return MakeEnemy(
            [&](EnemyBehavior& boss) {
                boss.enemyType = EnemyType::Boss;
                boss.fightingEffect = &boss.gameObject().AddComponent<Effect>();
                auto& giver = boss.gameObject().AddComponent<RelicsManager>();
                giver.relicType = relic;
                giver.relicIcon = ember::Sprite{"relic_" + std::string(Name(relic)), std::nullopt};
                giver.relicDescription = "the " + std::string(Name(relic)) + " relic";
                boss.relicsManager = &giver;
                if (tune) tune(boss);
            },
            at);
    }

    Parallax& MakeGround(float speed) {
        ember::World::BuildScope scope(*world);
        auto& ground = world->CreateObject("Ground").AddComponent<Parallax>();
        ground.scrollSpeed = speed;
        return ground;
    }

    // Puts the enemy on the hero and plays until the hero's trigger has met it. Returns the scaled
    // time of the frame of the contact, from which both sides' first waits are counted.
    double Engage(EnemyBehavior& enemy) {
        enemy.transform().SetPosition({0.5f, 0.0f, 0.0f});
        for (int i = 0; i < 10 && hero().Enemy.Get() != &enemy; ++i) Frames(1);
        EXPECT_EQ(hero().Enemy.Get(), &enemy) << "the hero never met the enemy";
        return world->time.time;
    }

    // Texts of the damage popups standing now.
    std::vector<std::string> Popups() const {
        std::vector<std::string> texts;
        for (ember::GameObject* root : world->roots())
            if (root->name == "Popup" && !root->destroyMarked())
                if (auto* label = root->GetComponentInChildren<ember::Text>()) texts.push_back(label->text);
        return texts;
    }

    // Plays that many seconds frame by frame and notes the scaled time of every frame that left
    // the trigger set, clearing it each time so that the next one shows.
    std::vector<double> TriggerTimes(ember::Animator& animator, std::string_view trigger, double seconds) {
        std::vector<double> times;
        animator.ResetTrigger(trigger);
        const int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (animator.IsTriggerSet(trigger)) {
                times.push_back(world->time.time);
                animator.ResetTrigger(trigger);
            }
        }
        return times;
    }
};

// One 60 Hz frame, the slack of every "this many seconds after" check.
inline constexpr double kFrame = 1.0 / 60.0 + 1e-6;

}  // namespace emberpath::testing
