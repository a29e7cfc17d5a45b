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

class LocalAdsTest : public testing::WorldTest {
protected:
    // Loads answer at once unless a test says otherwise; a shown ad counts down one second.
    LocalAdProvider& Install(LocalAdSettings settings = {0.0, 0.9, 1.0}, std::uint32_t seed = 1) {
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

struct OutcomeCase {
    const char* name;
    LocalAdOutcome outcome;
    std::vector<std::string> heard;
};

TEST_F(LocalAdsTest, EachScriptedOutcomeIsHeardInOrderOnTheMainThreadThroughTheQueue) {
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

TEST_F(LocalAdsTest, ALoadIsAnsweredAfterTheLatencyInPlayTime) {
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
std::string FillPattern(World& world, double fillRate, std::uint32_t seed, int loads) {
    LocalAdProvider provider(world, {0.0, fillRate, 1.0}, seed);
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

TEST_F(LocalAdsTest, TheFillRateDecidesLoadsBySeed) {
    constexpr int kLoads = 400;
    const std::string seven = FillPattern(*world, 0.5, 7, kLoads);
    ASSERT_EQ(seven.find('?'), std::string::npos) << "a load was never answered";
    EXPECT_EQ(FillPattern(*world, 0.5, 7, kLoads), seven) << "the same seed fills the same loads";
    EXPECT_NE(FillPattern(*world, 0.5, 8, kLoads), seven);
    const auto filled = std::count(seven.begin(), seven.end(), 'x');
    EXPECT_GT(filled, kLoads * 0.4);
    EXPECT_LT(filled, kLoads * 0.6);
    EXPECT_EQ(FillPattern(*world, 0.0, 7, 50), std::string(50, '.'));
    EXPECT_EQ(FillPattern(*world, 1.0, 7, 50), std::string(50, 'x'));
    const std::string usual = FillPattern(*world, 0.9, 7, kLoads);
    EXPECT_GT(std::count(usual.begin(), usual.end(), 'x'), kLoads * 0.8);
}

struct RepeatCase {
    const char* name;
    std::vector<AdNotice::Kind> sent;
};

// A network that repeats or reorders its notices, sent from a thread of its own.
TEST_F(LocalAdsTest, AShownAdHearsItsRewardAndItsCloseOnceWhateverArrives) {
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

TEST_F(LocalAdsTest, TheOverlayCountsDownAndClosingItEarlyPaysNothing) {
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

TEST_F(LocalAdsTest, AShowThatCannotHappenFailsToShow) {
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

TEST_F(LocalAdsTest, InitializeCompletesOnTheMainThread) {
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
TEST_F(LocalAdsTest, DestroyingTheWorldWithLoadsInFlightJoinsTheWorkerAndPostsNothingAfter) {
    world.reset();
    for (const double latency : {0.0, 1.0}) {
        for (int round = 0; round < 20; ++round) {
            auto game = std::make_unique<World>();
            game->log.SetEcho(false);
            auto provider = std::make_shared<LocalAdProvider>(*game, LocalAdSettings{latency, 1.0, 1.0}, 1);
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
TEST_F(LocalAdsTest, ManyAdsLoadAndShowWithEveryNoticeOnTheMainThread) {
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
