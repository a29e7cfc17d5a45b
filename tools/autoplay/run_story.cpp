#include "tools/autoplay/run_story.hpp"

#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/BleedingEffect.hpp"
#include "game/enemies/BurningEffect.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/enemies/FreezeEffect.hpp"
#include "game/enemies/PoisonEffect.hpp"
#include "game/enemies/StunEffect.hpp"
#include "game/upgrades/LocalUpgrades.hpp"
#include "game/upgrades/RelicsManager.hpp"

namespace emberpath::tools {

namespace {

using EM = EventManager;

// Subscribes or unsubscribes, so that one list names every entry both ways.
template <class... Args>
void Connect(ember::Event<Args...>& event, RunStory* story, void (RunStory::*method)(Args...), bool on) {
    if (on)
        event.Subscribe(story, method);
    else
        event.Unsubscribe(story, method);
}

std::string NameOf(const EnemyBehavior* enemy) { return enemy ? enemy->gameObject().name : "?"; }

// What a shop slot gives, as its description says it: heals and stamina in percent.
std::string Goods(const LocalUpgrades& shop) {
    const std::string value = std::to_string(shop._upgradeValue);
    switch (shop._upgradeType) {
        case UpgradeType::Heatlh: return "heal +" + value + "%";
        case UpgradeType::Stamina: return "stamina +" + value + "%";
        case UpgradeType::Damage: return "damage +" + value;
        case UpgradeType::Armor: return "armor +" + value;
        default: return "?";
    }
}

int Coins() {
    const PlayerBehavior* hero = PlayerBehavior::instance.Get();
    return hero ? hero->CoinsCount : 0;
}

}  // namespace

RunStory::RunStory(ember::World& world, std::ostream& out) : _world(world), _out(out) { Listen(true); }

RunStory::~RunStory() { Listen(false); }

void RunStory::Listen(bool on) {
    Connect(EM::OnCombatStart, this, &RunStory::FightBegins, on);
    Connect(EM::OnCombatEnd, this, &RunStory::FightEnds, on);
    Connect(EM::OnBossEncounterBegin, this, &RunStory::BossAppears, on);
    Connect(EM::OnSafeZoneEnter, this, &RunStory::ShopOpens, on);
    Connect(EM::OnCoinsAdd, this, &RunStory::CoinsChanged, on);
    Connect(EM::OnSafeZoneExit, this, &RunStory::ShopCloses, on);
    Connect(EM::OnRelicObtained, this, &RunStory::RelicFound, on);
    Connect(EM::OnGameOver, this, &RunStory::Falls, on);
    Connect(EM::OnRessurected, this, &RunStory::Resurrected, on);
    Connect(EM::OnEffectChanged, this, &RunStory::DebuffsChanged, on);
}

void RunStory::Say(std::string_view what) {
    _out << "t=" << static_cast<int>(_world.time.unscaledTime) << "s " << what << '\n';
}

void RunStory::AfterFrame() {
    const std::string& scene = _world.scenes.activeSceneName();
    if (scene == "Menu" && _scene != "Menu") Say("menu");
    // A retry reloads "Game" under the same name: a new controller tells the new run.
    GameManager* run = GameManager::instance.Get();
    if (scene == "Game" && run && run != _run.Get()) {
        _run = run;
        Say("run starts");
    }
    _scene = scene;
}

void RunStory::FightBegins() {
    const PlayerBehavior* hero = PlayerBehavior::instance.Get();
    _foe = NameOf(hero ? hero->Enemy.Get() : nullptr);
    Say("fight begins: " + _foe);
}

// Raised only when the enemy is down; a fight the hero loses ends in a fall instead.
void RunStory::FightEnds() { Say("fight ends: " + _foe + " beaten"); }

void RunStory::BossAppears() {
    const GameManager* run = GameManager::instance.Get();
    Say("boss of stage " + std::to_string(run ? run->_currentStageIndex : 0) + ": " + _foe);
}

void RunStory::ShopOpens() {
    _openShop = _world.FindComponent<LocalUpgrades>();
    Say("shop opens with " + std::to_string(Coins()) + " coins");
}

// Nobody pays coins out in the shop, so coins that change there were spent on its slot. The
// shop of a run left by a retry is gone, so the new hero's first count is no purchase.
void RunStory::CoinsChanged() {
    const LocalUpgrades* shop = _openShop.Get();
    if (!shop) return;
    Say("buys " + Goods(*shop) + " for " + std::to_string(shop->_itemPrice) + " coins");
}

void RunStory::ShopCloses() {
    _openShop.Reset();
    Say("shop closes with " + std::to_string(Coins()) + " coins");
}

void RunStory::RelicFound() {
    const PlayerBehavior* hero = PlayerBehavior::instance.Get();
    const EnemyBehavior* boss = hero ? hero->LastEnemy.Get() : nullptr;
    const RelicsManager* relic = boss ? boss->RelicManager() : nullptr;
    Say("relic found: " + std::string(relic ? Name(relic->Relic()) : "?"));
}

void RunStory::Falls() {
    const PlayerBehavior* hero = PlayerBehavior::instance.Get();
    const GameManager* run = GameManager::instance.Get();
    std::string line = "falls";
    if (run)
        line += " at " + std::to_string(run->_distanceCompleted) + "m in stage " +
                std::to_string(run->_currentStageIndex);
    if (hero) line += hero->Health() == 0 ? ", beaten by " + NameOf(hero->LastEnemy.Get()) : ", out of stamina";
    Say(line);
}

void RunStory::Resurrected() { Say("resurrected"); }

// The event comes at every start and end of a debuff (and when a bleed stacks): the flags say
// which changed.
void RunStory::DebuffsChanged() {
    const struct {
        const char* name;
        bool running;
    } debuffs[] = {{"stun", StunEffect::StunEffectActivated()},
                   {"bleeding", BleedingEffect::BleedingEffectActivated()},
                   {"burning", BurningEffect::BurningEffectActivated()},
                   {"poison", PoisonEffect::PoisonEffectActivated()},
                   {"freeze", FreezeEffect::FreezeEffectActivated()}};
    for (std::size_t i = 0; i < _debuffs.size(); ++i) {
        if (debuffs[i].running == _debuffs[i]) continue;
        _debuffs[i] = debuffs[i].running;
        Say(std::string(debuffs[i].running ? "debuff starts: " : "debuff ends: ") + debuffs[i].name);
    }
}

}  // namespace emberpath::tools
