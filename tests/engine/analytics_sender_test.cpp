// The analytics delivery's policy with a transport the test answers by hand: what goes when, in
// what order, and what becomes of the rows, on a real store file.
#include "engine/services/analytics_sender.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/delivery.hpp"
#include "engine/sqlite_prefs.hpp"
#include "engine/world.hpp"
#include "tests/support/store_files.hpp"
#include "tests/support/temp_folder.hpp"

namespace ember {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Kind = DeliveryOutcome::Kind;

constexpr const char* kKey = "K7Q2ZX9W4M1B8N3V6C5L0P2R7T9Y4U1H";

TEST(DeliveryPolicy, AnswersAreClassifiedByStatus) {
    const struct {
        DeliveryReply reply;
        Kind kind;
        std::optional<double> retryAfter;
    } cases[] = {
        {{200, "", "", R"({"accepted":3,"duplicates":0})"}, Kind::Acknowledged, {}},
        {{0, "Couldn't connect to server", "", ""}, Kind::Transient, {}},
        {{0, "Timeout was reached", "", ""}, Kind::Transient, {}},
        {{500, "", "", "boom"}, Kind::Transient, {}},
        {{503, "", "", ""}, Kind::Transient, {}},
        {{408, "", "", ""}, Kind::Transient, {}},
        {{429, "", " 30\r\n", ""}, Kind::Throttled, 30.0},
        {{429, "", "Wed, 21 Oct 2015 07:28:00 GMT", ""}, Kind::Throttled, {}},
        {{429, "", "", ""}, Kind::Throttled, {}},
        {{400, "", "", "bad json"}, Kind::Refused, {}},
        {{401, "", "", ""}, Kind::Refused, {}},
        {{413, "", "", ""}, Kind::Refused, {}},
        {{404, "", "", ""}, Kind::Refused, {}},
        {{302, "", "", ""}, Kind::Refused, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.reply.status) + " " + c.reply.failure);
        const DeliveryOutcome outcome = Classify(c.reply);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.retryAfter, c.retryAfter);
    }
    EXPECT_EQ(Classify({400, "", "", "bad json\nline two"}).reason, "HTTP 400: bad json line two");
}

TEST(DeliveryPolicy, FailuresBackOffExponentiallyWithJitterUpToTheCap) {
    DeliveryTiming timing;  // 1 s, doubling, 300 s at most
    double jitter = 0.0;
    DeliveryPolicy policy(timing, [&] { return jitter; });
    double now = 1000.0;
    const double fullWaits[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
    for (const double full : fullWaits) {
        SCOPED_TRACE(full);
        ASSERT_TRUE(policy.MaySend(now));
        policy.Sent();
        EXPECT_FALSE(policy.MaySend(now)) << "one batch in flight at a time";
        jitter = 0.0;
        EXPECT_EQ(policy.Answered({Kind::Transient, "", {}}, now),
                  DeliveryPolicy::Action::GiveBack);
        EXPECT_DOUBLE_EQ(policy.waitUntil() - now, full / 2)
            << "the least wait is half the backoff";
        EXPECT_FALSE(policy.MaySend(now + full / 2 - 0.001));
        now += full / 2;
    }
    EXPECT_DOUBLE_EQ(DeliveryPolicy::Backoff(timing, 3, 0.999999), 4 * (0.5 + 0.5 * 0.999999));
    EXPECT_DOUBLE_EQ(DeliveryPolicy::Backoff(timing, 200, 0.999999), 300 * (0.5 + 0.5 * 0.999999));

    // A success starts the count again; so does a refusal, which is the batch's fault, not the
    // way's.
    policy.Sent();
    EXPECT_EQ(policy.Answered({Kind::Acknowledged, "", {}}, now), DeliveryPolicy::Action::Remove);
    EXPECT_TRUE(policy.MaySend(now));
    policy.Sent();
    policy.Answered({Kind::Transient, "", {}}, now);
    EXPECT_DOUBLE_EQ(policy.waitUntil() - now, 0.5);
    now = policy.waitUntil();
    policy.Sent();
    EXPECT_EQ(policy.Answered({Kind::Refused, "", {}}, now), DeliveryPolicy::Action::SetAside);
    EXPECT_TRUE(policy.MaySend(now));
    EXPECT_EQ(policy.failuresInARow(), 0);
}

TEST(DeliveryPolicy, AThrottleWaitsItsRetryAfterAndUpToATenthMore) {
    DeliveryTiming timing;
    double jitter = 0.0;
    DeliveryPolicy policy(timing, [&] { return jitter; });
    const struct {
        std::optional<double> retryAfter;
        double jitter, wait;
    } cases[] = {
        {30.0, 0.0, 30.0},        {30.0, 0.999, 32.997},
        {0.0, 0.5, 0.0},          {1e6, 0.0, 3600.0},  // capped
        {std::nullopt, 0.0, 0.0},                      // none given: the backoff (filled in below)
    };
    double now = 50.0;
    for (const auto& c : cases) {
        policy.Sent();
        jitter = c.jitter;
        EXPECT_EQ(policy.Answered({Kind::Throttled, "HTTP 429", c.retryAfter}, now),
                  DeliveryPolicy::Action::GiveBack);
        const double expected =
            c.retryAfter ? c.wait : DeliveryPolicy::Backoff(timing, policy.failuresInARow(), 0.0);
        EXPECT_NEAR(policy.waitUntil() - now, expected, 1e-9);
        now = policy.waitUntil();
    }
}

TEST(DeliveryPolicy, OnlyHttpsOrPlainHttpToALoopbackAddressIsAnEndpoint) {
    const struct {
        const char* endpoint;
        bool fine;
    } cases[] = {
        {"https://collector.example.com", true},
        {"https://collector.example.com:8443/base/", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.3.2.1/x", true},
        {"http://localhost:9", true},
        {"http://[::1]:9/", true},
        {"HTTP://LOCALHOST:9", true},
        {"http://collector.example.com", false},
        {"http://10.0.0.1:80", false},
        {"http://127.0.0.1.example.com", false},
        {"http://127.0.0.256", false},
        {"ftp://127.0.0.1", false},
        {"collector.example.com", false},
        {"https://user:pass@collector.example.com", false},
        {"https://collector.example.com/?key=1", false},
        {"https://", false},
        {"https://collector.example.com/a b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        EXPECT_EQ(!EndpointProblem(c.endpoint).has_value(), c.fine)
            << EndpointProblem(c.endpoint).value_or("");
    }
    EXPECT_EQ(EventsUrl("http://127.0.0.1:9/"), "http://127.0.0.1:9/v1/events");
    EXPECT_EQ(EventsUrl("https://c.example/base"), "https://c.example/base/v1/events");
}

// Each service with an endpoint the game may send to and a key is delivered; any other endpoint
// gets one warning, which shows neither the endpoint nor a key.
TEST(DeliveryRoutes, ComeFromTheSettingsAndAFaultyOneIsRefusedWithOneWarning) {
    Log log;
    log.SetEcho(false);
    SetCurrentLog(&log);
    const struct {
        const char* what;
        std::string endpoint, key;
        const char* warning;  // nullptr: delivered
    } cases[] = {
        {"https", "https://collector.example.com/emberpath", kKey, nullptr},
        {"loopback http", "http://127.0.0.1:8090", kKey, nullptr},
        {"plain http elsewhere", "http://collector.example.com", kKey,
         "kavrinEndpoint is a plain http:// URL to a host that is not a loopback address"},
        {"no key", "https://collector.example.com", "",
         "kavrinEndpoint is set but kavrinApiKey is not"},
        {"not a URL", "collector.example.com", kKey, "kavrinEndpoint is not an https:// URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings;
        settings.kavrinEndpoint = c.endpoint;
        settings.kavrinApiKey = c.key;
        const std::vector<AnalyticsSender::Route> routes = AnalyticsSender::RoutesFrom(settings);
        std::vector<std::string> warnings;
        for (const LogLine& line : log.TakeNew()) {
            if (line.level == LogLevel::Warning) warnings.push_back(line.text);
            EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("collector.example.com"), std::string::npos) << line.text;
        }
        if (c.warning) {
            EXPECT_TRUE(routes.empty());
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find("kavrin events stay in the outbox"), std::string::npos);
        } else {
            ASSERT_EQ(routes.size(), 1u);
            EXPECT_EQ(routes[0].service, "kavrin");
            EXPECT_EQ(routes[0].apiKey, kKey);
            EXPECT_TRUE(warnings.empty());
        }
    }
    EXPECT_TRUE(AnalyticsSender::RoutesFrom(Settings{}).empty()) << "no endpoint: delivery off";
    EXPECT_TRUE(log.TakeNew().empty()) << "and nothing to say";
    SetCurrentLog(nullptr);
}

// Requests wait here until the test answers them.
struct Exchanges {
    struct Sent {
        DeliveryRequest request;
        std::function<void(DeliveryReply)> done;
    };
    std::vector<Sent> sent;
    std::size_t answered = 0;
    bool shutDown = false;

    std::vector<const Sent*> Unanswered() const {
        std::vector<const Sent*> open;
        for (std::size_t i = answered; i < sent.size(); ++i) open.push_back(&sent[i]);
        return open;
    }
};

class FakeTransport final : public DeliveryTransport {
public:
    explicit FakeTransport(Exchanges& exchanges) : _exchanges(exchanges) {}
    void Send(DeliveryRequest request, std::function<void(DeliveryReply)> done) override {
        _exchanges.sent.push_back({std::move(request), std::move(done)});
    }
    void Shutdown() override { _exchanges.shutDown = true; }

private:
    Exchanges& _exchanges;
};

// A World on a store file whose outbox the sender delivers through the fake transport, on a
// steady clock and a jitter that the test sets.
class SenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = testing::MakeTempFolder("sender");
        world = std::make_unique<World>();
        world->log.SetEcho(false);
        world->SetPrefs(SqlitePrefs::Open(_dir / "prefs.db"));
    }
    void TearDown() override {
        sender.reset();
        world.reset();
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    void Start(std::size_t cap = kOutboxCapPerService, std::size_t batchSize = 100) {
        outbox = MakeOutbox(world->prefs(), cap);
        DeliveryTiming timing;
        timing.batchSize = batchSize;
        sender = std::make_unique<AnalyticsSender>(
            *world, outbox,
            std::vector<AnalyticsSender::Route>{
                {"kavrin", "http://127.0.0.1:9", kKey},
                {"zentrovia", "http://127.0.0.1:9/z/", "ZENTROVIAKEY"}},
            std::make_unique<FakeTransport>(exchanges), timing,
            AnalyticsSender::Sources{[this] { return now; }, [this] { return jitter; }});
    }

    // Events of the service, each name its number, written by the frame that follows.
    void Add(const std::string& service, int first, int count) {
        for (int n = first; n < first + count; ++n)
            outbox->Add({(service == "kavrin" ? "a" : "b") +
                             std::string(31 - std::to_string(n).size(), '0') + std::to_string(n),
                         service,
                         service + "_" + std::to_string(n),
                         {{"EventName", std::to_string(n)}},
                         "2024-03-01T10:00:00"});
    }

    void Frame() { world->Tick(1.0f / 60.0f); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    // Answers the oldest open request.
    void Answer(DeliveryReply reply) {
        ASSERT_LT(exchanges.answered, exchanges.sent.size()) << "nothing in flight";
        exchanges.sent[exchanges.answered++].done(std::move(reply));
    }
    static DeliveryReply Ok() { return {200, "", "", R"({"accepted":1,"duplicates":0})"}; }

    static json Body(const Exchanges::Sent& sent) {
        return json::parse(EncodeBatch(sent.request.batch));
    }
    static std::vector<std::string> Names(const Exchanges::Sent& sent) {
        std::vector<std::string> names;
        for (const OutboxEvent& event : sent.request.batch.events) names.push_back(event.name);
        return names;
    }
    static std::vector<std::string> Range(const std::string& service, int first, int count) {
        std::vector<std::string> names;
        for (int n = first; n < first + count; ++n)
            names.push_back(service + "_" + std::to_string(n));
        return names;
    }

    // The rows as another process reads the file.
    std::vector<std::string> OnDisk() {
        testing::Connection other = testing::Connect(_dir / "prefs.db");
        std::vector<std::string> names;
        for (const OutboxEvent& event : ReadOutbox(other.get())) names.push_back(event.name);
        return names;
    }
    std::vector<AsideEvent> AsideOnDisk() {
        testing::Connection other = testing::Connect(_dir / "prefs.db");
        return ReadOutboxAside(other.get());
    }
    std::vector<std::string> Warnings() {
        std::vector<std::string> warnings;
        for (const LogLine& line : world->log.TakeNew())
            if (line.level == LogLevel::Warning) warnings.push_back(line.text);
        return warnings;
    }

    fs::path _dir;
    std::unique_ptr<World> world;
    std::shared_ptr<AttributionOutbox> outbox;
    std::unique_ptr<AnalyticsSender> sender;
    Exchanges exchanges;
    double now = 100.0;
    double jitter = 0.0;
};

TEST_F(SenderTest, BatchesGoInOrderPerServiceAndRowsLeaveOnlyOnceAcknowledged) {
    Start();
    Add("kavrin", 1, 250);
    Add("zentrovia", 1, 3);
    Frame();  // the rows are committed at its end: nothing goes before they are durable
    EXPECT_TRUE(exchanges.sent.empty());
    Frame();
    ASSERT_EQ(exchanges.sent.size(), 2u) << "one batch per service at a time";
    const Exchanges::Sent& first = exchanges.sent[0];
    EXPECT_EQ(first.request.url, "http://127.0.0.1:9/v1/events");
    EXPECT_EQ(first.request.apiKey, kKey);
    EXPECT_EQ(Names(first), Range("kavrin", 1, 100));
    EXPECT_EQ(exchanges.sent[1].request.url, "http://127.0.0.1:9/z/v1/events");
    EXPECT_EQ(Names(exchanges.sent[1]), Range("zentrovia", 1, 3));
    const json body = Body(exchanges.sent[1]);
    EXPECT_EQ(body["service"], "zentrovia");
    EXPECT_EQ(body["dropped"], 0);
    EXPECT_EQ(body["events"][0],
              json::parse(R"({"id":"b0000000000000000000000000000001","name":"zentrovia_1",
                                                  "payload":{"EventName":"1"},"time":"2024-03-01T10:00:00"})"));
    EXPECT_EQ(body.dump().find(kKey), std::string::npos);

    Frames(5);
    EXPECT_EQ(exchanges.sent.size(), 2u) << "nothing more while both are in flight";
    Answer(Ok());  // kavrin's first batch
    EXPECT_EQ(OnDisk().size(), 253u);
    Frame();  // hears it, hands over the next batch and commits the removal
    EXPECT_EQ(OnDisk().size(), 153u);
    ASSERT_EQ(exchanges.sent.size(), 3u);
    EXPECT_EQ(Names(exchanges.sent[2]), Range("kavrin", 101, 100));

    Answer(Ok());  // zentrovia's
    Answer(Ok());
    Frame();
    ASSERT_EQ(exchanges.sent.size(), 4u);
    EXPECT_EQ(Names(exchanges.sent[3]), Range("kavrin", 201, 50));
    Answer(Ok());
    Frames(3);
    EXPECT_EQ(exchanges.sent.size(), 4u);
    EXPECT_TRUE(OnDisk().empty());
    EXPECT_TRUE(Warnings().empty());

    // A new event goes once its frame committed it.
    Add("kavrin", 251, 1);
    Frames(2);
    ASSERT_EQ(exchanges.sent.size(), 5u);
    EXPECT_EQ(Names(exchanges.sent[4]), Range("kavrin", 251, 1));
}

// The rows committed but not acknowledged when the game ends go again at the next launch, first.
TEST_F(SenderTest, WhatWasInFlightAtExitGoesFirstAtTheNextLaunch) {
    Start();
    Add("kavrin", 1, 5);
    Frames(2);
    ASSERT_EQ(exchanges.sent.size(), 1u);
    sender.reset();
    EXPECT_TRUE(exchanges.shutDown);
    Answer(Ok());  // too late: the sender is gone
    Frames(2);
    EXPECT_EQ(OnDisk().size(), 5u);

    world->SetPrefs(SqlitePrefs::Open(_dir / "again.db"));  // lets go of the first store
    world->SetPrefs(SqlitePrefs::Open(_dir / "prefs.db"));
    Start();
    Frame();
    ASSERT_EQ(exchanges.sent.size(), 2u);
    EXPECT_EQ(Names(exchanges.sent[1]), Range("kavrin", 1, 5));
}

TEST_F(SenderTest, FailuresGiveTheSameBatchBackAfterTheBackoffAndAThrottleAfterItsRetryAfter) {
    Start(kOutboxCapPerService, 2);
    Add("kavrin", 1, 3);
    Frames(2);
    ASSERT_EQ(exchanges.sent.size(), 1u);
    Answer({0, "Couldn't connect to server", "", ""});
    Frame();
    std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot deliver kavrin events (Couldn't connect to server)"),
              std::string::npos)
        << warnings[0];
    EXPECT_TRUE(sender->Waiting("kavrin"));
    now += 0.49;  // the first wait is half a second to a second
    Frames(3);
    EXPECT_EQ(exchanges.sent.size(), 1u);
    now += 0.02;
    Frame();
    ASSERT_EQ(exchanges.sent.size(), 2u);
    EXPECT_EQ(Names(exchanges.sent[1]), Range("kavrin", 1, 2)) << "the same batch again";

    Answer({503, "", "", "down for maintenance"});
    Frame();
    EXPECT_TRUE(Warnings().empty()) << "one warning for a run of failures";
    now += 1.0;  // the second wait: one to two seconds
    Frame();
    ASSERT_EQ(exchanges.sent.size(), 3u);
    Answer({429, "", "30", ""});
    Frame();
    now += 29.9;
    Frames(2);
    EXPECT_EQ(exchanges.sent.size(), 3u) << "not before its Retry-After";
    now += 0.2;
    Frame();
    ASSERT_EQ(exchanges.sent.size(), 4u);
    EXPECT_EQ(Names(exchanges.sent[3]), Range("kavrin", 1, 2));
    Answer(Ok());
    Frame();
    ASSERT_EQ(exchanges.sent.size(), 5u);
    EXPECT_EQ(Names(exchanges.sent[4]), Range("kavrin", 3, 1)) << "on at once after a success";
    EXPECT_EQ(OnDisk(), Range("kavrin", 3, 1));
}

TEST_F(SenderTest, ARefusedBatchIsSetAsideInTheStoreWithOneWarningAndTheNextGoesOn) {
    Start(kOutboxCapPerService, 2);
    Add("kavrin", 1, 5);
    Frames(2);
    // A collector that quotes what it was sent must not show the key.
    Answer({401, "", "", std::string("unknown key ") + kKey});
    Frame();
    const std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(
                  "the kavrin collector refused a batch of 2 events (HTTP 401: unknown key <key>)"),
              std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[0].find("outbox_aside"), std::string::npos);
    ASSERT_EQ(exchanges.sent.size(), 2u) << "the next batch goes at once";
    EXPECT_EQ(Names(exchanges.sent[1]), Range("kavrin", 3, 2));
    EXPECT_EQ(OnDisk(), Range("kavrin", 3, 3));
    const std::vector<AsideEvent> aside = AsideOnDisk();
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside[0].event.name, "kavrin_1");
    EXPECT_EQ(aside[0].event.payload, (std::map<std::string, std::string>{{"EventName", "1"}}));
    EXPECT_EQ(aside[1].reason, "HTTP 401: unknown key <key>");
    Answer({413, "", "", ""});
    Frame();
    Answer(Ok());
    Frame();
    EXPECT_TRUE(OnDisk().empty());
    EXPECT_EQ(AsideOnDisk().size(), 4u) << "the last batch was taken";
    for (const std::string& warning : Warnings()) EXPECT_EQ(warning.find(kKey), std::string::npos);
}

// Past its cap the outbox drops the oldest rows that are not on their way, and the next batch
// tells the collector how many.
TEST_F(SenderTest, TheBoundDropsTheOldestWaitingRowsAndTheNextBatchCountsThem) {
    Start(5);
    Add("kavrin", 1, 3);
    Frames(2);
    ASSERT_EQ(exchanges.sent.size(), 1u);
    Add("kavrin", 4, 6);     // 9 rows, 3 of them in flight: 4 of the waiting ones go
    Add("zentrovia", 1, 5);  // at its cap, not past it
    Frame();
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"kavrin_1", "kavrin_2", "kavrin_3", "kavrin_8",
                                                  "kavrin_9", "zentrovia_1", "zentrovia_2",
                                                  "zentrovia_3", "zentrovia_4", "zentrovia_5"}));
    Answer(Ok());
    Frame();
    ASSERT_EQ(exchanges.sent.size(), 3u);
    const json body = Body(exchanges.sent[2]);
    EXPECT_EQ(body["service"], "kavrin");
    EXPECT_EQ(Names(exchanges.sent[2]), (std::vector<std::string>{"kavrin_8", "kavrin_9"}));
    EXPECT_EQ(body["dropped"], 4);
    EXPECT_EQ(Body(exchanges.sent[1])["dropped"], 0);
    Answer(Ok());
    Answer(Ok());
    Frame();
    Add("kavrin", 10, 1);
    Frames(2);
    ASSERT_EQ(exchanges.sent.size(), 4u);
    EXPECT_EQ(Body(exchanges.sent[3])["dropped"], 0) << "told once acknowledged";
}

// With a store in memory the outbox is the queue; the rows leave it the same way.
TEST(SenderInMemory, AcknowledgedEventsLeaveTheOutbox) {
    World world;
    world.log.SetEcho(false);
    auto outbox = MakeOutbox(world.prefs());
    Exchanges exchanges;
    AnalyticsSender sender(world, outbox, {{"kavrin", "http://127.0.0.1:9", kKey}},
                           std::make_unique<FakeTransport>(exchanges), DeliveryTiming{});
    OutboxAttribution kavrin("kavrin", outbox, [] { return LocalDateTime{2024, 3, 1, 8, 0, 0}; });
    kavrin.SendEvent("a", {});
    kavrin.SendEvent("b", {});
    world.Tick(1.0f / 60.0f);
    ASSERT_EQ(exchanges.sent.size(), 1u);
    EXPECT_EQ(exchanges.sent[0].request.batch.events.size(), 2u);
    exchanges.sent[0].done({200, "", "", ""});
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(outbox->Events().empty());
}

}  // namespace
}  // namespace ember
