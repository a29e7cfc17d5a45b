/*
 * Initializes the rewarded-ad service on creation, or does nothing when none exists.
 */
#include "game/monetization/AdsInit.hpp"

#include "engine/world.hpp"

namespace emberpath {

void AdsInit::OnCreate() {
    if (ember::RewardedAdService* service = world().services.rewardedAds.get()) service->Initialize([] {});
}

}  // namespace emberpath
