/*
 * Follows events from SendEvent, which queues them, through the store's Commit, which writes them
 * to the database file. Two services share one outbox, so their common order can be checked. The
 * tests compare the outbox's own view, queued events included, with what a separate connection
 * finds in the file. The last two tests use in-memory prefs and need no file.
 */
#include "engine/services/outbox.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>

#include "engine/log.hpp"
#include "engine/sqlite_prefs.hpp"
#include "tests/support/store_files.hpp"
#include "tests/support/temp_folder.hpp"

namespace ember {
namespace {

namespace fs = std::filesystem;

using testing::Connect;
using testing::Connection;
using testing::Exec;

// A store on a real file with both services writing to its outbox, dated by a clock the test sets.
class OutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = testing::MakeTempFolder("outbox");
        _path = _dir / "prefs.db";
        _log.SetEcho(false);
        SetCurrentLog(&_log);
        Open();
    }
    // Users go before what they use: services, outbox, then store. The current log is cleared
    // because _log dies with the fixture and the global pointer would outlive it.
    void TearDown() override {
        kavrin.reset();
        zentrovia.reset();
        outbox.reset();
        store.reset();
        SetCurrentLog(nullptr);
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    // Also serves as a new launch on the same file. The clock reads now at each call, so a test
    // can move the time without making the services again.
    void Open() {
        store = SqlitePrefs::Open(_path);
        outbox = MakeOutbox(*store);
        const auto clock = [this] { return now; };
        kavrin = std::make_shared<OutboxAttribution>("kavrin", outbox, clock);
        zentrovia = std::make_shared<OutboxAttribution>("zentrovia", outbox, clock);
    }

    // What another process reading the file sees.
    std::vector<OutboxEvent> OnDisk() {
        // A fresh connection sees committed rows only, which is what sets this apart from
        // outbox->Events().
        Connection other = Connect(_path);
        return ReadOutbox(other.get());
    }

    fs::path _dir;
    fs::path _path;
    Log _log;
    // One minute before midnight, so that adding 60 seconds also changes the date.
    LocalDateTime now{2024, 3, 7, 23, 59, 0};
    std::unique_ptr<SqlitePrefs> store;
    std::shared_ptr<AttributionOutbox> outbox;
    std::shared_ptr<OutboxAttribution> kavrin;
    std::shared_ptr<OutboxAttribution> zentrovia;
};

TEST_F(OutboxTest, EventsAreWrittenInTheFramesCommitWithIdServiceNamePayloadAndTime) {
    zentrovia->SendEvent("stage_level_5", {{"EventName", "stage_level_5"}});
    kavrin->SendEvent("stage_level_5", {});
    EXPECT_TRUE(OnDisk().empty()) << "written before the frame's commit";
    ASSERT_EQ(outbox->Events().size(), 2u) << "queued events are part of the outbox";

    store->Commit();  // no pref changed in this frame: the outbox alone asks for the commit
    const std::vector<OutboxEvent> rows = OnDisk();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].service, "zentrovia");
    EXPECT_EQ(rows[0].name, "stage_level_5");
    EXPECT_EQ(rows[0].payload, (std::map<std::string, std::string>{{"EventName", "stage_level_5"}}));
    EXPECT_EQ(rows[0].time, "2024-03-07T23:59:00");
    EXPECT_EQ(rows[1].service, "kavrin");
    EXPECT_TRUE(rows[1].payload.empty());
    // Events gives the written rows and the queued ones, so a queue left full would make four here
    // instead of two.
    EXPECT_EQ(rows, outbox->Events()) << "the queue is empty once the rows are written";

    // Ids differ between events and between launches.
    now = now.AddSeconds(60);
    kavrin->SendEvent("Might_level_15", {});
    store->Commit();
    store.reset();
    Open();
    const std::vector<OutboxEvent> reopened = outbox->Events();
    ASSERT_EQ(reopened.size(), 3u);
    EXPECT_EQ(reopened[2].name, "Might_level_15");
    EXPECT_EQ(reopened[2].time, "2024-03-08T00:00:00");
    // A set drops duplicates, so three entries at the end mean three different ids, as read back
    // from the file.
    std::set<std::string> ids;
    for (const OutboxEvent& event : reopened) {
        EXPECT_EQ(event.id.size(), 32u) << event.id;
        ids.insert(event.id);
    }
    EXPECT_EQ(ids.size(), 3u);
}

// Another connection to the store makes the frame's commit fail, before the outbox wrote (a
// writer holding the lock) or after (a reader that keeps a rollback journal's COMMIT from
// holding): the events wait in the queue and are written once, by the first commit that holds.
TEST_F(OutboxTest, EventsOfAFailedCommitStayQueuedAndAreWrittenOnce) {
    // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN takes no lock, so the second
    // case needs its SELECT: that holds a shared lock until the transaction ends, and in delete
    // mode a COMMIT cannot finish past it.
    const struct {
        const char* name;
        const char* journalMode;
        const char* hold;
    } blockers[] = {
        {"another writer of a WAL store", "wal", "BEGIN IMMEDIATE"},
        {"a reader of a rollback-journal store", "delete", "BEGIN; SELECT count(*) FROM prefs;"},
    };
    for (const auto& blocker : blockers) {
        SCOPED_TRACE(blocker.name);
        // Each case starts from an empty folder, with everything on the old file let go before the
        // file is removed.
        kavrin.reset();
        zentrovia.reset();
        outbox.reset();
        store.reset();
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        Open();
        // The journal mode is set before the other connection opens, since SQLite cannot leave WAL
        // while another connection has the file open.
        Exec(store->Database(), (std::string("PRAGMA journal_mode=") + blocker.journalMode).c_str());

        Connection other = Connect(_path);
        Exec(other.get(), blocker.hold);
        kavrin->SendEvent("stage_level_5", {});
        store->Commit();
        // The blocker lets go before the checks, so an empty result means that the failed commit
        // left nothing behind, and the next commit is free to succeed.
        Exec(other.get(), "ROLLBACK");
        EXPECT_TRUE(OnDisk().empty());
        ASSERT_EQ(outbox->Events().size(), 1u);

        zentrovia->SendEvent("stage_level_5", {{"EventName", "stage_level_5"}});
        store->Commit();
        const std::vector<OutboxEvent> rows = OnDisk();
        // Had the failed attempt left its row in place, the retry would make three.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].service, "kavrin");
        EXPECT_EQ(rows[1].service, "zentrovia");
        // A changed pref brings about one more commit, which must not write the same events again.
        store->SetInt("frame", 3);
        store->Commit();
        EXPECT_EQ(OnDisk().size(), 2u);
    }
}

// No Commit is called: with MemoryPrefs the events can be read at once. Both carry the same time,
// so neither their order nor their differing ids can come from the clock.
TEST(MemoryOutbox, KeepsEveryEventInOrder) {
    MemoryPrefs prefs;
    auto outbox = MakeOutbox(prefs);
    OutboxAttribution kavrin("kavrin", outbox, [] { return LocalDateTime{2024, 3, 1, 8, 0, 0}; });
    kavrin.SendEvent("a", {});
    kavrin.SendEvent("b", {});
    const std::vector<OutboxEvent> events = outbox->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "a");
    EXPECT_EQ(events[1].name, "b");
    EXPECT_EQ(events[1].time, "2024-03-01T08:00:00");
    EXPECT_NE(events[0].id, events[1].id);
}

TEST(OutboxAttribution, WithNoKeyWarnsOnceAndStillRecords) {
    Log log;
    log.SetEcho(false);
    SetCurrentLog(&log);
    MemoryPrefs prefs;
    auto outbox = MakeOutbox(prefs);
    OutboxAttribution keyed("kavrin", outbox, [] { return LocalDateTime{}; });
    keyed.Connect("K7Q2ZX9W4M1B8N3V6C5L0P2R7T9Y4U1H");
    OutboxAttribution unkeyed("kavrin", outbox, [] { return LocalDateTime{}; });
    unkeyed.Connect("");
    unkeyed.Connect("");
    unkeyed.SendEvent("stage_level_3", {});
    // Cleared before the first ASSERT, which may return early and would leave the global pointing
    // at a dead local.
    SetCurrentLog(nullptr);

    const std::vector<LogLine> lines(log.Lines().begin(), log.Lines().end());
    // Three Connect calls on two objects lead to a single line, so two of them were silent.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Info) << "a player need not be told";
    EXPECT_EQ(lines[0].text, "no API key is set for kavrin; its events are kept in the outbox only");
    EXPECT_EQ(outbox->Events().size(), 1u);
}

}  // namespace
}  // namespace ember
