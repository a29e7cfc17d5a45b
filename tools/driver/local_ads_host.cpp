/*
 * Connects the driver's "ads" request to the World's local ad provider by translating outcomes and
 * passing them on with the latency.
 */
#include "tools/driver/local_ads_host.hpp"

#include "engine/local_ads.hpp"

namespace emberpath::tools {

namespace {

ember::LocalAdOutcome ToLocal(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Earn: return ember::LocalAdOutcome::Earn;
        case AdOutcome::Close: return ember::LocalAdOutcome::Close;
        case AdOutcome::FailLoad: return ember::LocalAdOutcome::FailLoad;
        // Leaves the switch for the return below, so every path returns a value.
        case AdOutcome::FailShow: break;
    }
    return ember::LocalAdOutcome::FailShow;
}

}  // namespace

std::function<std::optional<std::string>(const AdScript&)> ScriptLocalAds(ember::World& world) {
    // An empty function makes Driver::Ads refuse.
    if (!std::dynamic_pointer_cast<ember::LocalAdProvider>(world.services.rewardedAds)) return {};
    // Looked up at each request: the host holds no share of a service the World shuts down.
    return [&world](const AdScript& script) -> std::optional<std::string> {
        // The local shared pointer keeps the provider alive during Script.
        auto provider = std::dynamic_pointer_cast<ember::LocalAdProvider>(world.services.rewardedAds);
        if (!provider) return std::string("no ad provider in this build");
        std::vector<ember::LocalAdOutcome> next;
        for (AdOutcome outcome : script.next) next.push_back(ToLocal(outcome));
        provider->Script(std::move(next), script.latency);
        return std::nullopt;
    };
}

}  // namespace emberpath::tools
