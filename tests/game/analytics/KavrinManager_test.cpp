#include "game/analytics/KavrinManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/outbox.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using ember::LocalDateTime;
using ember::LogLevel;
using ember::LogLine;
using ember::OutboxEvent;

using FirstLaunch = testing::GameWorldTest;

// The first launch is dated by the game's clock, so a run started at a set date stores that
// date whatever the machine's calendar says.
TEST_F(FirstLaunch, IsDatedByTheGameClock) {
    world->StartClockAt({2024, 3, 7, 12, 0, 0});
    world->CreateObject("Analytics").AddComponent<KavrinManager>();
    Frames(1);
    EXPECT_EQ(world->prefs().GetString("kavrin_date"), "2024-3-7");
}

// The sender with both product providers behind it, as the game wires them, over the store in
// memory: what passes the gate is what lands in the outbox.
class AnalyticsGate : public testing::GameWorldTest {
protected:
    void SetUp() override {
        ember::World::Services& services = world->services;
        services.outbox = ember::MakeOutbox(world->prefs());
        const auto now = [w = world.get()] { return w->clock().Now(); };
        services.kavrin = std::make_shared<ember::OutboxAttribution>("kavrin", services.outbox, now);
        services.zentrovia = std::make_shared<ember::OutboxAttribution>("zentrovia", services.outbox, now);
    }

    // Launches the sender on the first day of play.
    KavrinManager& Launch(LocalDateTime firstLaunch = {2024, 3, 1, 9, 30, 0}) {
        world->StartClockAt(firstLaunch);
        auto& sender = world->CreateObject("KavrinManager").AddComponent<KavrinManager>();
        Frames(1);
        world->log.TakeNew();
        return sender;
    }

    // The names that reached the outbox for each service, and the warnings logged, since the
    // previous call.
    struct Sent {
        std::vector<std::string> kavrin, zentrovia, warnings;
    };
    Sent TakeSent() {
        Sent sent;
        const std::vector<OutboxEvent> events = world->services.outbox->Events();
        for (std::size_t i = _seen; i < events.size(); ++i) {
            const OutboxEvent& event = events[i];
            if (event.service == "kavrin") {
                EXPECT_TRUE(event.payload.empty()) << event.name;
                sent.kavrin.push_back(event.name);
            } else {
                EXPECT_EQ(event.service, "zentrovia");
                EXPECT_EQ(event.payload, (std::map<std::string, std::string>{{"EventName", event.name}}));
                sent.zentrovia.push_back(event.name);
            }
        }
        _seen = events.size();
        for (const LogLine& line : world->log.TakeNew())
            if (line.level == LogLevel::Warning) sent.warnings.push_back(line.text);
        return sent;
    }

    void ExpectPassed(const std::string& name) {
        const Sent sent = TakeSent();
        EXPECT_EQ(sent.kavrin, std::vector<std::string>{name});
        EXPECT_EQ(sent.zentrovia, std::vector<std::string>{name});
        EXPECT_EQ(sent.warnings, std::vector<std::string>{"Sending " + name + " event"});
    }
    void ExpectDropped() {
        const Sent sent = TakeSent();
        EXPECT_TRUE(sent.kavrin.empty() && sent.zentrovia.empty()) << "an event left";
        EXPECT_TRUE(sent.warnings.empty()) << "a dropped event leaves no trace";
    }

private:
    std::size_t _seen = 0;
};

TEST_F(AnalyticsGate, OpensAtThirtyEarnedRewards) {
    KavrinManager& sender = Launch();
    sender.SendCustomEvent("stage_level_5");  // "WatchedAds" missing reads 0
    ExpectDropped();
    world->prefs().SetInt("WatchedAds", 29);
    sender.SendCustomEvent("stage_level_5");
    ExpectDropped();
    world->prefs().SetInt("WatchedAds", 30);
    sender.SendCustomEvent("stage_level_5");
    ExpectPassed("stage_level_5");
}

// First launch on 1 March: events pass to the midnight that starts 8 March, and not a second more.
TEST_F(AnalyticsGate, ClosesSevenDaysAfterTheFirstLaunch) {
    KavrinManager& sender = Launch({2024, 3, 1, 9, 30, 0});
    ASSERT_EQ(world->prefs().GetString("kavrin_date"), "2024-3-1");
    world->prefs().SetInt("WatchedAds", 30);
    const struct {
        LocalDateTime at;
        bool passes;
    } cases[] = {
        {{2024, 3, 1, 0, 0, 0}, true},
        {{2024, 3, 7, 23, 59, 0}, true},
        {{2024, 3, 8, 0, 0, 0}, true},
        {{2024, 3, 8, 0, 0, 1}, false},
        {{2024, 4, 1, 12, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.ToIso());
        world->StartClockAt(c.at);
        sender.SendCustomEvent("Might_level_15");
        if (c.passes) ExpectPassed("Might_level_15");
        else ExpectDropped();
    }

    // The same boundary reached by play: the clock moves on with the frames.
    world->StartClockAt({2024, 3, 7, 23, 59, 59});
    Seconds(1.0);
    sender.SendCustomEvent("stage_level_4");
    ExpectPassed("stage_level_4");
    Seconds(1.0);
    sender.SendCustomEvent("stage_level_5");
    ExpectDropped();
    EXPECT_EQ(world->prefs().GetString("kavrin_date"), "2024-3-1") << "the first-launch date never moves";
}

// With the stored date gone, today counts as the first day, however late it is.
TEST_F(AnalyticsGate, ADeletedFirstLaunchDateCountsAsToday) {
    KavrinManager& sender = Launch({2024, 3, 1, 9, 30, 0});
    auto store = std::make_unique<ember::MemoryPrefs>();
    store->SetInt("WatchedAds", 30);
    world->SetPrefs(std::move(store));
    world->StartClockAt({2025, 11, 20, 23, 59, 59});
    sender.SendCustomEvent("stage_level_6");
    ExpectPassed("stage_level_6");
    EXPECT_FALSE(world->prefs().HasKey("kavrin_date")) << "only a start stores the date";
}

// Collects what Describe shows, as the driver and the inspector print it.
class Shown final : public ember::Inspector {
public:
    void Field(std::string_view name, const nlohmann::json& value) override {
        text += std::string(name) + "=" + value.dump() + "\n";
    }
    void Operation(std::string_view name, std::function<void()>) override {
        text += std::string(name) + "()\n";
    }
    std::string text;
};

TEST_F(AnalyticsGate, TheApiKeyIsNeverLoggedShownOrStored) {
    const std::string key = "Q7ZK4RW9X2MB6TN1VC8PL3DJ5HG0FYSA";
    world->settings.kavrinApiKey = key;
    world->prefs().SetInt("WatchedAds", 30);
    KavrinManager& sender = Launch();
    sender.SendCustomEvent("stage_level_3");
    const Sent sent = TakeSent();
    EXPECT_EQ(sent.kavrin, std::vector<std::string>{"stage_level_3"});

    for (const LogLine& line : world->log.Lines()) {
        EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("no API key"), std::string::npos) << line.text;
    }
    for (const OutboxEvent& event : world->services.outbox->Events())
        EXPECT_EQ(ember::ToJson(event).dump().find(key), std::string::npos);
    Shown shown;
    sender.Describe(shown);
    EXPECT_EQ(shown.text.find(key), std::string::npos) << shown.text;
    for (const char* entry : {"kavrin=\"connected\"", "KAVRIN_TRACK_DAYS=7", "KAVRIN_WATCHED_ADS=30", "_input=",
                              "_button=", "CanSendEvent()", "CheckCurrentDate()", "SendEvent()"})
        EXPECT_NE(shown.text.find(entry), std::string::npos) << entry << " missing from\n" << shown.text;
}

}  // namespace
}  // namespace emberpath
