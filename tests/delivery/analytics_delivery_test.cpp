// The real game, headless with its auto player on a store file, delivering its analytics outbox
// to a real emberpath-collector on a loopback port: every event arrives once and in order per
// service, through the collector's misbehaviours, its absence for a while and kills of the game.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.hpp"
#include "engine/services/outbox.hpp"
#include "engine/sqlite_prefs.hpp"
#include "tests/support/game_process.hpp"
#include "tests/support/server_process.hpp"
#include "tests/support/shell.hpp"
#include "tests/support/store_files.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Keys shaped like real ones, distinctive enough to be found wherever one leaked.
constexpr const char* kKavrinKey = "QK2MW7R4TB9NC1VL6PJ3HD5GF0YSAZX8";
constexpr const char* kZentroviaKey = "ZN4TQ8WV1KD6RM3XB9PC2HF7JL5GS0YA";
constexpr int kSeededPerService = 300;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the commit logs of the game's launches say reached the outbox.
struct Written {
    std::vector<std::string> committed;  // in the order written
    std::vector<std::string> cutOff;     // in a commit a kill cut off: there or not
};

void ReadCommitLog(const fs::path& file, Written& written) {
    const std::string text = ReadFile(file);
    std::vector<std::string> pending;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
        const json line = json::parse(text.substr(begin, end - begin), nullptr, false);
        if (!line.is_object()) continue;
        if (line.contains("pending")) {
            pending.clear();
            for (const json& row : line["rows"])
                if (row[0] == "outbox") pending.push_back(row[1]);
        } else {
            if (line.contains("committed"))
                written.committed.insert(written.committed.end(), pending.begin(), pending.end());
            pending.clear();
        }
    }
    written.cutOff.insert(written.cutOff.end(), pending.begin(), pending.end());
}

class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        _home = ember::testing::MakeTempFolder("delivery");
        _store = _home / "prefs.db";
        _log.SetEcho(false);
        ember::SetCurrentLog(&_log);
        SeedStore();
    }
    void TearDown() override {
        ember::SetCurrentLog(nullptr);
        if (_game > 0) StopGame();
        _collector.reset();
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(_home, ec);
    }

    // A player whose runs send events (30 ads watched, strong start upgrades), and events of both
    // services already waiting.
    void SeedStore() {
        {
            auto store = ember::SqlitePrefs::Open(_store);
            for (const std::string stat : {"Damage", "Health", "Armor"}) {
                store->SetInt(stat + "Value", 1);
                store->SetInt(stat + "Lvl", 20);
            }
            store->SetInt("WatchedAds", 30);
            store->Commit();
        }
        AddEvents(kSeededPerService);
    }

    // Events of both services added to the outbox by the game's own providers, while no game runs.
    void AddEvents(int perService) {
        auto store = ember::SqlitePrefs::Open(_store);
        auto outbox = ember::MakeOutbox(*store);
        const std::size_t before = outbox->Events().size();
        const auto now = [] { return ember::LocalDateTime{2027, 1, 2, 10, 0, 0}; };
        ember::OutboxAttribution kavrin("kavrin", outbox, now);
        ember::OutboxAttribution zentrovia("zentrovia", outbox, now);
        for (int n = 0; n < perService; ++n) {
            const std::string name = "Might_level_" + std::to_string(15 + _seeded.size() / 2);
            kavrin.SendEvent(name, {});
            zentrovia.SendEvent(name, {{"EventName", name}});
        }
        store->Commit();
        const std::vector<ember::OutboxEvent> events = outbox->Events();
        for (std::size_t i = before; i < events.size(); ++i) _seeded.push_back(events[i].id);
        _steps.push_back(
            {std::vector<std::string>(_seeded.end() - (events.size() - before), _seeded.end()),
             {}});
    }

    // Whether the collector holds every event written so far.
    bool AllHeld() {
        std::set<std::string> held;
        for (const char* service : {"kavrin", "zentrovia"})
            for (const std::string& id : Held(service)) held.insert(id);
        const Written written = WrittenSoFar();
        return std::all_of(written.committed.begin(), written.committed.end(),
                           [&](const std::string& id) { return held.contains(id); });
    }

    void StartCollector(const std::string& options, int port = 0) {
        _collector = std::make_unique<emberpath::testing::ServerProcess>(
            EMBERPATH_COLLECTOR_BINARY,
            "--db '" + (_home / "events.db").string() + "' --key kavrin=" + kKavrinKey +
                " --key zentrovia=" + kZentroviaKey + " --port " + std::to_string(port) +
                " --seed 7 " + options + " 2>>'" + (_home / "collector.txt").string() + "'");
        ASSERT_GT(_collector->Port(), 0) << _collector->address;
        if (port) {
            ASSERT_EQ(_collector->Port(), port) << "the port was taken meanwhile";
        }
        _port = _collector->Port();
    }

    // `emberpath --headless --fast` on the store, pointed at the collector, retrying 50 ms to
    // half a second apart so that a test waits little.
    void StartGame(std::uint32_t seed, const std::vector<std::string>& extra = {}) {
        const fs::path commitLog = _home / ("commits" + std::to_string(_launches++) + ".jsonl");
        _commitLogs.push_back(commitLog);
        _steps.push_back({{}, commitLog});
        std::vector<std::string> args = {EMBERPATH_BINARY,
                                         "--headless",
                                         "--fast",
                                         "--prefs",
                                         _store.string(),
                                         "--seed",
                                         std::to_string(seed),
                                         "--data",
                                         EMBERPATH_SOURCE_DIR "/data",
                                         "--commit-log",
                                         commitLog.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::string endpoint = "http://127.0.0.1:" + std::to_string(_port);
        _game = ember::testing::SpawnGame(args, _home,
                                          {"EMBERPATH_KAVRIN_ENDPOINT=" + endpoint,
                                           "EMBERPATH_ZENTROVIA_ENDPOINT=" + endpoint + "/",
                                           std::string("EMBERPATH_KAVRIN_API_KEY=") + kKavrinKey,
                                           std::string("EMBERPATH_ZENTROVIA_API_KEY=") + kZentroviaKey,
                                           "EMBERPATH_ANALYTICS_RETRY_SECONDS=0.05",
                                           "EMBERPATH_ANALYTICS_RETRY_CAP_SECONDS=0.5"},
                                          _home / "stderr.txt");
        ASSERT_GE(_game, 0) << "cannot start " << args[0];
    }

    void StopGame() {
        kill(_game, SIGKILL);
        EXPECT_TRUE(ember::testing::EndedBySigkill(_game));
        _game = -1;
    }

    // In the order the rows went into the outbox: the test's and each launch's in turn.
    Written WrittenSoFar() const {
        Written written;
        for (const auto& [added, commitLog] : _steps) {
            written.committed.insert(written.committed.end(), added.begin(), added.end());
            if (!commitLog.empty()) ReadCommitLog(commitLog, written);
        }
        return written;
    }

    // The collector's events of a service, in the order they arrived.
    std::vector<std::string> Held(const std::string& service) {
        httplib::Client client("127.0.0.1", _port);
        client.set_read_timeout(10);
        const auto answer = client.Get(("/v1/events?service=" + service).c_str());
        std::vector<std::string> ids;
        if (!answer || answer->status != 200) {
            ADD_FAILURE() << "the collector's events: "
                          << (answer ? std::to_string(answer->status)
                                     : httplib::to_string(answer.error()));
            return ids;
        }
        const json listing = json::parse(answer->body);
        for (const json& event : listing["events"]) ids.push_back(event["id"]);
        return ids;
    }
    json Stats() {
        httplib::Client client("127.0.0.1", _port);
        const auto answer = client.Get("/v1/stats");
        return answer && answer->status == 200 ? json::parse(answer->body) : json();
    }

    // Waits until the collector holds every event the game's commits wrote so far; false after a
    // minute. The game goes on playing, and may write more meanwhile.
    bool WaitForEverything() {
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < giveUp) {
            if (AllHeld()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Once the game is stopped: each event written is at the collector once or still in the
    // outbox, and each service's events arrived in the order they were written.
    void CheckNothingLostNothingTwiceInOrder() {
        const Written written = WrittenSoFar();
        std::map<std::string, std::size_t> order;
        for (const std::string& id : written.committed) order.emplace(id, order.size());
        for (const std::string& id : written.cutOff) order.emplace(id, order.size());

        std::vector<std::string> remaining;
        {
            auto store = ember::SqlitePrefs::Open(_store);
            for (const ember::OutboxEvent& event : ember::ReadOutbox(store->Database()))
                remaining.push_back(event.id);
            EXPECT_TRUE(ember::ReadOutboxAside(store->Database()).empty()) << "nothing was refused";
        }
        std::set<std::string> somewhere(remaining.begin(), remaining.end());
        std::size_t held = 0;
        for (const char* service : {"kavrin", "zentrovia"}) {
            SCOPED_TRACE(service);
            const std::vector<std::string> ids = Held(service);
            held += ids.size();
            EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size())
                << "an event held twice";
            std::size_t last = 0;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const auto found = order.find(ids[i]);
                ASSERT_NE(found, order.end()) << ids[i] << " was never written";
                if (i > 0) {
                    EXPECT_GT(found->second, last) << ids[i] << " arrived out of order";
                }
                last = found->second;
                somewhere.insert(ids[i]);
            }
        }
        EXPECT_EQ(Stats()["held"]["kavrin"]["events"].get<std::size_t>() +
                      Stats()["held"]["zentrovia"]["events"].get<std::size_t>(),
                  held);
        for (const std::string& id : written.committed)
            EXPECT_TRUE(somewhere.contains(id)) << id << " was lost";
    }

    // No key in anything the game or the collector wrote.
    void CheckNoKeyAnywhere(const std::vector<fs::path>& more = {}) {
        std::vector<fs::path> files = {_store, fs::path(_store.string() + "-wal"),
                                       _home / "emberpath.log", _home / "stderr.txt",
                                       _home / "collector.txt"};
        files.insert(files.end(), _commitLogs.begin(), _commitLogs.end());
        files.insert(files.end(), more.begin(), more.end());
        for (const fs::path& file : files) {
            const std::string text = ReadFile(file);
            for (const char* key : {kKavrinKey, kZentroviaKey})
                EXPECT_EQ(text.find(key), std::string::npos) << "a key is in " << file;
        }
    }

    fs::path _home, _store;
    ember::Log _log;
    std::vector<std::string> _seeded;
    std::unique_ptr<emberpath::testing::ServerProcess> _collector;
    int _port = 0;
    pid_t _game = -1;
    int _launches = 0;
    std::vector<fs::path> _commitLogs;
    // What went into the outbox, in turn: events the test added, or a launch of the game.
    std::vector<std::pair<std::vector<std::string>, fs::path>> _steps;
};

TEST_F(DeliveryTest, EveryEventArrivesOnceInOrderWhateverTheCollectorDoes) {
    const char* modes[] = {"",
                           "--fail-rate 0.3",
                           "--slow-ms 20",
                           "--drop-rate 0.3 --drop-after-store",
                           "--drop-rate 0.3",
                           "--throttle-rate 0.3 --retry-after 1"};
    const fs::path base = _home;
    int index = 0;
    for (const char* mode : modes) {
        SCOPED_TRACE(std::string("collector options: ") + mode);
        // Each mode on its own store and collector.
        _home = base / ("mode" + std::to_string(index++));
        fs::create_directories(_home);
        _store = _home / "prefs.db";
        _seeded.clear();
        _commitLogs.clear();
        _steps.clear();
        SeedStore();
        StartCollector(mode);
        const fs::path recording = _home / "play.replay";
        StartGame(11, {"--record", recording.string()});
        ASSERT_TRUE(WaitForEverything()) << "not everything arrived within a minute";
        StopGame();
        CheckNothingLostNothingTwiceInOrder();
        CheckNoKeyAnywhere({recording});
        const json stats = Stats();
        std::cout << (*mode ? mode : "a well-behaved collector") << ": " << stats["held"].dump()
                  << ", answers " << stats["requests"].dump() << "\n";
        _collector.reset();
    }
    _home = base;
}

TEST_F(DeliveryTest, WhatWaitedWhileTheCollectorWasStoppedArrivesOnceItIsBack) {
    StartCollector("--slow-ms 5");
    StartGame(12);
    // Some batches arrive, then the collector goes for a second and a half.
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    while (Held("kavrin").empty() && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(Held("kavrin").empty());
    const int port = _port;
    _collector->Stop(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    StartCollector("", port);
    ASSERT_TRUE(WaitForEverything());
    StopGame();
    CheckNothingLostNothingTwiceInOrder();
    CheckNoKeyAnywhere();
    const std::string told = ReadFile(_home / "stderr.txt") + ReadFile(_home / "emberpath.log");
    EXPECT_NE(told.find("cannot deliver"), std::string::npos) << "the failure was told";
}

// Delivery is off the game's path: ten minutes of the auto player's play print the same story
// with no endpoint, with a collector that takes everything and with one that fails half the time.
TEST_F(DeliveryTest, PlayIsTheSameWithDeliveryOffOnOrFailing) {
    StartCollector("--fail-rate 0.5 --slow-ms 2");
    const int failing = _port;
    auto failingCollector = std::move(_collector);
    StartCollector("");
    const struct {
        const char* what;
        int port;
    } launches[] = {{"off", 0}, {"on", _port}, {"failing", failing}};
    std::vector<std::string> stories;
    for (const auto& launch : launches) {
        SCOPED_TRACE(launch.what);
        const fs::path home = _home / launch.what;
        fs::create_directories(home);
        for (const char* suffix : {"", "-wal"})
            if (fs::exists(_store.string() + suffix))
                fs::copy_file(_store.string() + suffix, (home / "prefs.db").string() + suffix);
        std::string env =
            "env -u EMBERPATH_KAVRIN_ENDPOINT -u EMBERPATH_ZENTROVIA_ENDPOINT XDG_DATA_HOME=" +
            home.string() + " XDG_CONFIG_HOME=" + home.string() +
            " EMBERPATH_KAVRIN_API_KEY=" + kKavrinKey +
            " EMBERPATH_ZENTROVIA_API_KEY=" + kZentroviaKey;
        if (launch.port) {
            const std::string endpoint = "http://127.0.0.1:" + std::to_string(launch.port);
            env += " EMBERPATH_KAVRIN_ENDPOINT=" + endpoint +
                   " EMBERPATH_ZENTROVIA_ENDPOINT=" + endpoint +
                   " EMBERPATH_ANALYTICS_RETRY_SECONDS=0.01 "
                   "EMBERPATH_ANALYTICS_RETRY_CAP_SECONDS=0.05";
        }
        const emberpath::testing::ShellRun run = emberpath::testing::RunShell(
            env + " " EMBERPATH_BINARY " --headless --fast --seconds 600 --seed 5 --prefs " +
            (home / "prefs.db").string() +
            " --data " EMBERPATH_SOURCE_DIR "/data 2>/dev/null < /dev/null");
        ASSERT_EQ(run.status, 0);
        stories.push_back(run.output);
    }
    ASSERT_FALSE(stories[0].empty());
    EXPECT_EQ(stories[1], stories[0]);
    EXPECT_EQ(stories[2], stories[0]);
    EXPECT_GT(Stats()["held"]["kavrin"]["events"].get<int>(), 0) << "the game delivered nothing";
}

// Killed again and again while batches are on their way: nothing is lost, and the events sent
// again are held once. Before each launch more events wait, so that each one has batches to send.
TEST_F(DeliveryTest, ThirtySigkillsDuringSendsLoseNothing) {
    StartCollector("--slow-ms 4");
    std::mt19937 random(0x5e17d);
    int struckMidway = 0;
    const auto heldCount = [&] { return Held("kavrin").size() + Held("zentrovia").size(); };
    for (int kill = 0; kill < 30; ++kill) {
        AddEvents(150);
        const std::size_t before = heldCount();
        StartGame(random());
        // One kill in three at a moment from the start (often before any batch went); the others
        // a moment after this launch's first batch arrived, while the rest go one by one, however
        // fast this build plays.
        if (kill % 3 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 100000));
        } else {
            const auto giveUp = Clock::now() + std::chrono::seconds(60);
            while (heldCount() == before && Clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        }
        StopGame();
        // Some of this launch's events arrived, not all.
        if (heldCount() > before && !AllHeld()) ++struckMidway;
    }
    // A slow build (a sanitizer's) on a busy machine strikes mid-delivery less often: a sixth of the
    // kills is enough to hold the path where a batch was on its way.
    EXPECT_GE(struckMidway, 5) << "too few kills struck while events were on their way";
    StartGame(random());
    ASSERT_TRUE(WaitForEverything());
    StopGame();
    CheckNothingLostNothingTwiceInOrder();
    CheckNoKeyAnywhere();
    const json stats = Stats();
    std::cout << "30 kills, " << struckMidway
              << " struck while a launch's events were arriving: " << stats["held"].dump()
              << " held, " << stats["duplicates"] << " events sent again and held once\n";
}

}  // namespace
