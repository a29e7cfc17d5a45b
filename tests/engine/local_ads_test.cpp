#include "engine/local_ads.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace ember {
namespace {

// What an ad heard, in order, and whether all of it came on the main thread inside a frame.
struct Heard {
    std::vector<std::string> names;
    bool offMainThread = false;

    void Listen(RewardedAd& ad, const World& world) {
        const std::thread::id main = std::this_thread::get_id();
        const auto note = [this, main, &world](std::string name) {
            if (std::this_thread::get_id() != main) offMainThread = true;
            names.push_back(std::move(name));
            frames.push_back(world.time.frameCount);
        };
        ad.on.loaded = [note] { note("loaded"); };
        ad.on.failedToLoad = [note](const AdError& e) { note("failedToLoad: " + e.message); };
        ad.on.opening = [note] { note("opening"); };
        ad.on.failedToShow = [note](const AdError& e) { note("failedToShow: " + e.message); };
        ad.on.earnedReward = [note](const AdReward&) { note("earnedReward"); };
        ad.on.closed = [note] { note("closed"); };
    }
    bool Has(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
    int Count(const std::string& name) const { return static_cast<int>(std::count(names.begin(), names.end(), name)); }

    std::vector<std::uint64_t> frames;
};

// Every behaviour holds with either runner: the worker thread and the main loop.
class LocalAdsTest : public testing::WorldTest,
                     public ::testing::WithParamInterface<LocalAdRunner> {
protected:
    // Loads answer at once unless a test says otherwise; a shown ad counts down one second.
    LocalAdProvider& Install(LocalAdSettings settings = {0.0, 0.9, 1.0}, std::uint32_t seed = 1) {
        settings.runner = GetParam();
        auto provider = std::make_shared<LocalAdProvider>(*world, settings, seed);
        world->services.rewardedAds = provider;
        return *provider;
    }
    // Plays frames until the test holds, at most `bound` of them; the worker answers in its own
    // time, so a test waits for what it expects rather than for a number of frames.
    bool PumpUntil(const std::function<bool()>& test, int bound = 600) {
        for (int i = 0; i < bound && !test(); ++i) Frames(1);
        return test();
    }
};

INSTANTIATE_TEST_SUITE_P(Runners, LocalAdsTest,
                         ::testing::Values(LocalAdRunner::Worker, LocalAdRunner::MainLoop),
                         [](const ::testing::TestParamInfo<LocalAdRunner>& info) {
                             return info.param == LocalAdRunner::Worker ? "Worker" : "MainLoop";
                         });

struct OutcomeCase {
    const char* name;
    LocalAdOutcome outcome;
    std::vector<std::string> heard;
};

TEST_P(LocalAdsTest, EachScriptedOutcomeIsHeardInOrderOnTheMainThreadThroughTheQueue) {
    const OutcomeCase cases[] = {
        {"earn", LocalAdOutcome::Earn, {"loaded", "opening", "earnedReward", "closed"}},
        {"close", LocalAdOutcome::Close, {"loaded", "opening", "closed"}},
        {"fail-load", LocalAdOutcome::FailLoad, {"failedToLoad: scripted to fail"}},
        {"fail-show", LocalAdOutcome::FailShow, {"loaded", "failedToShow: scripted to fail"}},
    };
    LocalAdProvider& provider = Install();
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        provider.Script({c.outcome}, std::nullopt);
        std::shared_ptr<RewardedAd> ad = provider.CreateRewardedAd("placement");
        Heard heard;
        heard.Listen(*ad, *world);
        // As the game's controller does: a closed ad is dropped from inside its own handler.
        ad->on.closed = [&, listen = ad->on.closed] {
            listen();
            ad.reset();
        };

        ad->Load();
        EXPECT_TRUE(heard.names.empty()) << "a notification came from inside Load";
        ASSERT_TRUE(PumpUntil([&] { return !heard.names.empty(); }));
        if (heard.names.front() == "loaded") {
            EXPECT_TRUE(ad->IsLoaded());
            ad->Show();
            EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
            EXPECT_EQ(heard.names.size(), 1u) << "a notification came from inside Show";
        }
        ASSERT_TRUE(PumpUntil([&] { return heard.names.size() >= c.heard.size(); }));
        Frames(3);  // nothing more comes
        EXPECT_EQ(heard.names, c.heard);
        EXPECT_FALSE(heard.offMainThread);
        EXPECT_FALSE(provider.overlay()) << "the overlay outlived its ad";
        if (c.outcome == LocalAdOutcome::Earn) {
            // Watched to the end: the reward comes a whole countdown of play after the opening.
            EXPECT_GE(heard.frames[2] - heard.frames[1], 60u);
        }
    }
}

TEST_P(LocalAdsTest, ALoadIsAnsweredAfterTheLatencyInPlayTime) {
    LocalAdProvider& provider = Install({1.0, 1.0, 1.0});
    std::shared_ptr<RewardedAd> ad = provider.CreateRewardedAd("placement");
    Heard heard;
    heard.Listen(*ad, *world);
    ad->Load();
    // Until a second of play has passed the worker has nothing to answer, however long it waits.
    Frames(59);
    EXPECT_TRUE(heard.names.empty());
    ASSERT_TRUE(PumpUntil([&] { return !heard.names.empty(); }));
    EXPECT_EQ(heard.names, std::vector<std::string>{"loaded"});
}

// Which of the first loads of a provider are filled, one character each.
std::string FillPattern(World& world, double fillRate, std::uint32_t seed, int loads,
                        LocalAdRunner runner) {
    LocalAdProvider provider(world, {0.0, fillRate, 1.0, runner}, seed);
    std::vector<std::shared_ptr<RewardedAd>> ads;
    std::string pattern(static_cast<std::size_t>(loads), '?');
    for (int i = 0; i < loads; ++i) {
        ads.push_back(provider.CreateRewardedAd("placement"));
        ads.back()->on.loaded = [&pattern, i] { pattern[static_cast<std::size_t>(i)] = 'x'; };
        ads.back()->on.failedToLoad = [&pattern, i](const AdError&) { pattern[static_cast<std::size_t>(i)] = '.'; };
        ads.back()->Load();
    }
    for (int frame = 0; frame < 600 && pattern.find('?') != std::string::npos; ++frame) world.Tick(1.0f / 60.0f);
    return pattern;
}

TEST_P(LocalAdsTest, TheFillRateDecidesLoadsBySeed) {
    constexpr int kLoads = 400;
    const std::string seven = FillPattern(*world, 0.5, 7, kLoads, GetParam());
    ASSERT_EQ(seven.find('?'), std::string::npos) << "a load was never answered";
    EXPECT_EQ(FillPattern(*world, 0.5, 7, kLoads, GetParam()), seven)
        << "the same seed fills the same loads";
    EXPECT_NE(FillPattern(*world, 0.5, 8, kLoads, GetParam()), seven);
    const auto filled = std::count(seven.begin(), seven.end(), 'x');
    EXPECT_GT(filled, kLoads * 0.4);
    EXPECT_LT(filled, kLoads * 0.6);
    EXPECT_EQ(FillPattern(*world, 0.0, 7, 50, GetParam()), std::string(50, '.'));
    EXPECT_EQ(FillPattern(*world, 1.0, 7, 50, GetParam()), std::string(50, 'x'));
    const std::string usual = FillPattern(*world, 0.9, 7, kLoads, GetParam());
    EXPECT_GT(std::count(usual.begin(), usual.end(), 'x'), kLoads * 0.8);
}

struct RepeatCase {
    const char* name;
    std::vector<AdNotice::Kind> sent;
};

// A network that repeats or reorders its notices, sent from a thread of its own.
TEST_P(LocalAdsTest, AShownAdHearsItsRewardAndItsCloseOnceWhateverArrives) {
    using K = AdNotice::Kind;
    const RepeatCase cases[] = {
        {"earned and closed twice", {K::EarnedReward, K::Closed, K::EarnedReward, K::Closed}},
        {"closed before earned", {K::Closed, K::EarnedReward, K::EarnedReward, K::Closed}},
        {"opening again", {K::Opening, K::EarnedReward, K::Opening, K::Closed}},
    };
    // A countdown the test never reaches, so that only the notices sent here arrive.
    LocalAdProvider& provider = Install({0.0, 1.0, 1000.0});
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<RewardedAd> ad = provider.CreateRewardedAd("placement");
        Heard heard;
        heard.Listen(*ad, *world);
        ad->Load();
        ASSERT_TRUE(PumpUntil([&] { return ad->IsLoaded(); }));
        ad->Show();
        ASSERT_TRUE(PumpUntil([&] { return heard.Has("opening"); }));

        std::thread network([&] {
            for (K kind : c.sent) provider.Notify(ad, {kind, ""});
        });
        network.join();
        ASSERT_TRUE(PumpUntil([&] { return heard.Has("closed") && heard.Has("earnedReward"); }));
        Frames(3);
        EXPECT_EQ(heard.Count("opening"), 1);
        EXPECT_EQ(heard.Count("earnedReward"), 1);
        EXPECT_EQ(heard.Count("closed"), 1);
        EXPECT_FALSE(provider.overlay());
    }
}

TEST_P(LocalAdsTest, TheOverlayCountsDownAndClosingItEarlyPaysNothing) {
    LocalAdProvider& provider = Install({0.0, 1.0, 5.0});
    std::shared_ptr<RewardedAd> ad = provider.CreateRewardedAd("placement");
    Heard heard;
    heard.Listen(*ad, *world);
    ad->Load();
    ASSERT_TRUE(PumpUntil([&] { return ad->IsLoaded(); }));
    EXPECT_FALSE(provider.overlay());
    ad->Show();
    ASSERT_TRUE(PumpUntil([&] { return heard.Has("opening"); }));
    ASSERT_TRUE(provider.overlay());
    EXPECT_NEAR(provider.overlay()->secondsLeft, 5.0, 0.05);
    Seconds(2.0);
    ASSERT_TRUE(provider.overlay());
    EXPECT_NEAR(provider.overlay()->secondsLeft, 3.0, 0.05);

    provider.CloseShownAd();
    ASSERT_TRUE(provider.overlay()) << "it stays until its close is heard";
    EXPECT_TRUE(provider.overlay()->ending);
    provider.CloseShownAd();  // a second tap while it closes changes nothing
    ASSERT_TRUE(PumpUntil([&] { return heard.Has("closed"); }));
    EXPECT_FALSE(provider.overlay());
    Seconds(5.0);  // past where the countdown would have ended
    EXPECT_EQ(heard.names, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_P(LocalAdsTest, AShowThatCannotHappenFailsToShow) {
    LocalAdProvider& provider = Install({0.0, 1.0, 5.0});
    std::shared_ptr<RewardedAd> first = provider.CreateRewardedAd("placement");
    std::shared_ptr<RewardedAd> second = provider.CreateRewardedAd("placement");
    Heard heardFirst, heardSecond;
    heardFirst.Listen(*first, *world);
    heardSecond.Listen(*second, *world);

    second->Show();
    ASSERT_TRUE(PumpUntil([&] { return !heardSecond.names.empty(); }));
    EXPECT_EQ(heardSecond.names, std::vector<std::string>{"failedToShow: the ad is not loaded"});

    first->Load();
    second->Load();
    ASSERT_TRUE(PumpUntil([&] { return first->IsLoaded() && second->IsLoaded(); }));
    first->Show();
    ASSERT_TRUE(PumpUntil([&] { return heardFirst.Has("opening"); }));
    second->Show();
    ASSERT_TRUE(PumpUntil([&] { return heardSecond.names.size() == 3; }));
    EXPECT_EQ(heardSecond.names.back(), "failedToShow: another ad is showing");
}

TEST_P(LocalAdsTest, InitializeCompletesOnTheMainThread) {
    LocalAdProvider& provider = Install();
    const std::thread::id main = std::this_thread::get_id();
    bool done = false, onMain = false;
    provider.Initialize({});  // a caller that wants no word of it
    provider.Initialize([&] {
        done = true;
        onMain = std::this_thread::get_id() == main;
    });
    EXPECT_FALSE(done);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_TRUE(onMain);
}

// Run under the sanitizers too: a post into a World that is gone is a use after free there.
TEST_P(LocalAdsTest, DestroyingTheWorldWithLoadsInFlightJoinsTheWorkerAndPostsNothingAfter) {
    world.reset();
    for (const double latency : {0.0, 1.0}) {
        for (int round = 0; round < 20; ++round) {
            auto game = std::make_unique<World>();
            game->log.SetEcho(false);
            auto provider = std::make_shared<LocalAdProvider>(
                *game, LocalAdSettings{latency, 1.0, 1.0, GetParam()}, 1);
            game->services.rewardedAds = provider;
            int heard = 0;
            std::vector<std::shared_ptr<RewardedAd>> ads;
            for (int i = 0; i < 8; ++i) {
                ads.push_back(provider->CreateRewardedAd("placement"));
                ads.back()->on.loaded = [&heard] { ++heard; };
                ads.back()->Load();
            }
            if (round % 2) game->Tick(1.0f / 60.0f);
            const int heardBefore = heard;
            game.reset();
            // The provider outlives its World here; it is stopped and answers nothing more.
            ads.push_back(provider->CreateRewardedAd("placement"));
            ads.back()->on.loaded = [&heard] { ++heard; };
            ads.back()->Load();
            provider->Notify(ads.front(), {AdNotice::Kind::Loaded, ""});
            std::this_thread::yield();
            EXPECT_EQ(heard, heardBefore);
            EXPECT_FALSE(provider->overlay());
        }
    }
}

}  // namespace
}  // namespace ember

namespace ember {
namespace {

// Many ads of several placements loaded and shown back to back, with fills and failures mixed,
// as a long session asks of the worker and the main-thread queue: every one is answered on the
// main thread, and each shown ad pays at most once.
TEST_P(LocalAdsTest, ManyAdsLoadAndShowWithEveryNoticeOnTheMainThread) {
    LocalAdProvider& provider = Install({0.0, 0.7, 0.0}, 9);
    int answered = 0, rewards = 0, closes = 0;
    for (int i = 0; i < 60; ++i) {
        std::shared_ptr<RewardedAd> ad = provider.CreateRewardedAd(i % 2 ? "stones" : "ressurect");
        Heard heard;
        heard.Listen(*ad, *world);
        ad->Load();
        ASSERT_TRUE(PumpUntil([&] { return !heard.names.empty(); })) << "load " << i << " was never answered";
        if (ad->IsLoaded()) {
            ad->Show();
            ASSERT_TRUE(PumpUntil([&] { return heard.Has("closed") || heard.Count("failedToShow: scripted to fail"); }));
        }
        Frames(1);
        EXPECT_FALSE(heard.offMainThread) << "ad " << i;
        EXPECT_LE(heard.Count("earnedReward"), 1) << "ad " << i;
        rewards += heard.Count("earnedReward");
        closes += heard.Count("closed");
        ++answered;
    }
    EXPECT_EQ(answered, 60);
    EXPECT_EQ(rewards, closes) << "every ad watched to the end paid once";
    EXPECT_GT(rewards, 20);
    EXPECT_LT(rewards, 60);
}

}  // namespace
}  // namespace ember

namespace ember {
namespace {

struct RunnerCase {
    const char* name;
    LocalAdSettings settings;
    std::vector<LocalAdOutcome> script;
    std::optional<double> scriptedLatency;
    int clients = 1;
    // The viewer closes a shown ad this long after its opening.
    std::optional<int> closeAfterFrames = {};
    bool networkRepeats = false;  // each opening is followed by the reward and close, twice
};

// Twenty seconds of clients that load and show ads back to back, as the game's controllers do:
// every notice each heard with its frame, and the overlay on each frame it is up.
std::vector<std::string> PlayClients(const RunnerCase& c, LocalAdRunner runner) {
    World world;
    world.log.SetEcho(false);
    LocalAdSettings settings = c.settings;
    settings.runner = runner;
    auto provider = std::make_shared<LocalAdProvider>(world, settings, 3);
    world.services.rewardedAds = provider;
    provider->Script(c.script, c.scriptedLatency);

    std::vector<std::string> trace;
    const auto note = [&](const std::string& what) {
        trace.push_back(std::to_string(world.time.frameCount) + " " + what);
    };
    provider->Initialize([&] { note("initialized"); });
    std::vector<std::shared_ptr<RewardedAd>> ads(static_cast<std::size_t>(c.clients));
    std::uint64_t openedAt = 0;
    for (int frame = 0; frame < 1200; ++frame) {
        for (std::size_t i = 0; i < ads.size(); ++i) {
            std::shared_ptr<RewardedAd>& ad = ads[i];
            if (ad) {
                if (ad->IsLoaded()) ad->Show();
                continue;
            }
            ad = provider->CreateRewardedAd("placement");
            const std::string who = "client " + std::to_string(i) + ": ";
            // A client drops its ad once it is done with it, from inside the handler.
            ad->on.loaded = [=] { note(who + "loaded"); };
            ad->on.failedToLoad = [=, &ad](const AdError& e) {
                note(who + "failedToLoad " + e.message);
                ad.reset();
            };
            ad->on.opening = [=, &ad, &openedAt, &world] {
                note(who + "opening");
                openedAt = world.time.frameCount;
                if (!c.networkRepeats) return;
                std::thread network([&] {
                    for (int twice = 0; twice < 2; ++twice)
                        for (AdNotice::Kind kind :
                             {AdNotice::Kind::EarnedReward, AdNotice::Kind::Closed})
                            provider->Notify(ad, {kind, ""});
                });
                network.join();
            };
            ad->on.failedToShow = [=, &ad](const AdError& e) {
                note(who + "failedToShow " + e.message);
                ad.reset();
            };
            ad->on.earnedReward = [=](const AdReward&) { note(who + "earnedReward"); };
            ad->on.closed = [=, &ad] {
                note(who + "closed");
                ad.reset();
            };
            ad->Load();
        }
        if (const auto overlay = provider->overlay()) {
            note("overlay " + std::to_string(overlay->secondsLeft) +
                 (overlay->ending ? " ending" : ""));
            if (c.closeAfterFrames &&
                world.time.frameCount - openedAt >= static_cast<std::uint64_t>(*c.closeAfterFrames))
                provider->CloseShownAd();
        }
        world.Tick(1.0f / 60.0f);
    }
    return trace;
}

// The main loop stands in for the worker where there are no threads: whatever the latency, fill,
// script, viewer or network, both give the same notices on the same frames.
TEST(LocalAdRunners, BothRunnersHearTheSameNoticesOnTheSameFrames) {
    using O = LocalAdOutcome;
    const RunnerCase cases[] = {
        {"filled by seed", {0.25, 0.5, 1.0}, {}, std::nullopt},
        {"the settings' defaults", {}, {}, std::nullopt},
        {"latency off the frame grid", {0.37, 0.8, 1.3}, {}, std::nullopt},
        {"instant loads and no countdown, two clients", {0.0, 0.7, 0.0}, {}, std::nullopt, 2},
        {"scripted outcomes and latency",
         {1.0, 0.9, 2.0},
         {O::FailLoad, O::Close, O::Earn, O::FailShow, O::Earn},
         0.5},
        {"closed early by the viewer", {0.2, 1.0, 5.0}, {}, std::nullopt, 1, 30},
        {"a network that repeats", {0.1, 1.0, 1000.0}, {}, std::nullopt, 1, std::nullopt, true},
    };
    for (const RunnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> worker = PlayClients(c, LocalAdRunner::Worker);
        const std::vector<std::string> mainLoop = PlayClients(c, LocalAdRunner::MainLoop);
        EXPECT_EQ(mainLoop, worker);
        // Something to compare: ads were loaded and shown.
        const auto heard = [&](const std::string& what) {
            return std::any_of(worker.begin(), worker.end(), [&](const std::string& line) {
                return line.find(what) != std::string::npos;
            });
        };
        EXPECT_TRUE(heard("initialized"));
        EXPECT_TRUE(heard("opening"));
        EXPECT_TRUE(heard("closed"));
    }
}

}  // namespace
}  // namespace ember
