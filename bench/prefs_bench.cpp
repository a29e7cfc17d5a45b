// Prefs write latency against the raw SQLite it is built on. A frame of a run typically sets a
// few counters and commits; SqlitePrefs should cost little more than doing that by hand.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/temp_database.hpp"
#include "engine/log.hpp"
#include "engine/sqlite_prefs.hpp"

namespace {

using emberpath::bench::TempDatabase;

// What a frame of a run writes: three counters.
void WriteAFramesCounters(ember::Prefs& prefs, int frame) {
    prefs.SetInt("run.metres", frame);
    prefs.SetInt("run.coins", frame * 2);
    prefs.SetInt("run.kills", frame * 3);
}

void SqlitePrefsThreeIntsAndCommit(benchmark::State& state) {
    TempDatabase file("prefs");
    auto prefs = ember::SqlitePrefs::Open(file.Path());
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        WriteAFramesCounters(*prefs, frame);
        prefs->Commit();
    }
}
BENCHMARK(SqlitePrefsThreeIntsAndCommit);

// The same frame, each commit timed on its own: a mean hides the few commits that also move the
// write-ahead log into the store (a checkpoint: an fsync of each file), which are the hitches a
// player sees. 20,000 frame commits are some ninety minutes of play (a run commits about four
// frames a second). The argument is the frame commits between two moments at rest (a stage's
// offer, a scene load), whose CommitAtRest is timed apart; 0: play that never rests.
void SqlitePrefsFrameCommitTail(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    const int restEvery = static_cast<int>(state.range(0));
    TempDatabase file("tail");
    auto prefs = ember::SqlitePrefs::Open(file.Path());
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    double restMicros = 0;
    int rests = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        WriteAFramesCounters(*prefs, frame);
        const Clock::time_point start = Clock::now();
        prefs->Commit();
        micros.push_back(since(start));
        if (restEvery > 0 && frame % restEvery == 0) {
            prefs->SetInt("run.stage", frame / restEvery);
            const Clock::time_point rest = Clock::now();
            prefs->CommitAtRest();
            restMicros += since(rest);
            ++rests;
        }
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double share) { return micros[static_cast<std::size_t>(share * (micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    state.counters["over_1ms"] =
        static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
    if (rests > 0) state.counters["rest_us"] = restMicros / rests;
}
BENCHMARK(SqlitePrefsFrameCommitTail)->ArgName("rest_every")->Arg(0)->Arg(300)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// What a careful hand-written store would do: the same schema, pragmas and prepared statements.
void RawSqliteThreeUpserts(benchmark::State& state) {
    TempDatabase file("raw");
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.Path().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db, "BEGIN", -1, SQLITE_PREPARE_PERSISTENT, &begin, nullptr);
    sqlite3_prepare_v3(db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit, nullptr);
    sqlite3_prepare_v3(db,
                       "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    auto put = [&](const char* key, int value) {
        sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    };
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        sqlite3_step(begin);
        sqlite3_reset(begin);
        put("run.metres", frame);
        put("run.coins", frame * 2);
        put("run.kills", frame * 3);
        if (sqlite3_step(commit) != SQLITE_DONE) state.SkipWithError("commit failed");
        sqlite3_reset(commit);
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(RawSqliteThreeUpserts);

// A get reads the in-memory map: no SQL, so this is a map lookup in a store of realistic size.
void SqlitePrefsGetInt(benchmark::State& state) {
    TempDatabase file("get");
    auto prefs = ember::SqlitePrefs::Open(file.Path());
    for (int i = 0; i < 200; ++i) prefs->SetInt("key." + std::to_string(i), i);
    prefs->SetInt("run.metres", 42);
    prefs->Commit();
    for (auto _ : state) benchmark::DoNotOptimize(prefs->GetInt("run.metres"));
}
BENCHMARK(SqlitePrefsGetInt);

}  // namespace
