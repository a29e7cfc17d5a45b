/*
 * Answers input questions from the local ad provider's overlay alone, keeping no state of its own;
 * both public checks go through ShowingAdProvider.
 */
#include "engine/input_gate.hpp"

#include "engine/local_ads.hpp"
#include "engine/world.hpp"

namespace ember {

LocalAdProvider* ShowingAdProvider(const World& world) {
    // The cast gives null for an empty slot or another kind of provider, so neither ever blocks
    // input.
    auto* provider = dynamic_cast<LocalAdProvider*>(world.services.rewardedAds.get());
    return provider && provider->overlay() ? provider : nullptr;
}

std::optional<std::string> GameInputRefusal(const World& world) {
    const LocalAdProvider* ads = ShowingAdProvider(world);
    if (!ads) return std::nullopt;
    if (ads->overlay()->ending)
        return "a rewarded ad is closing; nothing takes input until it has gone";
    return "a rewarded ad is showing; only its close control takes input";
}

std::optional<std::string> TapAdClose(World& world) {
    LocalAdProvider* ads = ShowingAdProvider(world);
    if (!ads) return "no ad is showing, so there is no close control to tap";
    if (ads->overlay()->ending) return "the ad is already closing";
    // This marks the show as ending at once, but the overlay stays until the Closed notice is
    // delivered, so game input is still refused after this returns.
    ads->CloseShownAd();
    return std::nullopt;
}

}  // namespace ember
