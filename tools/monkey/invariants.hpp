#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace emberpath::tools {

// What must hold after every command, read through driver requests so that a replay of them
// shows the same values:
// - the hero's health within 0..MaxHealth, stamina within 0..MaxStamina, coins not below 0;
// - the stored MagicStones never below 0, and lower than before only after a purchase, by the
//   price of something on offer;
// - stored levels, relics found, quest counters and records never falling, the three counters
//   of each quest category equal, a claimed quest staying claimed; no key removed;
// - the distance and the stage of a run never falling, nor its ads left to watch below 0;
// - no routine, delayed call or event subscription left behind by a destroyed object.
class Invariants {
public:
    using Ask = std::function<nlohmann::json(const nlohmann::json& request)>;
    explicit Invariants(Ask ask) : _ask(std::move(ask)) {}

    // Reads the game after a command; `purchase` when the command tapped a buy control, `run`
    // the number of the run being played (another number: a new run). The breach found, "which,
    // with values", or nullopt.
    std::optional<std::string> Check(bool purchase, std::uint64_t run);

private:
    std::optional<std::string> CheckHero();
    std::optional<std::string> CheckStore(bool purchase);
    std::optional<std::string> CheckRun(std::uint64_t run);
    std::optional<std::string> CheckLeftovers();
    nlohmann::json Value(nlohmann::json request);
    // A field of the component on the object at the path.
    nlohmann::json Field(const char* component, const nlohmann::json& path, const char* field);

    Ask _ask;
    nlohmann::json _store;  // every key after the previous command; null before the first
    std::uint64_t _run = 0;
    nlohmann::json _distance, _stage;  // of that run at the previous command
};

}  // namespace emberpath::tools
