// emberpath-collector as the game's sender meets it: the real program on a loopback port, real
// HTTP batches, its own SQLite file across restarts, and each of its misbehaviours at its rate.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/server_process.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The keys go unquoted onto the collector's command line, so they must stay free of spaces and
// shell characters. They must also differ from each other, as one test sends kavrin's key for
// zentrovia.
constexpr const char* kKavrinKey = "KAVRINKEY0123456789ABCDEFGHIJKLM";
constexpr const char* kZentroviaKey = "ZENTROVIAKEY9876543210ZYXWVUTSRQ";

// A different 32-digit id for each n.
std::string Id(int n) {
    // 32 digits and the closing NUL. %032x pads with zeros and writes lower-case hex, the only
    // form the collector takes: Id(10) is 31 zeros and an "a".
    char id[33];
    std::snprintf(id, sizeof id, "%032x", n);
    return id;
}

// With the defaults this is an event the collector accepts, so a test spells out only the field it
// is about. The payload defaults to an empty object because a default json would be null.
json Event(int n, const std::string& name = "stage_level_5",
           const std::string& time = "2027-01-02T10:00:00", json payload = json::object()) {
    return {{"id", Id(n)}, {"name", name}, {"payload", std::move(payload)}, {"time", time}};
}

// An empty list of events still gives "events":[], and dropped is the sender's own count of events
// it gave up on.
std::string Batch(const std::string& service, const std::vector<json>& events, int dropped = 0) {
    return json{{"service", service}, {"dropped", dropped}, {"events", events}}.dump();
}

// Each test has a folder of its own, and all the collectors it starts share the events.db in it.
// Starting a second one is therefore a restart on the same data, unless the test removes the file
// in between.
class CollectorTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = ember::testing::MakeTempFolder("collector"); }
    // Runs after the test's body, whose local collectors are destroyed by then, so no process of
    // the test still has the folder's files open.
    void TearDown() override { fs::remove_all(folder_); }

    // The collector on the test's file, with both services' keys, its standard error kept in
    // a file of the test's folder.
    std::unique_ptr<emberpath::testing::ServerProcess> Start(const std::string& options = "") {
        // Port 0 lets the system pick a free port, so tests can run side by side. The options come
        // after it, which lets a test name another port. The paths are quoted for the shell, and
        // 2>> appends, so the log of an earlier start in the same test is kept.
        auto collector = std::make_unique<emberpath::testing::ServerProcess>(
            EMBERPATH_COLLECTOR_BINARY, "--db '" + (folder_ / "events.db").string() +
                                            "' --key kavrin=" + kKavrinKey +
                                            " --key zentrovia=" + kZentroviaKey + " --port 0 " +
                                            options + " 2>>'" + ErrorLog().string() + "'");
        // An EXPECT, since gtest's ASSERT macros return without a value and so cannot be used in a
        // function that returns one. A collector that did not start shows up here with the line it
        // printed.
        EXPECT_GT(collector->Port(), 0) << collector->address;
        return collector;
    }
    fs::path ErrorLog() const { return folder_ / "stderr.txt"; }
    // The whole log as one text, empty when there is no file yet. Read it after the collector has
    // stopped, so that nothing is still to be written.
    std::string ErrorText() const {
        std::ifstream in(ErrorLog());
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder_;
};

// The result is empty when no answer came at all (connection closed or timed out), so callers test
// it before they read a status.
httplib::Result Post(httplib::Client& client, const std::string& body,
                     const std::string& key = kKavrinKey,
                     const std::string& type = "application/json") {
    httplib::Headers headers;
    // An empty key leaves the header out altogether, which is a different refusal from a wrong
    // key.
    if (!key.empty()) headers.emplace("X-Emberpath-Key", key);
    return client.Post("/v1/events", headers, body, type.c_str());
}

// Gives a null json when there is no answer or its status is not 200. A body that is not JSON
// throws, which gtest reports as a failure of the test.
json GetJson(httplib::Client& client, const std::string& path) {
    const auto answer = client.Get(path.c_str());
    if (!answer || answer->status != 200) return nullptr;
    return json::parse(answer->body);
}

// Ids in the order the collector lists them, which the tests compare with the order of sending.
std::vector<std::string> HeldIds(httplib::Client& client, const std::string& service) {
    std::vector<std::string> ids;
    // A const json on purpose: looking up "events" in a null one throws, so a failed request fails
    // the test and cannot pass for an empty list. The named variable also keeps the listing alive
    // while the loop walks through it.
    const json listing = GetJson(client, "/v1/events?service=" + service);
    for (const json& event : listing["events"]) ids.push_back(event["id"]);
    return ids;
}

TEST_F(CollectorTest, StoresEachIdOnceEvenAcrossARestart) {
    {
        auto collector = Start();
        // The address is the program's first line as printed, line break included, so this pins
        // its exact wording.
        EXPECT_EQ(collector->address,
                  "listening on http://127.0.0.1:" + std::to_string(collector->Port()) + "/\n");
        httplib::Client client("127.0.0.1", collector->Port());
        // Event 1 has a payload of its own, so that its fields can be looked for after the
        // restart.
        const std::vector<json> first{
            Event(1, "stage_level_5", "2027-01-02T10:00:00", {{"EventName", "x"}}), Event(2),
            Event(3)};
        auto answer = Post(client, Batch("kavrin", first));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(json::parse(answer->body), json({{"accepted", 3}, {"duplicates", 0}}));
        // A retry with one new event, and an id twice within the batch.
        answer = Post(client, Batch("kavrin", {Event(2), Event(4), Event(4), Event(1)}));
        ASSERT_TRUE(answer);
        // Of the four events only id 4 is new. Ids 2 and 1 are held from the first batch and the
        // second 4 repeats the one just before it, which makes 3 duplicates.
        EXPECT_EQ(json::parse(answer->body), json({{"accepted", 1}, {"duplicates", 3}}));
        // The first collector has to be gone before the next one opens the same file. Stop gives a
        // wait status, in which 0 means the program exited by itself with code 0.
        EXPECT_EQ(collector->Stop(SIGTERM), 0);
    }
    auto collector = Start();
    httplib::Client client("127.0.0.1", collector->Port());
    // Id 3 was stored before the restart, so it can only be recognised from the file; 5 is new.
    auto answer = Post(client, Batch("kavrin", {Event(3), Event(5)}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(json::parse(answer->body), json({{"accepted", 1}, {"duplicates", 1}}));
    // Each service has its own events: the same id is new to another.
    answer = Post(client, Batch("zentrovia", {Event(1)}), kZentroviaKey);
    ASSERT_TRUE(answer);
    EXPECT_EQ(json::parse(answer->body), json({{"accepted", 1}, {"duplicates", 0}}));

    // Both starts' events in the order they were first stored; the repeated ids neither appear
    // twice nor move.
    EXPECT_EQ(HeldIds(client, "kavrin"),
              (std::vector<std::string>{Id(1), Id(2), Id(3), Id(4), Id(5)}));
    EXPECT_EQ(HeldIds(client, "zentrovia"), std::vector<std::string>{Id(1)});
    const json first = GetJson(client, "/v1/events?service=kavrin")["events"][0];
    EXPECT_EQ(first["name"], "stage_level_5");
    EXPECT_EQ(first["payload"], json({{"EventName", "x"}}));
    EXPECT_EQ(first["time"], "2027-01-02T10:00:00");

    const json stats = GetJson(client, "/v1/stats");
    // Two batches since the restart: 1 + 1 accepted and 1 + 0 duplicates. The 3 + 1 events of the
    // first start are not in these counters, but they are in the held numbers below, which come to
    // 5 for kavrin.
    EXPECT_EQ(stats["accepted"], 2);  // since this start
    EXPECT_EQ(stats["duplicates"], 1);
    // Two posts; the listings fetched above are not counted as requests.
    EXPECT_EQ(stats["requests"], json({{"200", 2}}));
    EXPECT_EQ(stats["held"]["kavrin"]["events"], 5);
    EXPECT_EQ(stats["held"]["zentrovia"]["events"], 1);
}

// A page on another origin (the game's site) must be let post and read the answers: its browser
// preflights each batch for the JSON type and the key header, and hides an answer, Retry-After
// included, that does not allow its origin.
TEST_F(CollectorTest, APagesPreflightIsAllowedAndEachBatchAnswerNamesItsOrigin) {
    // At a rate of 1 every batch that reaches the draw is throttled, so the 429 answers below do
    // not hang on chance.
    auto collector = Start("--throttle-rate 1 --retry-after 7 --seed 1");
    httplib::Client client("127.0.0.1", collector->Port());
    const std::string origin = "http://127.0.0.1:8080";
    // What a browser sends of its own accord before a post with a JSON type and a header of its
    // own. No key is among them, so the preflight has to be answered without one.
    const httplib::Headers asked{{"Origin", origin},
                                 {"Access-Control-Request-Method", "POST"},
                                 {"Access-Control-Request-Headers", "content-type,x-emberpath-key"}};
    const auto preflight = client.Options("/v1/events", asked);
    ASSERT_TRUE(preflight);
    // Any 2xx will do, as browsers accept 200 and 204 alike for a preflight.
    EXPECT_EQ(preflight->status / 100, 2);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), origin);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "POST");
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"),
              "Content-Type, X-Emberpath-Key");
    EXPECT_FALSE(preflight->get_header_value("Access-Control-Max-Age").empty());

    // Built by hand because Post has no place for an Origin.
    httplib::Headers headers{{"Origin", origin}, {"X-Emberpath-Key", kKavrinKey}};
    const auto throttled =
        client.Post("/v1/events", headers, Batch("kavrin", {Event(1)}), "application/json");
    ASSERT_TRUE(throttled);
    EXPECT_EQ(throttled->status, 429);
    EXPECT_EQ(throttled->get_header_value("Access-Control-Allow-Origin"), origin);
    // Without this header a page's script could read the status but not Retry-After, as browsers
    // hide it by default.
    EXPECT_EQ(throttled->get_header_value("Access-Control-Expose-Headers"), "Retry-After");
    // Without an Origin (not a page), any.
    const auto plain = Post(client, "{", kKavrinKey);
    ASSERT_TRUE(plain);
    // The body is a lone brace, yet the answer is 429 and not 400: the throttle decides before the
    // JSON is looked at.
    EXPECT_EQ(plain->status, 429);
    EXPECT_EQ(plain->get_header_value("Access-Control-Allow-Origin"), "*");
    // A body over the limit is refused before any draw, and the page reads that refusal too.
    const auto tooBig =
        client.Post("/v1/events", headers, std::string(1048577, ' '), "application/json");
    ASSERT_TRUE(tooBig);
    // 1024 * 1024 is 1048576, so 1048577 spaces are one byte too many. With the throttle at 1, a
    // check made after the draw would have given 429.
    EXPECT_EQ(tooBig->status, 413);
    EXPECT_EQ(tooBig->get_header_value("Access-Control-Allow-Origin"), origin);
    // A preflight is not a batch: only the posts are counted and logged.
    EXPECT_EQ(GetJson(client, "/v1/stats")["requests"], json({{"429", 2}, {"413", 1}}));
    // Stopped first, so that the log is complete when it is searched.
    EXPECT_EQ(collector->Stop(SIGTERM), 0);
    EXPECT_EQ(ErrorText().find("OPTIONS"), std::string::npos);
}

TEST_F(CollectorTest, AMissingOrWrongKeyIsRefusedAndNoKeyIsEverEchoedOrLogged) {
    auto collector = Start();
    httplib::Client client("127.0.0.1", collector->Port());
    const std::string guess = "GUESSEDKEY0000000000000000000000";
    // The service and key go into the request, and says is a part of the body expected back.
    struct Case {
        const char* what;
        std::string service, key, says;
    };
    for (const Case& c :
         {Case{"no key", "kavrin", "", "missing the X-Emberpath-Key header"},
          Case{"a guess", "kavrin", guess, "wrong X-Emberpath-Key for service 'kavrin'"},
          Case{"the other service's", "zentrovia", kKavrinKey,
               "wrong X-Emberpath-Key for service 'zentrovia'"},
          Case{"a service with no key", "other", guess, "has no key for service 'other'"}}) {
        SCOPED_TRACE(c.what);
        // All the refused batches use id 1, so the listing further down can tell them from the
        // accepted one, which uses id 2.
        const auto answer = Post(client, Batch(c.service, {Event(1)}), c.key);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401);
        EXPECT_NE(answer->body.find(c.says), std::string::npos) << answer->body;
        // Looks for all three keys in every answer, not just the one that was sent, so an answer
        // that gave away the right key would fail too.
        for (const std::string& key : {guess, std::string(kKavrinKey), std::string(kZentroviaKey)})
            EXPECT_EQ(answer->body.find(key), std::string::npos) << answer->body;
    }
    // The same connection with the right key still works after four refusals, and id 2 alone is
    // held.
    ASSERT_EQ(Post(client, Batch("kavrin", {Event(2)}))->status, 200);
    EXPECT_EQ(HeldIds(client, "kavrin"), std::vector<std::string>{Id(2)});
    EXPECT_TRUE(HeldIds(client, "other").empty());
    EXPECT_EQ(collector->Stop(SIGINT), 0);
    const std::string log = ErrorText();
    // Shows that the refusals were logged, as the search for keys below would pass on an empty
    // log.
    EXPECT_NE(log.find("401"), std::string::npos) << log;
    for (const std::string& key : {guess, std::string(kKavrinKey), std::string(kZentroviaKey)})
        EXPECT_EQ(log.find(key), std::string::npos) << log;
}

TEST_F(CollectorTest, AMalformedBatchIsRefusedNamingWhatIsWrongAndStoresNothing) {
    auto collector = Start();
    httplib::Client client("127.0.0.1", collector->Port());
    const json good = Event(1);
    // The faulty event comes second, after a good one. The message must then name events[1], and
    // the good event 2 must not be stored on its own. A field the event lacks, such as service, is
    // added.
    const auto with = [&](const char* field, json value) {
        json event = good;
        event[field] = std::move(value);
        return Batch("kavrin", {Event(2), event});
    };
    struct Case {
        std::string body, says;
    };
    // The texts are parts of the messages. The first body has 42 characters and breaks off, so the
    // error is at column 43, just past its end. Others sit right at a limit or look nearly right:
    // a service of 61 bytes where 60 are allowed, an id in upper-case hex, the 30th of February, a
    // space where the date needs a T. The repeated "service" has equal values and is refused all
    // the same.
    for (const Case& c : std::vector<Case>{
             {R"({"service":"kavrin","dropped":0,"events":[)", "malformed JSON: line 1, column 43"},
             {R"([1,2])", "the body must be a JSON object"},
             {R"({"service":"kavrin","service":"kavrin","dropped":0,"events":[]})", "service"},
             {R"({"dropped":0,"events":[]})", "service: missing"},
             {R"({"service":7,"dropped":0,"events":[]})", "service: must be a text"},
             {Batch(std::string(61, 's'), {}), "service: must be at most 60 bytes"},
             {R"({"service":"kavrin","events":[]})", "dropped: missing"},
             {R"({"service":"kavrin","dropped":-1,"events":[]})",
              "dropped: must be a whole number from 0"},
             {R"({"service":"kavrin","dropped":1.5,"events":[]})",
              "dropped: must be a whole number"},
             {R"({"service":"kavrin","dropped":0})", "events: missing"},
             {R"({"service":"kavrin","dropped":0,"events":{}})", "events: must be an array"},
             {R"({"service":"kavrin","dropped":0,"events":[7]})", "events[0]: must be an object"},
             {with("id", "0123456789ABCDEF0123456789ABCDEF"),
              "events[1].id: must be 32 lower-case"},
             {with("id", "0123"), "events[1].id: must be 32 lower-case"},
             {with("name", nullptr), "events[1].name: must be a text"},
             {with("payload", {{"EventName", 5}}), "events[1].payload.EventName: must be a text"},
             {with("payload", "EventName"), "events[1].payload: must be an object of texts"},
             {with("time", "2027-02-30T10:00:00"), "events[1].time: must be a date and time"},
             {with("time", "2027-01-02 10:00:00"), "events[1].time: must be a date and time"},
             {with("time", 1735810000), "events[1].time: must be a text"},
             {with("service", "zentrovia"),
              "events[1].service: is not the batch's service 'kavrin'"},
         }) {
        SCOPED_TRACE(c.body);
        const auto answer = Post(client, c.body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400);
        // The refusal is itself JSON with the message under "error"; a body of another shape would
        // throw here.
        EXPECT_NE(json::parse(answer->body)["error"].get<std::string>().find(c.says),
                  std::string::npos)
            << answer->body;
    }
    // The batch itself is good, so the type is the one thing left to refuse.
    const auto untyped = Post(client, Batch("kavrin", {good}), kKavrinKey, "text/plain");
    ASSERT_TRUE(untyped);
    EXPECT_EQ(untyped->status, 400);
    EXPECT_NE(untyped->body.find("Content-Type must be application/json"), std::string::npos);
    // One byte over the limit, in a well-formed batch.
    std::string big = Batch("kavrin", {Event(3, std::string(1 << 20, 'n'))});
    const auto tooBig = Post(client, big);
    ASSERT_TRUE(tooBig);
    EXPECT_EQ(tooBig->status, 413);
    EXPECT_NE(tooBig->body.find("over 1048576 bytes"), std::string::npos);

    // None of the batches above left anything behind, not even the good event 2 that came first in
    // many of them.
    EXPECT_TRUE(HeldIds(client, "kavrin").empty());
    // Fields it does not know are let through, and an event may say its own service.
    json newer = json::parse(Batch("kavrin", {good}));
    newer["sdk"] = "2.0";
    newer["events"][0]["level"] = 3;
    // Must equal the batch's service; the last case above has another one and is refused.
    newer["events"][0]["service"] = "kavrin";
    const auto answer = Post(client, newer.dump());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body;
    EXPECT_EQ(HeldIds(client, "kavrin"), std::vector<std::string>{Id(1)});
}

TEST_F(CollectorTest, SendersAtOnceWithTheSameEventsStoreEachOnce) {
    auto collector = Start();
    // Each sender posts 60 / 10 = 6 batches with the same ids 0 to 59, which makes 240 events in
    // all.
    constexpr int kSenders = 4, kEvents = 60, kPerBatch = 10;
    std::vector<std::thread> senders;
    // One slot for each sender, made before the threads start, so they write without a lock and
    // nothing moves under them.
    std::vector<std::pair<int, int>> answered(kSenders);  // accepted, duplicates
    for (int sender = 0; sender < kSenders; ++sender)
        senders.emplace_back([&, sender] {
            // A client for each thread, so that the batches arrive over separate connections at
            // the same time.
            httplib::Client client("127.0.0.1", collector->Port());
            for (int first = 0; first < kEvents; first += kPerBatch) {
                std::vector<json> events;
                for (int n = first; n < first + kPerBatch; ++n) events.push_back(Event(n));
                const auto answer = Post(client, Batch("kavrin", events));
                // A batch that failed is left out of the counts, and the sums below then fall
                // short of 240.
                if (!answer || answer->status != 200) continue;
                const json counts = json::parse(answer->body);
                answered[sender].first += counts["accepted"].get<int>();
                answered[sender].second += counts["duplicates"].get<int>();
            }
        });
    // The slots may be read only once all the threads have finished.
    for (std::thread& sender : senders) sender.join();
    int accepted = 0, duplicates = 0;
    for (const auto& [senderAccepted, senderDuplicates] : answered) {
        accepted += senderAccepted;
        duplicates += senderDuplicates;
    }
    // Which sender gets an id in first is open, so only the sums are fixed: 60 accepted and 3 * 60
    // = 180 duplicates.
    EXPECT_EQ(accepted, kEvents);
    EXPECT_EQ(duplicates, (kSenders - 1) * kEvents);
    httplib::Client client("127.0.0.1", collector->Port());
    EXPECT_EQ(HeldIds(client, "kavrin").size(), static_cast<std::size_t>(kEvents));
}

// What a sender sees of `count` batches, one new event each, in turn: the status of each
// ("closed" when the connection closed unanswered), and the ids the collector then holds.
struct SenderRun {
    // In the order of sending, which is what two runs with one seed are compared by.
    std::vector<std::string> statuses;
    // How many batches had each status, keyed like the collector's own "requests" so that the two
    // can be compared.
    std::map<std::string, int> tally;
    std::vector<std::string> held;
    std::vector<std::string> answered;  // the ids of the batches answered 200
    std::vector<std::string> closed;    // those of the batches closed unanswered
    json stats;
};

// Posts one batch at a time, waiting for each outcome, so the collector makes its draws in the
// same order on every run. Nothing is sent again after a failure.
SenderRun SendBatches(int port, int count) {
    SenderRun run;
    httplib::Client client("127.0.0.1", port);
    for (int n = 0; n < count; ++n) {
        const auto answer = Post(client, Batch("kavrin", {Event(n)}));
        const std::string status = answer ? std::to_string(answer->status) : "closed";
        if (answer && answer->status == 429) {
            // A collector that throttles must therefore be started with --retry-after 7 before it
            // is given to this function.
            EXPECT_EQ(answer->get_header_value("Retry-After"), "7");
        }
        run.statuses.push_back(status);
        ++run.tally[status];
        if (status == "200") run.answered.push_back(Id(n));
        if (status == "closed") run.closed.push_back(Id(n));
    }
    // Fetched after the last post; these requests do not add to the counts they read.
    run.held = HeldIds(client, "kavrin");
    run.stats = GetJson(client, "/v1/stats");
    return run;
}

TEST_F(CollectorTest, EachMisbehaviourAnswersItsShareOfBatchesAndASeedRepeatsTheChoices) {
    constexpr int kBatches = 300;
    // The shares come to 0.6, which leaves 0.4 for a 200. Of 300 batches that is about 60
    // throttled, 30 failed, 90 closed and 120 answered.
    const std::string rates =
        "--throttle-rate 0.2 --retry-after 7 --fail-rate 0.1 --drop-rate 0.3 ";
    // Shares that add up to 1 are taken, though 0.33 + 0.56 + 0.11 is a hair above 1 in binary.
    ASSERT_GT(Start("--throttle-rate 0.33 --fail-rate 0.56 --drop-rate 0.11")->Port(), 0);
    // Kept outside the block, so that the run outlives its collector, which is gone before the
    // file is removed.
    SenderRun first;
    {
        auto collector = Start(rates + "--seed 11");
        first = SendBatches(collector->Port(), kBatches);
    }
    // Seeded: near the rates, and every answer from what the seed draws.
    EXPECT_NEAR(first.tally["429"], 0.2 * kBatches, 0.06 * kBatches);
    // 30 give or take 18, so 12 to 48 pass; the same margin is used for the other outcomes.
    EXPECT_NEAR(first.tally["500"], 0.1 * kBatches, 0.06 * kBatches);
    EXPECT_NEAR(first.tally["closed"], 0.3 * kBatches, 0.06 * kBatches);
    EXPECT_NEAR(first.tally["200"], 0.4 * kBatches, 0.06 * kBatches);
    // No status other than the four above came up.
    EXPECT_EQ(first.tally.size(), 4u);
    // Only the batches answered 200 were stored; a drop closes before storing.
    EXPECT_EQ(first.held, first.answered);
    // The collector counts the batches it closed under "closed" as well, so its numbers match the
    // sender's in full.
    EXPECT_EQ(first.stats["requests"], json(first.tally));

    // The second run posts the same ids, so it needs an empty file to start from the same state as
    // the first.
    fs::remove(folder_ / "events.db");
    {
        auto collector = Start(rates + "--seed 11");
        EXPECT_EQ(SendBatches(collector->Port(), kBatches).statuses, first.statuses);
    }
    fs::remove(folder_ / "events.db");
    {
        auto collector = Start(rates + "--seed 12");
        EXPECT_NE(SendBatches(collector->Port(), kBatches).statuses, first.statuses);
    }
}

TEST_F(CollectorTest, ADropAfterStoreKeepsTheBatchSoItsResendingIsAllDuplicates) {
    auto collector = Start("--drop-rate 0.5 --drop-after-store --seed 3");
    const SenderRun run = SendBatches(collector->Port(), 100);
    // 35 to 65 of the 100 batches.
    EXPECT_NEAR(run.closed.size(), 50u, 15u);
    // A batch is either answered 200 or closed, as no other misbehaviour is switched on.
    EXPECT_EQ(run.answered.size() + run.closed.size(), 100u);
    // Closed or answered, every batch is held. Without --drop-after-store the closed ones would be
    // missing.
    EXPECT_EQ(run.held.size(), 100u);
    // A sender sends each unanswered batch again until one is answered: nothing new is stored.
    httplib::Client client("127.0.0.1", collector->Port());
    for (const std::string& id : run.closed) {
        // The closed batches are known by id alone, so an ordinary event is given that id. The id
        // is what marks it as a duplicate.
        json event = Event(0);
        event["id"] = id;
        auto answer = Post(client, Batch("kavrin", {event}));
        // The resending is dropped half the time as well, hence up to 50 further tries.
        for (int attempt = 0; attempt < 50 && !answer; ++attempt)
            answer = Post(client, Batch("kavrin", {event}));
        ASSERT_TRUE(answer);
        EXPECT_EQ(json::parse(answer->body), json({{"accepted", 0}, {"duplicates", 1}}));
    }
    EXPECT_EQ(HeldIds(client, "kavrin").size(), 100u);
}

TEST_F(CollectorTest, ASlowAnswerComesTooLateForAnImpatientSenderButTheBatchIsStored) {
    auto collector = Start("--slow-ms 1500");
    httplib::Client impatient("127.0.0.1", collector->Port());
    // Seconds and microseconds: 0.2 s, well short of the 1.5 s the answer takes.
    impatient.set_read_timeout(0, 200000);
    const auto lost = Post(impatient, Batch("kavrin", {Event(1)}));
    EXPECT_FALSE(lost);
    httplib::Client patient("127.0.0.1", collector->Port());
    // The sender got no answer, yet its event is held, so it will send again something that is
    // already stored.
    EXPECT_EQ(HeldIds(patient, "kavrin"), std::vector<std::string>{Id(1)});
    patient.set_read_timeout(10, 0);
    const auto answer = Post(patient, Batch("kavrin", {Event(1), Event(2)}));
    ASSERT_TRUE(answer);
    // Event 1 from the lost answer counts as a duplicate and only event 2 is new, so giving up
    // early loses and doubles nothing.
    EXPECT_EQ(json::parse(answer->body), json({{"accepted", 1}, {"duplicates", 1}}));
}

TEST_F(CollectorTest, TheCountsPageListsWhatItHoldsPerServiceDayAndName) {
    auto collector = Start();
    httplib::Client client("127.0.0.1", collector->Port());
    // Events 2 and 3 are one second apart across midnight, which gives the 2nd two events and the
    // 3rd one. The fourth name has markup in it, to be shown as text.
    const std::string batch = Batch("kavrin",
                                    {Event(1, "stage_level_5", "2027-01-02T10:00:00"),
                                     Event(2, "stage_level_5", "2027-01-02T23:59:59"),
                                     Event(3, "stage_level_5", "2027-01-03T00:00:00"),
                                     Event(4, "<b>Might</b>_level_15", "2027-01-03T08:00:00")},
                                    3);
    ASSERT_EQ(Post(client, batch)->status, 200);
    ASSERT_EQ(Post(client, batch)->status, 200);  // a repeat: its drops are not counted twice
    // A batch without events still brings its drop count, so zentrovia gets a row with 0 events
    // and 2 dropped.
    ASSERT_EQ(Post(client, Batch("zentrovia", {}, 2), kZentroviaKey)->status, 200);

    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // The first two rows are service, events and dropped; the others are service, day, name and
    // count.
    for (const std::string row :
         {"<tr><td>kavrin</td><td class=\"n\">4</td><td class=\"n\">3</td></tr>",
          "<tr><td>zentrovia</td><td class=\"n\">0</td><td class=\"n\">2</td></tr>",
          "<tr><td>kavrin</td><td>2027-01-02</td><td>stage_level_5</td><td class=\"n\">2</td></tr>",
          "<tr><td>kavrin</td><td>2027-01-03</td><td>stage_level_5</td><td class=\"n\">1</td></tr>",
          "<tr><td>kavrin</td><td>2027-01-03</td><td>&lt;b&gt;Might&lt;/b&gt;_level_15</td>"
          "<td class=\"n\">1</td></tr>"})
        EXPECT_NE(page->body.find(row), std::string::npos) << row << "\n" << page->body;
    EXPECT_EQ(page->body.find("<b>"), std::string::npos);
    // 3 from kavrin and 2 from zentrovia; the repeated batch would have made it 8.
    EXPECT_EQ(GetJson(client, "/v1/stats")["dropped"], 5);
}

TEST_F(CollectorTest, ATakenPortFallsBackToAFreeOneAndASignalStopsItCleanly) {
    // Holds its port for the whole test, so both starts find it taken.
    const emberpath::testing::HeldPort held;
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        auto collector = Start("--port " + std::to_string(held.port));
        ASSERT_GT(collector->Port(), 0);
        EXPECT_NE(collector->Port(), held.port);
        httplib::Client client("127.0.0.1", collector->Port());
        ASSERT_TRUE(client.Get("/"));
        const int status = collector->Stop(signal);
        // The exit must be the program's own with code 0; one killed by the signal would fail
        // WIFEXITED.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // A new client, so that the answer cannot come over a connection left from before; nothing
        // may listen on the port now.
        EXPECT_FALSE(httplib::Client("127.0.0.1", collector->Port()).Get("/"));
    }
}

TEST_F(CollectorTest, BadOptionsAndAFileThatIsNoCollectorsAreRefused) {
    // These end in a space so that the cases can be joined from them.
    const std::string db = "--db '" + (folder_ / "events.db").string() + "' ";
    const std::string key = std::string("--key kavrin=") + kKavrinKey + " ";
    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // a collector opens it.
    std::ofstream(folder_ / "text.db") << "no database";
    // Another program's SQLite file: the game's store, say.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ / "store.db").c_str(), &other), SQLITE_OK);
    // A proper SQLite file with a foreign table, so opening it succeeds and the refusal has to
    // come from looking at what is inside.
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE prefs(key TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    struct Case {
        std::string arguments, says;
        int status;
    };
    // Status 2 is for options that are wrong in themselves, 1 for a file that cannot be used. 0.6
    // + 0.6 = 1.2 is too much though each rate is allowed, 70000 is above the highest port, 65535,
    // and --slow is not taken as short for --slow-ms. The last case gives a folder as the file.
    for (const Case& c : std::vector<Case>{
             {key, "--db FILE is needed", 2},
             {db, "--key SERVICE=KEY is needed", 2},
             {db + "--key kavrin", "--key expects SERVICE=KEY", 2},
             {db + "--key =" + kKavrinKey, "--key expects SERVICE=KEY", 2},
             {db + key + key, "second key for service 'kavrin'", 2},
             {db + key + "--fail-rate 1.5", "--fail-rate expects a number from 0 to 1", 2},
             {db + key + "--drop-rate 0.6 --fail-rate 0.6", "add up to more than 1", 2},
             {db + key + "--port 70000", "--port expects a whole number", 2},
             {db + key + "--slow", "unknown option '--slow'", 2},
             {"--db '" + (folder_ / "text.db").string() + "' " + key, "text.db", 1},
             {"--db '" + (folder_ / "store.db").string() + "' " + key,
              "is not a collector's database", 1},
             {"--db '" + folder_.string() + "' " + key, folder_.string(), 1},
         }) {
        SCOPED_TRACE(c.arguments);
        fs::remove(ErrorLog());
        // Not through Start, which adds good options and expects a port. Here 2> begins a new log,
        // so each case sees its own message.
        emberpath::testing::ServerProcess collector(
            EMBERPATH_COLLECTOR_BINARY, c.arguments + " 2>'" + ErrorLog().string() + "'");
        // Nothing was printed on standard output: the program gave up before it listened.
        EXPECT_EQ(collector.address, "");
        // Signal 0 is no signal, so the status is that of the program's own exit.
        const int status = collector.Stop(0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
        const std::string error = ErrorText();
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Several cases pass the real key in a faulty option, and the message must not repeat it.
        EXPECT_EQ(error.find(kKavrinKey), std::string::npos) << error;
    }
}

}  // namespace
