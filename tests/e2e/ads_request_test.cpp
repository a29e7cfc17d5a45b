// The driver's "ads" request scripting the game's own ad provider, as a driver client meets it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/local_ads.hpp"
#include "tests/support/launch.hpp"
#include "tests/support/shell.hpp"
#include "tools/driver/driver.hpp"
#include "tools/driver/local_ads_host.hpp"

namespace emberpath::testing {
namespace {

using nlohmann::json;

class AdsRequest : public ::testing::Test {
protected:
    AdsRequest() : world(scenes::CreateGameWorld(TestLaunch())) {
        tools::DriverHost host;
        host.scriptAds = tools::ScriptLocalAds(*world);
        driver = std::make_unique<tools::Driver>(*world, std::move(host));
        // Into the menu, whose own ad controller loads an ad; once that load is answered, the
        // script below is the test's alone.
        Ask(R"({"cmd":"advance","seconds":4})");
    }

    json Ask(const std::string& line) { return driver->HandleLine(line); }
    // Frames through the driver until the ad has heard `count` notifications, at most `bound`.
    bool FramesUntil(std::size_t count, int bound = 1200) {
        for (int i = 0; i < bound && heard.size() < count; ++i) Ask(R"({"cmd":"frames","count":1})");
        return heard.size() >= count;
    }
    std::shared_ptr<ember::RewardedAd> NewAd() {
        std::shared_ptr<ember::RewardedAd> ad = world->services.rewardedAds->CreateRewardedAd("placement");
        ad->on.loaded = [this] { heard.push_back("loaded"); };
        ad->on.failedToLoad = [this](const ember::AdError&) { heard.push_back("failedToLoad"); };
        ad->on.opening = [this] { heard.push_back("opening"); };
        ad->on.failedToShow = [this](const ember::AdError&) { heard.push_back("failedToShow"); };
        ad->on.earnedReward = [this](const ember::AdReward&) { heard.push_back("earnedReward"); };
        ad->on.closed = [this] { heard.push_back("closed"); };
        return ad;
    }

    std::unique_ptr<ember::World> world;
    std::unique_ptr<tools::Driver> driver;
    std::vector<std::string> heard;
};

TEST_F(AdsRequest, TheScriptedOutcomesAndLatencyHoldForTheNextAdsInOrder) {
    ASSERT_NE(world->services.rewardedAds, nullptr) << "the game World has no ad provider";
    EXPECT_EQ(Ask(R"({"cmd":"ads","next":["fail-load","close","earn","fail-show"],"latency":0.5})"),
              json({{"ok", true}}));

    auto first = NewAd();
    first->Load();
    const double askedAt = world->time.unscaledTime;
    ASSERT_TRUE(FramesUntil(1));
    EXPECT_EQ(heard.back(), "failedToLoad");
    EXPECT_GE(world->time.unscaledTime - askedAt, 0.5) << "answered before the scripted latency";

    const std::vector<std::vector<std::string>> shows = {
        {"loaded", "opening", "closed"},
        {"loaded", "opening", "earnedReward", "closed"},
        {"loaded", "failedToShow"},
    };
    for (const auto& expected : shows) {
        heard.clear();
        auto ad = NewAd();
        ad->Load();
        ASSERT_TRUE(FramesUntil(1));
        ASSERT_TRUE(ad->IsLoaded());
        ad->Show();
        ASSERT_TRUE(FramesUntil(expected.size()));
        Ask(R"({"cmd":"frames","count":3})");
        EXPECT_EQ(heard, expected);
    }

    // A new script replaces the rest of the old one; after it the fill rate decides (filled, for
    // this seed).
    EXPECT_EQ(Ask(R"({"cmd":"ads","next":["fail-load"]})")["ok"], true);
    heard.clear();
    NewAd()->Load();  // takes the scripted failure but is dropped at once, so nobody hears it
    auto kept = NewAd();
    kept->Load();
    ASSERT_TRUE(FramesUntil(1));
    EXPECT_EQ(heard, std::vector<std::string>{"loaded"});
}

TEST(AdsRequestInTheGame, TheGameAcceptsTheAdsRequest) {
    const ShellRun ran = RunShell(
        "printf '%s\\n' '{\"cmd\":\"ads\",\"next\":[\"earn\",\"fail-load\"],\"latency\":0}' '{\"cmd\":\"quit\"}' | "
        "timeout 20 " EMBERPATH_BINARY " --headless --driver --memory-prefs --data " EMBERPATH_SOURCE_DIR "/data");
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_EQ(ran.Lines(), (std::vector<std::string>{R"({"ok":true})", R"({"ok":true})"}));
}

}  // namespace
}  // namespace emberpath::testing
