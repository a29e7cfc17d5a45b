// The real game, headless on a store file, killed with SIGKILL at moments spread over its runs:
// whatever the store had committed before the kill is there when the store is opened again.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.hpp"
#include "engine/services/outbox.hpp"
#include "engine/sqlite_prefs.hpp"
#include "tests/support/game_process.hpp"
#include "tests/support/store_files.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, ember::PrefValue, std::less<>>;
using nlohmann::json;

// What a store holds that a kill must not lose: its prefs and its outbox ids in the order sent.
struct StoreState {
    Entries prefs;
    std::vector<std::string> outbox;
    bool operator==(const StoreState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StoreState& state) {
    json prefs = json::object();
    for (const auto& entry : state.prefs)
        std::visit([&](const auto& value) { prefs[entry.first] = value; }, entry.second);
    return out << json{{"prefs", prefs}, {"outbox", state.outbox}}.dump();
}

// One game process's commit log, replayed on the state its store had when it started.
struct Replayed {
    StoreState committed;               // every commit the log says held
    std::optional<StoreState> ifHeld;   // and with the commit the kill cut off, if one was
    int commits = 0;
    std::string error;                  // what makes the log unreadable
};

// A pending line's writes, as its commit leaves them in the store.
void Apply(const json& pending, StoreState& state) {
    for (const auto& pref : pending["prefs"])
        state.prefs[pref[0]] = pref[1].is_number() ? ember::PrefValue(pref[1].get<int>())
                                                   : ember::PrefValue(pref[1].get<std::string>());
    for (const auto& row : pending["rows"])
        if (row[0] == "outbox") state.outbox.push_back(row[1]);
}

Replayed Replay(const StoreState& before, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Replayed replayed{before, std::nullopt, 0, ""};
    std::optional<json> pending;
    // A last line with no newline was being written when the kill came: as if never written.
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
        const json line = json::parse(text.substr(begin, end - begin), nullptr, false);
        if (line.is_discarded() || !line.is_object()) {
            replayed.error = "not JSON: " + text.substr(begin, end - begin);
            return replayed;
        }
        if (line.contains("pending")) {
            if (pending) replayed.error = "two pending commits in one process";
            pending = line;
        } else if (!pending || (line.value("committed", -1) != (*pending)["pending"] &&
                                line.value("failed", -1) != (*pending)["pending"])) {
            replayed.error = "no pending commit for " + line.dump();
        } else {
            if (line.contains("committed")) {
                Apply(*pending, replayed.committed);
                ++replayed.commits;
            }
            pending.reset();
        }
        if (!replayed.error.empty()) return replayed;
    }
    if (pending) {
        replayed.ifHeld = replayed.committed;
        Apply(*pending, *replayed.ifHeld);
    }
    return replayed;
}

// What a kill may have cut off that the store rightly warns of at the next launch.
enum class Cut {
    Nothing,
    ACommit,    // the frames of a commit in the WAL
    ACreation,  // a new store's first page or schema, written before any commit
};

// The store as the game's next launch finds it. The connection is closed without a checkpoint,
// so that the next process meets the WAL the kill left. Only the warning of what was cut off is
// allowed.
StoreState OpenWithTheGamesStore(const fs::path& file, ember::Log& log, Cut cut) {
    auto store = ember::SqlitePrefs::Open(file);
    sqlite3_db_config(store->Database(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    StoreState state{store->Entries(), {}};
    for (const ember::OutboxEvent& event : ember::ReadOutbox(store->Database())) state.outbox.push_back(event.id);
    const auto told = [](const ember::LogLine& line, const char* text) {
        return line.text.find(text) != std::string::npos;
    };
    for (const ember::LogLine& line : log.TakeNew()) {
        const bool torn = told(line, "write-ahead log was cut short");
        const bool allowed = (cut == Cut::ACommit && torn) ||
                             (cut == Cut::ACreation && (torn || told(line, "is empty (0 bytes)")));
        if (line.level == ember::LogLevel::Warning && !allowed)
            ADD_FAILURE() << "reopening the store warned: " << line.text;
    }
    return state;
}

// The same store read with SQLite alone, after its integrity check.
StoreState OpenWithSqlite(const fs::path& file) {
    StoreState state;
    ember::testing::Connection db = ember::testing::Connect(file);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(ember::testing::FirstText(db.get(), "PRAGMA integrity_check"), "ok");
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT key, value FROM prefs", -1, &select, nullptr) == SQLITE_OK)
        while (sqlite3_step(select) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            state.prefs[key] = sqlite3_column_type(select, 1) == SQLITE_INTEGER
                                   ? ember::PrefValue(sqlite3_column_int(select, 1))
                                   : ember::PrefValue(std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))));
        }
    sqlite3_finalize(select);
    if (sqlite3_prepare_v2(db.get(), "SELECT id FROM outbox ORDER BY seq", -1, &select, nullptr) == SQLITE_OK)
        while (sqlite3_step(select) == SQLITE_ROW)
            state.outbox.push_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
    return state;
}

// Where a kill strikes: once the game has logged `commits` commits (0: from its start), and
// `micros` microseconds after that, so that it falls anywhere in a frame.
struct Moment {
    std::uint32_t seed;
    int commits;
    int micros;
};

// One store's life: a new player's, or a veteran's (SeedVeteran), then the game started on it
// and killed again and again.
struct StoreLife {
    bool veteran;
    std::vector<Moment> kills;
};

constexpr std::uint32_t kMasterSeed = 0x5eed2026;
constexpr int kStores = 12;
constexpr int kKillsPerStore = 5;
constexpr int kMostCommits = 8000;  // some 40 minutes of play
constexpr int kVeteranFewestCommits = 800;

// The schedule of kills, the same on every machine: only mt19937's raw draws, which the
// standard fixes, and no distribution, whose algorithm it leaves to the library.
std::vector<StoreLife> Schedule() {
    std::mt19937 random(kMasterSeed);
    const auto unit = [&] { return random() / 4294967296.0; };
    std::vector<StoreLife> lives;
    for (int store = 0; store < kStores; ++store) {
        StoreLife life{store % 2 == 1, {}};
        for (int kill = 0; kill < kKillsPerStore; ++kill) {
            Moment moment{static_cast<std::uint32_t>(random()), 0, 0};
            if (unit() < 0.15) {
                moment.micros = static_cast<int>(unit() * 40000);  // while the game starts
            } else {
                // Spread evenly over the orders of magnitude, so that early frames get as many
                // kills as late ones; a veteran's from the third stage on, where its records are.
                const double fewest = life.veteran ? kVeteranFewestCommits : 1;
                moment.commits = static_cast<int>(fewest * std::exp(unit() * std::log(kMostCommits / fewest)));
                moment.micros = static_cast<int>(unit() * 300);
            }
            life.kills.push_back(moment);
        }
        lives.push_back(life);
    }
    return lives;
}

// How many commits the log says held so far; reads on from where it stopped.
class CommitCounter {
public:
    explicit CommitCounter(fs::path file) : _file(std::move(file)) {}
    int Count() {
        std::ifstream in(_file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(_read));
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t lastLine = text.rfind('\n');
        if (lastLine == std::string::npos) return _count;
        for (std::size_t at = 0; (at = text.find("{\"committed\":", at)) != std::string::npos && at < lastLine; ++at)
            ++_count;
        _read += lastLine + 1;
        return _count;
    }

private:
    fs::path _file;
    std::size_t _read = 0;
    int _count = 0;
};

// Starts `emberpath --headless --fast` on the store, with `home` for its data and config folders
// and its standard error.
pid_t StartGame(const fs::path& home, const fs::path& store, const fs::path& commitLog, std::uint32_t seed) {
    std::vector<std::string> args = {EMBERPATH_BINARY, "--headless", "--fast", "--prefs", store.string(),
                                     "--seed", std::to_string(seed), "--data", EMBERPATH_SOURCE_DIR "/data",
                                     "--commit-log", commitLog.string()};
    const pid_t child = ember::testing::SpawnGame(args, home, {}, home / "stderr.txt");
    EXPECT_GE(child, 0) << "cannot start " << args[0];
    return child;
}

// Lets the game play until the moment, then kills it; false when it never got there.
bool KillAt(pid_t child, const fs::path& commitLog, const Moment& moment) {
    using namespace std::chrono;
    CommitCounter counter(commitLog);
    // Only a game that hangs gets here, even a sanitized build on a busy machine.
    const auto giveUp = steady_clock::now() + seconds(120);
    bool reached = true;
    while (counter.Count() < moment.commits) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            ADD_FAILURE() << "the game ended by itself (status " << status << ") after " << counter.Count()
                          << " commits";
            return false;
        }
        if (steady_clock::now() > giveUp) {
            reached = false;
            break;
        }
        std::this_thread::sleep_for(microseconds(100));
    }
    std::this_thread::sleep_for(microseconds(moment.micros));
    kill(child, SIGKILL);
    EXPECT_TRUE(ember::testing::EndedBySigkill(child));
    EXPECT_TRUE(reached) << "no " << moment.commits << " commits within two minutes";
    return reached;
}

// A player with progress that makes the game send analytics events: 30 ads watched, and the
// start upgrades at their top level, so that runs go past stage records.
StoreState SeedVeteran(const fs::path& file) {
    auto store = ember::SqlitePrefs::Open(file);
    // The menu sets a stat from its level, once the stat exists.
    for (const std::string stat : {"Damage", "Health", "Armor"}) {
        store->SetInt(stat + "Value", 1);
        store->SetInt(stat + "Lvl", 20);
    }
    store->SetInt("WatchedAds", 30);
    store->Commit();
    return {store->Entries(), {}};
}

// What one store's life came to.
struct Tally {
    int kills = 0, whileStarting = 0, cutInTheWindow = 0, commits = 0, deepest = 0;
    std::size_t rows = 0;
};

// Plays a store's life in `home`: each game killed at its moment, and the store checked after
// each kill against its commit log.
void Live(const StoreLife& life, const fs::path& home, Tally& tally) {
    // The store's own warnings, on this thread.
    ember::Log log;
    log.SetEcho(false);
    ember::SetCurrentLog(&log);
    const fs::path store = home / "prefs.db";
    StoreState state = life.veteran ? SeedVeteran(store) : StoreState{};
    for (std::size_t k = 0; k < life.kills.size(); ++k) {
        const Moment& moment = life.kills[k];
        SCOPED_TRACE(home.filename().string() + ", kill " + std::to_string(k) + ": seed " + std::to_string(moment.seed) +
                     ", after " + std::to_string(moment.commits) + " commits and " + std::to_string(moment.micros) +
                     " us");
        const fs::path commitLog = home / ("commits" + std::to_string(k) + ".jsonl");
        const bool startedWithoutAStore = !fs::exists(store);
        const pid_t child = StartGame(home, store, commitLog, moment.seed);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(KillAt(child, commitLog, moment));
        ++tally.kills;
        if (moment.commits == 0) ++tally.whileStarting;
        tally.deepest = std::max(tally.deepest, moment.commits);

        const Replayed replayed = Replay(state, commitLog);
        ASSERT_EQ(replayed.error, "") << commitLog;
        const Cut cut = replayed.ifHeld                              ? Cut::ACommit
                        : startedWithoutAStore && replayed.commits == 0 ? Cut::ACreation
                                                                        : Cut::Nothing;
        const StoreState reopened = OpenWithTheGamesStore(store, log, cut);
        EXPECT_EQ(OpenWithSqlite(store), reopened);
        if (replayed.ifHeld) {
            ++tally.cutInTheWindow;
            ASSERT_TRUE(reopened == replayed.committed || reopened == *replayed.ifHeld)
                << "reopened: " << reopened << "\ncommitted: " << replayed.committed
                << "\nwith the cut-off commit: " << *replayed.ifHeld;
        } else {
            ASSERT_EQ(reopened, replayed.committed);
        }
        tally.commits += replayed.commits;
        state = reopened;
    }
    tally.rows = state.outbox.size();
    ember::SetCurrentLog(nullptr);
}

class CrashSafety : public ::testing::Test {
protected:
    void SetUp() override {
        _home = ember::testing::MakeTempFolder("crash");
    }
    void TearDown() override {
        // Kept after a failure: the stores, their commit logs and the games' standard error.
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(_home, ec);
    }

    fs::path _home;
};

TEST_F(CrashSafety, WhatTheStoreCommittedSurvivesSigkillAtAnyMoment) {
    const std::vector<StoreLife> lives = Schedule();
    std::vector<Tally> tallies(lives.size());
    // A few stores at a time: the machine is shared, and a sanitized game is slow.
    constexpr unsigned kAtATime = 4;
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < kAtATime; ++w)
        workers.emplace_back([&] {
            for (std::size_t n; (n = next++) < lives.size();) {
                const fs::path home = _home / ("store" + std::to_string(n));
                fs::create_directories(home);
                Live(lives[n], home, tallies[n]);
            }
        });
    for (std::thread& worker : workers) worker.join();

    Tally total;
    for (const Tally& tally : tallies) {
        total.kills += tally.kills;
        total.whileStarting += tally.whileStarting;
        total.cutInTheWindow += tally.cutInTheWindow;
        total.commits += tally.commits;
        total.deepest = std::max(total.deepest, tally.deepest);
        total.rows += tally.rows;
    }
    EXPECT_GT(total.rows, 0u) << "no analytics event was sent: the outbox went untested";
    std::cout << total.kills << " kills over " << lives.size() << " stores survived with nothing lost ("
              << total.whileStarting << " while the game started, the latest after " << total.deepest
              << " commits): " << total.commits << " commits, " << total.rows << " outbox rows; "
              << total.cutInTheWindow << " kills struck between a pending commit and its outcome\n";
}

}  // namespace
