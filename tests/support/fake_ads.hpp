#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/rewarded_ads.hpp"

namespace emberpath::testing {

// An ad the test answers by hand, in place of the service's notifications.
class FakeAd final : public ember::RewardedAd {
public:
    void Load() override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override { ++shows; }

    int loads = 0;
    int shows = 0;
    bool loaded = false;
};

// Hands out FakeAds and keeps them, the last one being the controller's.
class FakeAdService final : public ember::RewardedAdService {
public:
    void Initialize(std::function<void()> completed) override {
        ++initializations;
        completed();
    }
    std::shared_ptr<ember::RewardedAd> CreateRewardedAd(std::string_view placementId) override {
        placements.emplace_back(placementId);
        ads.push_back(std::make_shared<FakeAd>());
        return ads.back();
    }
    void Shutdown() override {}

    FakeAd& last() { return *ads.back(); }

    int initializations = 0;
    std::vector<std::string> placements;
    std::vector<std::shared_ptr<FakeAd>> ads;
};

}  // namespace emberpath::testing
