// The local ad provider on the main loop, as the build with no threads runs it, against its worker:
// the real scenes played through the driver by the same player, with the same scripted ads, hear
// the same ads on the same frames and pay the same, whichever runner answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input_gate.hpp"
#include "engine/local_ads.hpp"
#include "scenes/bootstrap.hpp"
#include "tests/support/launch.hpp"
#include "tests/support/short_winded_data.hpp"
#include "tools/driver/driver.hpp"
#include "tools/driver/local_ads_host.hpp"

namespace emberpath {
namespace {

using nlohmann::json;

struct DrivenCase {
    const char* name;
    json ads;           // the run's "ads" request, or null for the settings' latency and fill
    const char* heard;  // a line of the game's that shows the run's first ad did as scripted
    // The player taps the shown ad's close this long after it opened.
    std::optional<int> closeAfterFrames = {};
};

void PrintTo(const DrivenCase& c, std::ostream* out) { *out << c.name; }

class AdRunners : public ::testing::TestWithParam<DrivenCase> {
protected:
    // Launch to the menu, the run's ads scripted, and a minute and a half of a player who, four
    // times a second, takes every ad offered, tries again when none is ready and leaves the shop
    // and the relic: every log line and every tap that was taken, with its frame, and the ads and
    // stones paid at the end.
    std::vector<std::string> Play(ember::LocalAdRunner runner) {
        scenes::LaunchOptions options = testing::TestLaunch();
        options.dataDir = testing::ShortWindedData(10);
        options.adRunner = runner;
        std::unique_ptr<ember::World> world = scenes::CreateGameWorld(options);
        tools::DriverHost host;
        host.scriptAds = tools::ScriptLocalAds(*world);
        tools::Driver driver(*world, std::move(host));

        std::vector<std::string> trace;
        const auto at = [&] { return std::to_string(world->time.frameCount) + " "; };
        const auto frame = [&] {
            driver.Handle({{"cmd", "frames"}, {"count", 1}});
            const json log = driver.Handle({{"cmd", "log"}});
            for (const json& line : log["lines"])
                trace.push_back(at() + line["text"].get<std::string>());
        };
        const auto tap = [&](const json& request) {
            if (driver.Handle(request).value("ok", false))
                trace.push_back(at() + "tap " + request.dump());
        };
        const auto tapPath = [&](const std::string& path) {
            tap({{"cmd", "tap"}, {"path", path}});
        };

        while (world->scenes.activeSceneName() != "Menu" && world->time.frameCount < 600) frame();
        for (int i = 0; i < 120; ++i) frame();
        if (!GetParam().ads.is_null()) {
            json request = GetParam().ads;
            request["cmd"] = "ads";
            EXPECT_EQ(driver.Handle(request), json({{"ok", true}}));
        }
        tapPath("Menu/Canvas/PlayButton");
        std::uint64_t openedAt = 0;
        for (int i = 0; i < 90 * 60; ++i) {
            frame();
            if (const ember::LocalAdProvider* ads = ember::ShowingAdProvider(*world)) {
                if (!openedAt) openedAt = world->time.frameCount;
                if (GetParam().closeAfterFrames && !ads->overlay()->ending &&
                    world->time.frameCount - openedAt >=
                        static_cast<std::uint64_t>(*GetParam().closeAfterFrames))
                    tap({{"cmd", "tap"}, {"ad", "close"}});
                continue;
            }
            openedAt = 0;
            if (i % 15) continue;  // a player's round: four a second
            for (const char* control :
                 {"Game/Canvas/ShopPanel/LeaveButton", "Game/Canvas/RelicWindow/Card/CloseButton",
                  "Game/Canvas/RessurectWindow/Card/WatchButton",
                  "Game/Canvas/NoAdWindow/Card/ReloadButton",
                  "Game/Canvas/StageAdWindow/Card/WatchButton"})
                tapPath(control);
        }
        for (const char* key : {"WatchedAds", "MagicStones"})
            trace.push_back(std::string(key) + "=" +
                            driver.Handle({{"cmd", "prefs.get"}, {"key", key}})["value"].dump());
        return trace;
    }
};

TEST_P(AdRunners, TheMainLoopPlaysTheGamesAdsAsTheWorkerDoes) {
    const std::vector<std::string> worker = Play(ember::LocalAdRunner::Worker);
    const std::vector<std::string> mainLoop = Play(ember::LocalAdRunner::MainLoop);
    EXPECT_EQ(mainLoop, worker);
    // Something to compare: the ads did what the row says, and one was shown and closed.
    const auto logged = [&](const std::string& text) {
        return std::any_of(worker.begin(), worker.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(logged(GetParam().heard)) << GetParam().heard;
    EXPECT_TRUE(logged("HandleRewardedAdOpening event received"));
    EXPECT_TRUE(logged("HandleRewardedAdClosed event received"));
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdRunners,
    ::testing::Values(DrivenCase{"the_settings_latency_and_fill", nullptr, "WatchedAds=1"},
                      DrivenCase{"earn", {{"next", {"earn"}}, {"latency", 0.2}}, "WatchedAds=1"},
                      DrivenCase{"fail_load_then_earn",
                                 {{"next", {"fail-load", "earn"}}, {"latency", 0.5}},
                                 "FailedToLoad event received with message: scripted to fail"},
                      DrivenCase{"close_then_earn",
                                 {{"next", {"close", "earn"}}, {"latency", 0.37}},
                                 "WatchedAds=1"},
                      DrivenCase{"fail_show_then_earn",
                                 {{"next", {"fail-show", "earn"}}, {"latency", 0.2}},
                                 "FailedToShow event received with message: scripted to fail"},
                      DrivenCase{"closed_early_by_the_player",
                                 {{"next", {"earn", "earn"}}, {"latency", 0.3}},
                                 "WatchedAds=null",
                                 45}),
    [](const ::testing::TestParamInfo<DrivenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace emberpath
