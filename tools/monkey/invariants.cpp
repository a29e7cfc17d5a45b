/*
 * Checks rules that must hold however the game is played, by sending get and prefs.keys requests
 * through _ask and comparing the answers. Check runs the hero, store, run and leftover checks in
 * turn and returns the first breach as text, or nullopt. Some rules look at one moment, such as
 * health within its maximum; others compare with values kept from the previous call, such as
 * stored counters that may not fall. The caller must therefore say truthfully whether a purchase
 * took place and which run is being played.
 */
#include "tools/monkey/invariants.hpp"

#include <array>
#include <string_view>

#include "game/core/SavedKeys.hpp"
#include "game/quests/QuestItem.hpp"

namespace emberpath::tools {

namespace {

using nlohmann::json;

// Keys whose stored number may only grow: levels, relics found, the lifetime quest counters and
// the records.
bool NeverFalls(std::string_view key) {
    if (key.ends_with("Lvl") || key.ends_with("RelicEnabling")) return true;
    for (std::string_view counter :
         {keys::Hunter, keys::Slayer, keys::Executioner, keys::Entrant, keys::Sprinter, keys::Racer,
          keys::Student, keys::Philosopher, keys::Sage, keys::DistanceRecord, keys::StageRecord,
          keys::WatchedAds})
        if (key == counter) return true;
    return false;
}

// Nullopt covers both a missing key and a value that is not an integer, so callers skip such
// entries instead of reading them as 0.
std::optional<long long> Whole(const json& store, std::string_view key) {
    auto it = store.find(key);
    if (it == store.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<long long>();
}

// Whether the drop is what one stored price asks, so what a single purchase may take.
bool IsAPrice(const json& store, long long drop) {
    // The drop must equal one price exactly. Two purchases between checks add up to a drop that
    // may match none, so a check belongs after each purchase.
    for (const auto& [key, value] : store.items())
        if (std::string_view(key).ends_with("Price") && value.is_number_integer() &&
            value.get<long long>() == drop)
            return true;
    return false;
}

std::string Show(const json& value) { return value.dump(); }

}  // namespace

// A refused request has no "value" and gives null here, which callers detect with their type
// tests.
json Invariants::Value(json request) { return _ask(request).value("value", json()); }

json Invariants::Field(const char* component, const json& path, const char* field) {
    return Value({{"cmd", "get"}, {"component", component}, {"path", path}, {"field", field}});
}

std::optional<std::string> Invariants::Check(bool purchase, std::uint64_t run) {
    // A breach ends the round, so the later checks do not run and the values they keep from the
    // previous round are not renewed.
    if (auto breach = CheckHero()) return breach;
    if (auto breach = CheckStore(purchase)) return breach;
    if (auto breach = CheckRun(run)) return breach;
    return CheckLeftovers();
}

std::optional<std::string> Invariants::CheckRun(std::uint64_t run) {
    const json path = Value({{"cmd", "get"}, {"static", "GameManager.instance"}});
    // Without a GameManager there is nothing to compare, and the remembered run, distance and
    // stage stay as they were.
    if (!path.is_string()) return std::nullopt;
    const auto field = [&](const char* name) { return Field("GameManager", path, name); };
    for (const char* left : {"_magicStonesAdTimesLeftToWatch", "_ressurectionAdTimesLeftToWatch"}) {
        const json times = Field("AdManager", "Game/Ads", left);
        if (times.is_number() && times.get<double>() < 0.0)
            return std::string("the run's ") + left + " " + Show(times) + " below 0";
    }
    const json distance = field("_distanceCompleted"), stage = field("_currentStageIndex");
    // Exchange returns the previous run number while storing the new one. All three remembered
    // values are renewed before any comparison, so the next check starts from the latest reading
    // even after a breach. Within run 4 a distance going from 120 to 90 is a breach; if the second
    // reading belongs to run 5 it is not.
    const bool sameRun = std::exchange(_run, run) == run;
    const json distanceBefore = std::exchange(_distance, distance),
               stageBefore = std::exchange(_stage, stage);
    if (!sameRun || !distanceBefore.is_number() || !stageBefore.is_number()) return std::nullopt;
    if (distance.is_number() && distance.get<double>() < distanceBefore.get<double>())
        return "the run's distance fell from " + Show(distanceBefore) + " to " + Show(distance);
    if (stage.is_number() && stage.get<double>() < stageBefore.get<double>())
        return "the run's stage fell from " + Show(stageBefore) + " to " + Show(stage);
    return std::nullopt;
}

std::optional<std::string> Invariants::CheckHero() {
    const json path = Value({{"cmd", "get"}, {"static", "PlayerBehavior.instance"}});
    if (!path.is_string()) return std::nullopt;  // no hero outside a run
    const auto field = [&](const char* name) { return Field("PlayerBehavior", path, name); };
    const json coins = field("CoinsCount");
    // A coin count that cannot be read counts as a breach too, and is shown as it came.
    if (!coins.is_number() || coins.get<double>() < 0.0)
        return "hero's coins " + Show(coins) + " below 0";
    const json health = field("_currentHealth"), maxHealth = field("MaxHealth");
    const json stamina = field("currentStamina"), maxStamina = field("MaxStamina");
    // Tested before the comparisons because converting a null to double would throw.
    if (!health.is_number() || !maxHealth.is_number() || !stamina.is_number() ||
        !maxStamina.is_number())
        return "hero's health or stamina unreadable: health " + Show(health) + "/" +
               Show(maxHealth) + ", stamina " + Show(stamina) + "/" + Show(maxStamina);
    if (health.get<double>() < 0.0 || health.get<double>() > maxHealth.get<double>())
        return "hero's health " + Show(health) + " outside 0.." + Show(maxHealth);
    if (stamina.get<double>() < 0.0 || stamina.get<double>() > maxStamina.get<double>())
        return "hero's stamina " + Show(stamina) + " outside 0.." + Show(maxStamina);
    return std::nullopt;
}

std::optional<std::string> Invariants::CheckStore(bool purchase) {
    const json store = _ask({{"cmd", "prefs.keys"}}).value("prefs", json::object());
    const json before = std::exchange(_store, store);
    const std::string stonesKey(keys::MagicStones);
    const auto stones = Whole(store, stonesKey);
    if (stones && *stones < 0) return "stored MagicStones " + std::to_string(*stones) + " below 0";
    // With no earlier store there is nothing to compare; only the test for negative stones
    // applies.
    if (before.is_null()) return std::nullopt;

    if (const auto was = Whole(before, stonesKey); was && stones && *stones < *was) {
        const long long drop = *was - *stones;
        if (!purchase)
            return "stored MagicStones fell from " + std::to_string(*was) + " to " +
                   std::to_string(*stones) + ", by " + std::to_string(drop) + ", with no purchase";
        // Prices come from the store before the purchase, since buying may change them. If stones
        // go from 500 to 380, some key ending in "Price" must have held 120.
        if (!IsAPrice(before, drop))
            return "a purchase lowered stored MagicStones from " + std::to_string(*was) + " to " +
                   std::to_string(*stones) + ", by " + std::to_string(drop) +
                   ", which is no stored price";
    }
    for (const auto& category : {std::array{keys::Hunter, keys::Slayer, keys::Executioner},
                                 std::array{keys::Entrant, keys::Sprinter, keys::Racer},
                                 std::array{keys::Student, keys::Philosopher, keys::Sage}}) {
        std::optional<long long> first;
        bool apart = false;
        std::string counts;
        for (std::string_view key : category) {
            const auto count = Whole(store, key);
            counts += (counts.empty() ? "" : ", ") + std::string(key) + " " +
                      (count ? std::to_string(*count) : "none");
            if (!count) continue;
            // Missing counters are skipped, and once set the flag stays set. With 3, none and 4,
            // first becomes 3, the gap is passed over, and 4 differs from 3, so the category is
            // apart.
            apart = apart || (first && *count != *first);
            first = count;
        }
        if (apart) return "quest counters of one category apart: " + counts;
    }
    // Walks the earlier keys only: a new key is fine, a vanished one is a breach.
    for (const auto& [key, old] : before.items()) {
        auto now = store.find(key);
        if (now == store.end()) return "stored key " + key + " removed (it held " + Show(old) + ")";
        if (NeverFalls(key) && old.is_number() && now->is_number() &&
            now->get<double>() < old.get<double>())
            return "stored " + key + " fell from " + Show(old) + " to " + Show(*now);
        // A claimed status is final, so any other value afterwards is a breach, whatever the key.
        if (old == QuestItem::ClaimedStatus && *now != old)
            return "stored " + key + " was " + Show(old) + " and is now " + Show(*now);
    }
    return std::nullopt;
}

std::optional<std::string> Invariants::CheckLeftovers() {
    const json scheduled = Value({{"cmd", "get"}, {"static", "World.leftovers"}});
    // A count that is absent reads as 0.
    if (scheduled.value("routines", 0) != 0 || scheduled.value("delayedCalls", 0) != 0)
        return "scheduled for destroyed objects: " + Show(scheduled);
    const json subscribed = Value({{"cmd", "get"}, {"static", "EventManager.leftovers"}});
    // Null, an empty list and an empty object all count as empty and pass.
    if (!subscribed.empty()) return "event subscriptions of destroyed objects: " + Show(subscribed);
    return std::nullopt;
}

}  // namespace emberpath::tools
