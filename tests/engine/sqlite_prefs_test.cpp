#include "engine/sqlite_prefs.hpp"

#include <gtest/gtest.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>

#include "engine/log.hpp"
#include "tests/support/full_disk_vfs.hpp"
#include "tests/support/store_files.hpp"
#include "tests/support/temp_folder.hpp"

namespace ember {
namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, PrefValue, std::less<>>;
using testing::Connect;
using testing::Connection;
using testing::EndedBySigkill;
using testing::Exec;
using testing::FirstText;

class SqlitePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = testing::MakeTempFolder("prefs");
        _path = _dir / "saves" / "prefs.db";
        _log.SetEcho(false);
        SetCurrentLog(&_log);
    }
    void TearDown() override {
        SetCurrentLog(nullptr);
        std::error_code ec;
        // A test may have left the folder read-only.
        fs::permissions(_path.parent_path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(_dir, ec);
    }

    std::vector<std::string> Warnings() const {
        std::vector<std::string> warnings;
        for (const LogLine& line : _log.Lines())
            if (line.level == LogLevel::Warning) warnings.push_back(line.text);
        return warnings;
    }

    fs::path _dir;
    fs::path _path;
    Log _log;
};

// Every statement the connection runs while `body` does, by its SQL text.
std::vector<std::string> StatementsRunBy(sqlite3* db, const std::function<void()>& body) {
    std::vector<std::string> statements;
    auto record = [](unsigned, void* context, void* statement, void*) {
        static_cast<std::vector<std::string>*>(context)->push_back(
            sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
    };
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, record, &statements);
    body();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return statements;
}

void Set(Prefs& prefs, const std::string& key, const PrefValue& value) {
    if (const int* number = std::get_if<int>(&value))
        prefs.SetInt(key, *number);
    else
        prefs.SetString(key, std::get<std::string>(value));
}

TEST_F(SqlitePrefsTest, ValuesAndTheirKindsSurviveReopen) {
    const Entries first = {
        {"coins", 125},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"digits", std::string("42")},  // must come back a string, not the int 42
        {"empty", std::string()},
        {"name", std::string("Ærin \xF0\x9F\x94\xA5")},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"to string", 7},
        {"to int", std::string("seven")},
    };
    {
        auto store = SqlitePrefs::Open(_path);
        for (const auto& [key, value] : first) Set(*store, key, value);
        store->Commit();
    }
    Entries expected = first;
    expected["coins"] = 130;
    expected["to string"] = std::string("7");
    expected["to int"] = 7;
    {
        auto store = SqlitePrefs::Open(_path);
        EXPECT_EQ(store->Entries(), first);
        store->SetInt("coins", 130);
        store->SetString("to string", "7");
        store->SetInt("to int", 7);
        // No Commit: the destructor is the exit path and must commit.
    }
    auto store = SqlitePrefs::Open(_path);
    EXPECT_EQ(store->Entries(), expected);
    EXPECT_EQ(store->GetInt("to string", -1), -1);
    EXPECT_EQ(store->GetString("to int", "none"), "none");
    EXPECT_EQ(store->File(), _path);
    EXPECT_EQ(FirstText(store->Database(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(FirstText(store->Database(), "PRAGMA synchronous"), "1");  // NORMAL
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(SqlitePrefsTest, GetsRunNoSqlAndNeverCreateAKey) {
    {
        auto store = SqlitePrefs::Open(_path);
        store->SetInt("present", 1);
        store->Commit();
        const int changes = sqlite3_total_changes(store->Database());
        auto statements = StatementsRunBy(store->Database(), [&] {
            EXPECT_FALSE(store->HasKey("missing"));
            EXPECT_EQ(store->GetInt("missing", 9), 9);
            EXPECT_EQ(store->GetString("missing", "x"), "x");
            EXPECT_EQ(store->GetInt("present"), 1);
            store->Commit();
        });
        EXPECT_TRUE(statements.empty()) << statements.front();
        EXPECT_EQ(sqlite3_total_changes(store->Database()), changes);
        EXPECT_FALSE(store->HasKey("missing"));
    }
    auto store = SqlitePrefs::Open(_path);
    EXPECT_EQ(store->Entries(), (Entries{{"present", 1}}));
}

TEST_F(SqlitePrefsTest, AFrameIsOneTransactionAndAnIdleFrameRunsNothing) {
    auto store = SqlitePrefs::Open(_path);
    auto frame = StatementsRunBy(store->Database(), [&] {
        store->SetInt("metres", 1);
        store->SetInt("coins", 1);
        store->SetInt("metres", 2);  // rewritten in the same frame: one upsert
        store->SetString("name", "a");
        store->Commit();
    });
    ASSERT_EQ(frame.size(), 5u);
    EXPECT_EQ(frame.front(), "BEGIN IMMEDIATE");
    EXPECT_EQ(frame.back(), "COMMIT");

    const int changes = sqlite3_total_changes(store->Database());
    auto idle = StatementsRunBy(store->Database(), [&] { store->Commit(); });
    EXPECT_TRUE(idle.empty());
    EXPECT_EQ(sqlite3_total_changes(store->Database()), changes);
    EXPECT_EQ(store->GetInt("metres"), 2);
}

TEST_F(SqlitePrefsTest, ACommitBlockedByAnotherWriterIsRetriedNextFrame) {
    auto store = SqlitePrefs::Open(_path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(_path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->SetInt("coins", 5);
    store->Commit();
    store->Commit();
    EXPECT_EQ(Warnings().size(), 1u) << "a failing commit warns once, not every frame";
    EXPECT_EQ(store->GetInt("coins"), 5);

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store->Commit();
    store.reset();
    EXPECT_EQ(SqlitePrefs::Open(_path)->GetInt("coins"), 5);
}

TEST_F(SqlitePrefsTest, CommitWritersShareTheFrameTransaction) {
    {
        auto store = SqlitePrefs::Open(_path);
        ASSERT_EQ(sqlite3_exec(store->Database(), "CREATE TABLE outbox(name TEXT)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        int runs = 0;
        std::vector<bool> results;
        std::vector<std::string> pending;
        store->AddCommitWriter(
            [&](sqlite3* db) {
                ++runs;
                EXPECT_FALSE(sqlite3_get_autocommit(db)) << "writer ran outside the transaction";
                for (const std::string& name : pending)
                    sqlite3_exec(db, ("INSERT INTO outbox VALUES('" + name + "')").c_str(),
                                 nullptr, nullptr, nullptr);
                pending.clear();
            },
            [&](bool committed) {
                EXPECT_TRUE(sqlite3_get_autocommit(store->Database())) << "told before COMMIT";
                results.push_back(committed);
            });

        store->Commit();
        EXPECT_EQ(runs, 0) << "nothing dirty, nothing to run";

        pending.push_back("run_started");
        store->MarkDirty();  // no pref changed this frame
        auto frame = StatementsRunBy(store->Database(), [&] { store->Commit(); });
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(results, std::vector<bool>{true});
        ASSERT_GE(frame.size(), 3u);
        EXPECT_EQ(frame.front(), "BEGIN IMMEDIATE");
        EXPECT_EQ(frame.back(), "COMMIT");

        store->Commit();
        EXPECT_EQ(runs, 1) << "MarkDirty lasts one commit";
    }
    auto store = SqlitePrefs::Open(_path);
    EXPECT_EQ(FirstText(store->Database(), "SELECT group_concat(name) FROM outbox"), "run_started");
}

// A second connection to the store keeps the next frame's commit from holding.
struct CommitBlocker {
    const char* name;
    const char* journalMode;
    const char* hold;  // run on the other connection; its ROLLBACK lets go
};

const CommitBlocker kCommitBlockers[] = {
    // Where WAL is unavailable, COMMIT needs every reader gone, so COMMIT itself fails.
    {"a reader of a rollback-journal store", "delete", "BEGIN; SELECT count(*) FROM prefs;"},
    {"another writer of a WAL store", "wal", "BEGIN IMMEDIATE"},
};

// An outbox that drains its queue into a table: the rows leave the queue only once told that
// their transaction committed, so a failed commit must neither lose them nor write them twice.
TEST_F(SqlitePrefsTest, AWriterKeepsItsRowsUntilTheirCommitHolds) {
    for (const CommitBlocker& blocker : kCommitBlockers) {
        SCOPED_TRACE(blocker.name);
        fs::remove_all(_path.parent_path());
        _log.TakeNew();
        auto store = SqlitePrefs::Open(_path);
        ASSERT_EQ(FirstText(store->Database(),
                            (std::string("PRAGMA journal_mode=") + blocker.journalMode).c_str()),
                  blocker.journalMode);
        Exec(store->Database(), "CREATE TABLE outbox(name TEXT)");

        std::vector<std::string> queue;
        std::size_t inFlight = 0;
        std::vector<bool> results;
        store->AddCommitWriter(
            [&](sqlite3* db) {
                for (const std::string& name : queue)
                    sqlite3_exec(db, ("INSERT INTO outbox VALUES('" + name + "')").c_str(),
                                 nullptr, nullptr, nullptr);
                inFlight = queue.size();
            },
            [&](bool committed) {
                results.push_back(committed);
                if (committed) queue.erase(queue.begin(), queue.begin() + inFlight);
                inFlight = 0;
            });

        Connection other = Connect(_path);
        Exec(other.get(), blocker.hold);
        queue = {"run_started"};
        store->MarkDirty();
        store->Commit();
        EXPECT_EQ(queue, std::vector<std::string>{"run_started"});
        EXPECT_EQ(std::count(results.begin(), results.end(), true), 0);
        const std::vector<LogLine> lines = _log.TakeNew();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find("could not commit"), std::string::npos) << lines[0].text;

        Exec(other.get(), "ROLLBACK");
        EXPECT_EQ(FirstText(other.get(), "SELECT count(*) FROM outbox"), "0");
        queue.push_back("run_ended");
        store->MarkDirty();
        store->Commit();
        EXPECT_TRUE(queue.empty());
        ASSERT_FALSE(results.empty());
        EXPECT_TRUE(results.back());
        EXPECT_EQ(FirstText(other.get(), "SELECT group_concat(name) FROM outbox"),
                  "run_started,run_ended");
    }
}

// Frames of a run, each ending in a commit as the World's frame does.
void PlayFrames(Prefs& prefs, int frames = 50) {
    for (int frame = 1; frame <= frames; ++frame) {
        prefs.SetInt("frame", frame);
        prefs.SetInt("metres." + std::to_string(frame % 7), frame);
        prefs.SetString("last", "frame " + std::to_string(frame));
        prefs.Commit();
    }
}

// A child process plays fifty committed frames, writes one more without committing, and is
// killed on the spot: the frames are left in the WAL, not yet in the file.
void PlayAndGetKilled(const fs::path& path) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = SqlitePrefs::Open(path);
        PlayFrames(*store);
        store->SetInt("frame", 51);
        store->SetInt("uncommitted", 1);
        raise(SIGKILL);
        _exit(1);
    }
    ASSERT_TRUE(EndedBySigkill(child));
    // The frames exist only in the WAL, so a reopen really recovers it.
    ASSERT_TRUE(fs::exists(path.string() + "-wal"));
}

// A commit is durable once Commit returns, and the killed process's lock went with it: the next
// one writes the store.
TEST_F(SqlitePrefsTest, CommittedFramesSurviveSigkill) {
    PlayAndGetKilled(_path);

    MemoryPrefs expected;
    PlayFrames(expected);
    auto store = SqlitePrefs::Open(_path);
    EXPECT_EQ(store->Entries(), expected.Entries());
    EXPECT_EQ(store->File(), _path);
    EXPECT_EQ(FirstText(store->Database(), "PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(Warnings().empty());
}

// The frames in the store's WAL, by its size.
std::uintmax_t WalFrames(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path.string() + "-wal", ec);
    return ec || size < 32 ? 0 : (size - 32) / (24 + 4096);
}

// The value of `key` in the store's file alone, without its WAL: what checkpoints moved there.
std::string InTheFileAlone(const fs::path& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(("file:" + path.string() + "?immutable=1").c_str(), &db,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const std::string value = FirstText(db, ("SELECT value FROM prefs WHERE key = '" + key + "'").c_str());
    sqlite3_close(db);
    return value;
}

// Frames of play commit to the WAL and never checkpoint (an fsync of each file) on their own,
// where SQLite would at 1000 pages; a moment at rest moves the WAL into the file, and the frames
// after it write the WAL over from its start. Play that never rests still keeps the WAL bounded:
// the frame that finds it at its cap checkpoints.
TEST_F(SqlitePrefsTest, TheWalMovesIntoTheFileAtRestAndStaysBoundedInPlayThatNeverRests) {
    auto store = SqlitePrefs::Open(_path);
    const auto frame = [&](int n) {
        store->SetInt("frame", n);
        store->Commit();
    };
    for (int n = 1; n <= 1500; ++n) frame(n);
    const std::uintmax_t written = WalFrames(_path);
    EXPECT_GE(written, 1500u);
    EXPECT_EQ(InTheFileAlone(_path, "frame"), "<no row>");

    store->CommitAtRest();
    EXPECT_EQ(InTheFileAlone(_path, "frame"), "1500");
    for (int n = 1501; n <= 1600; ++n) frame(n);
    EXPECT_EQ(WalFrames(_path), written) << "the WAL did not start over";
    EXPECT_EQ(InTheFileAlone(_path, "frame"), "1500");

    std::uintmax_t most = 0;
    for (int n = 1601; n <= 9000; ++n) {
        frame(n);
        most = std::max(most, WalFrames(_path));
    }
    EXPECT_LE(most, 2001u);
    EXPECT_GE(std::stoi(InTheFileAlone(_path, "frame")), 9000 - 2000);
    EXPECT_EQ(store->GetInt("frame"), 9000);
    EXPECT_TRUE(Warnings().empty());
}

struct DamagedCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The page keeps copies of the store made from CommittedImage: each must be a whole store with
// all that was committed, the frames still in the WAL too, and nothing that was not.
TEST_F(SqlitePrefsTest, ACommittedImageIsAWholeStoreWithWhatTheWalHolds) {
    auto store = SqlitePrefs::Open(_path);
    for (int n = 1; n <= 300; ++n) {
        store->SetInt("frame", n);
        store->SetString("mark", "frame " + std::to_string(n));
        if (n == 100) store->CommitAtRest();
        store->Commit();
    }
    store->SetInt("uncommitted", 1);
    ASSERT_EQ(InTheFileAlone(_path, "frame"), "100");
    EXPECT_EQ(store->Commits(), 300u);

    const std::vector<unsigned char> image = store->CommittedImage();
    const fs::path copy = _dir / "copy" / "prefs.db";
    fs::create_directories(copy.parent_path());
    WriteBytes(copy, std::string(image.begin(), image.end()));
    EXPECT_EQ(FirstText(Connect(copy).get(), "PRAGMA integrity_check"), "ok");
    Entries committed = store->Entries();
    committed.erase("uncommitted");
    EXPECT_EQ(SqlitePrefs::Open(copy)->Entries(), committed);
    EXPECT_TRUE(Warnings().empty());

    // A second store on the same file plays on in memory: it has nothing of its own to copy.
    auto second = SqlitePrefs::Open(_path);
    ASSERT_TRUE(second->File().empty());
    EXPECT_TRUE(second->CommittedImage().empty());
}

std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// A healthy store large enough to span many pages, closed (so checkpointed into the main file).
void MakeStore(const fs::path& path) {
    auto store = SqlitePrefs::Open(path);
    for (int i = 0; i < 400; ++i)
        store->SetString("key" + std::to_string(i), std::string(300, 'x'));
    store->Commit();
}

void Exec(const fs::path& path, const char* sql) { Exec(Connect(path).get(), sql); }

const DamagedCase kDamaged[] = {
    {"random bytes, with a stale WAL beside it",
     [](const fs::path& path) {
         WriteBytes(path, RandomBytes(8192, 1));
         WriteBytes(path.string() + "-wal", RandomBytes(4096, 2));
     },
     "is not a database"},
    // A store with progress in it, cut short by a copy or a disk that failed.
    {"a real store cut in half",
     [](const fs::path& path) {
         MakeStore(path);
         fs::resize_file(path, fs::file_size(path) / 2);
     },
     "corrupt"},
    {"a real store cut to its first page",
     [](const fs::path& path) {
         MakeStore(path);
         fs::resize_file(path, 4096);
     },
     "corrupt"},
    {"a real store cut inside its header",
     [](const fs::path& path) {
         MakeStore(path);
         fs::resize_file(path, 60);
     },
     "corrupt"},
    // SQLite takes an empty file for a new database: the progress would be gone without a word.
    {"a real store cut to 0 bytes",
     [](const fs::path& path) {
         MakeStore(path);
         fs::resize_file(path, 0);
     },
     "is empty (0 bytes)"},
    // ...and it would delete the WAL beside it unread.
    {"a store cut to 0 bytes, with its last frames in the WAL",
     [](const fs::path& path) {
         PlayAndGetKilled(path);
         fs::resize_file(path, 0);
     },
     "is empty (0 bytes)"},
    {"a schema_version that is no version",
     [](const fs::path& path) {
         MakeStore(path);
         Exec(path, "UPDATE meta SET value = 'two' WHERE key = 'schema_version'");
     },
     "unknown schema_version two"},
    {"another program's database",
     [](const fs::path& path) { Exec(path, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
     "has no schema_version"},
};

// The WAL of a killed session cut where a write stopped: in the last frame, or in its header.
// SQLite replays the whole frames before the cut and drops the rest on its own; the player is
// told, and the store goes on saving.
TEST_F(SqlitePrefsTest, AWalCutShortLoadsWhatCameBeforeTheCutWithAWarning) {
    const struct {
        const char* name;
        std::function<std::uintmax_t(std::uintmax_t walSize, std::uintmax_t frameSize)> cutTo;
        int framesKept;  // of the fifty committed
    } cuts[] = {
        {"in the last frame", [](std::uintmax_t size, std::uintmax_t frame) { return size - frame / 2; }, 49},
        {"in its header", [](std::uintmax_t, std::uintmax_t) { return std::uintmax_t{20}; }, 0},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        fs::remove_all(_path.parent_path());
        fs::create_directories(_path.parent_path());
        _log.TakeNew();
        PlayAndGetKilled(_path);
        const fs::path wal = _path.string() + "-wal";
        const std::string header = ReadBytes(wal).substr(0, 32);
        const std::uintmax_t pageSize = (std::uintmax_t{static_cast<unsigned char>(header[10])} << 8) |
                                        static_cast<unsigned char>(header[11]);
        ASSERT_EQ(pageSize, 4096u);
        fs::resize_file(wal, cut.cutTo(fs::file_size(wal), 24 + pageSize));

        MemoryPrefs expected;
        PlayFrames(expected, cut.framesKept);
        {
            auto store = SqlitePrefs::Open(_path);
            EXPECT_EQ(store->Entries(), expected.Entries());
            const std::vector<LogLine> lines = _log.TakeNew();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, LogLevel::Warning);
            EXPECT_NE(lines[0].text.find(_path.string() + ": its write-ahead log was cut short"), std::string::npos)
                << lines[0].text;
            EXPECT_EQ(store->File(), _path);
            // Killed again before it saved anything: the closing checkpoint never runs.
            sqlite3_db_config(store->Database(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        {
            // The cut was told once; a launch after it has nothing new to tell.
            auto store = SqlitePrefs::Open(_path);
            EXPECT_EQ(store->Entries(), expected.Entries());
            EXPECT_TRUE(_log.TakeNew().empty());
            store->SetInt("after", 1);
        }
        auto reopened = SqlitePrefs::Open(_path);
        EXPECT_EQ(reopened->GetInt("after"), 1);
        EXPECT_EQ(FirstText(reopened->Database(), "PRAGMA integrity_check"), "ok");
        EXPECT_TRUE(_log.TakeNew().empty());
    }
}

TEST_F(SqlitePrefsTest, DamagedStoresAreSetAsideAndAFreshOneOpens) {
    for (const DamagedCase& damaged : kDamaged) {
        SCOPED_TRACE(damaged.name);
        fs::remove_all(_path.parent_path());
        fs::create_directories(_path.parent_path());
        damaged.make(_path);
        const std::string original = fs::is_regular_file(_path) ? ReadBytes(_path) : "";
        const bool hadWal = fs::exists(_path.string() + "-wal");
        const std::string originalWal = hadWal ? ReadBytes(_path.string() + "-wal") : "";
        const std::size_t warningsBefore = Warnings().size();

        {
            auto store = SqlitePrefs::Open(_path);
            EXPECT_EQ(store->File(), _path);
            EXPECT_TRUE(store->Entries().empty());
            store->SetInt("fresh", 1);
        }

        ASSERT_EQ(Warnings().size(), warningsBefore + 1);
        const std::string warning = Warnings().back();
        EXPECT_NE(warning.find(damaged.reason), std::string::npos) << warning;

        std::vector<std::string> aside;
        for (const auto& entry : fs::directory_iterator(_path.parent_path()))
            if (entry.path().filename().string().starts_with("prefs.db.corrupt-"))
                aside.push_back(entry.path().filename().string());
        std::sort(aside.begin(), aside.end());
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
            << aside[0];
        EXPECT_NE(warning.find((_path.parent_path() / aside[0]).string()), std::string::npos)
            << warning;
        if (!original.empty()) {
            EXPECT_EQ(ReadBytes(_path.parent_path() / aside[0]), original);
        }
        // Its WAL travels with it, untouched, or the fresh store would replay it.
        if (hadWal) {
            EXPECT_TRUE(std::count(aside.begin(), aside.end(), aside[0] + "-wal"));
            EXPECT_EQ(ReadBytes(_path.parent_path() / (aside[0] + "-wal")), originalWal);
        }
        for (const std::string& name : aside)
            EXPECT_TRUE(name == aside[0] || name == aside[0] + "-wal" || name == aside[0] + "-shm")
                << name;

        auto reopened = SqlitePrefs::Open(_path);
        EXPECT_EQ(reopened->Entries(), (Entries{{"fresh", 1}}));
        EXPECT_EQ(Warnings().size(), warningsBefore + 1);
    }
}

// Every file and folder under `root`, with the size and a hash of its bytes: what "left as it
// is" means.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            files[name] = "folder";
        } else if (name.ends_with("-lock")) {
            // Never read: closing a descriptor of it would let go of this process's lock on it.
            files[name] = "lock";
        } else {
            const std::string bytes = ReadBytes(entry.path());
            files[name] = std::to_string(bytes.size()) + " bytes, hash " +
                          std::to_string(std::hash<std::string>{}(bytes));
        }
    }
    return files;
}

TEST_F(SqlitePrefsTest, AFolderGivenAsTheStoreIsRefusedAndLeftInPlace) {
    fs::create_directories(_path);
    WriteBytes(_path / "notes.txt", "the player's own");
    const auto before = Snapshot(_dir);
    try {
        SqlitePrefs::Open(_path);
        ADD_FAILURE() << "a folder was opened as the store";
    } catch (const PrefsPathError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(_path.string() + " is a folder"), std::string::npos) << message;
    }
    EXPECT_EQ(Snapshot(_dir), before);
}

// A player's progress as a session of the game left it: WAL store, closed cleanly.
const Entries kProgress = {
    {"MagicStones", 120}, {"BestDistance", 4300}, {"Hero", std::string("\xC3\x86rin")}};

void SaveProgress(const fs::path& path) {
    auto store = SqlitePrefs::Open(path);
    for (const auto& [key, value] : kProgress) Set(*store, key, value);
}

// File modes bind this user; they do not bind root, as which the tests may run.
constexpr uid_t kPlayerId = 65534;

std::string BecomeThePlayer() {
    if (geteuid() != 0) return "";
    if (setgroups(0, nullptr) != 0 || setgid(kPlayerId) != 0 || setuid(kPlayerId) != 0)
        return std::string("cannot become uid 65534: ") + std::strerror(errno);
    return "";
}

// When the tests run as root, the store's folder belongs to the player's user.
void GiveToThePlayer(const fs::path& root) {
    if (geteuid() != 0) return;
    EXPECT_EQ(lchown(root.c_str(), kPlayerId, kPlayerId), 0);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        EXPECT_EQ(lchown(entry.path().c_str(), kPlayerId, kPlayerId), 0) << entry.path();
}

// What one session of the game saw of the store.
struct Session {
    Entries loaded;
    bool saves = false;
    std::vector<std::string> warnings;
    std::string skipped;  // why the session could not be set up
};

// Plays one session the way a player starts the game: a process of its own, `setUp` first (it
// returns why it could not, if so), then the store is opened, a frame changes a pref and
// commits, and the game exits.
Session PlaySession(const fs::path& path, const std::function<std::string()>& setUp) {
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Log log;
        log.SetEcho(false);
        SetCurrentLog(&log);
        nlohmann::json report;
        try {
            if (std::string problem = setUp(); !problem.empty()) {
                report["skipped"] = problem;
            } else {
                auto store = SqlitePrefs::Open(path);
                report["loaded"] = nlohmann::json::object();
                for (const auto& entry : store->Entries())
                    std::visit([&](const auto& v) { report["loaded"][entry.first] = v; },
                               entry.second);
                report["saves"] = !store->File().empty();
                store->SetInt("played", 1);
                store->Commit();
            }
        } catch (const std::exception& error) {
            report["skipped"] = std::string("the session threw: ") + error.what();
        }
        report["warnings"] = nlohmann::json::array();
        for (const LogLine& line : log.Lines())
            if (line.level == LogLevel::Warning) report["warnings"].push_back(line.text);
        const std::string text = report.dump();
        const bool written = write(channel[1], text.data(), text.size()) ==
                             static_cast<ssize_t>(text.size());
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    Session session;
    const nlohmann::json report = nlohmann::json::parse(text, nullptr, false);
    if (report.is_discarded()) {
        ADD_FAILURE() << "the session reported: " << text;
        return session;
    }
    session.skipped = report.value("skipped", "");
    session.saves = report.value("saves", false);
    if (report.contains("loaded"))
        for (const auto& [key, value] : report["loaded"].items())
            session.loaded[key] = value.is_number() ? PrefValue(value.get<int>())
                                                    : PrefValue(value.get<std::string>());
    for (const auto& warning : report["warnings"]) session.warnings.push_back(warning);
    return session;
}

struct KeptCase {
    const char* name;
    // Leaves the progress at `path` in the state under test; what it returns (a connection, a
    // store) holds a lock while the session plays.
    std::function<std::shared_ptr<void>(const fs::path&)> make;
    // Lifts what was done to the file, so that the next session saves again; null: nothing to lift.
    std::function<void(const fs::path&)> lift;
    bool readable;  // false: nothing of the store can be read while it is held
    const char* reason;
};

std::shared_ptr<void> NoLock() { return nullptr; }

void SetMode(const fs::path& path, fs::perms mode) { fs::permissions(path, mode); }

const KeptCase kKept[] = {
    {"a read-only file",
     [](const fs::path& path) {
         SaveProgress(path);
         SetMode(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return NoLock();
     },
     [](const fs::path& path) { SetMode(path, fs::perms::owner_read | fs::perms::owner_write); },
     true, "is a read-only file"},
    {"a writable file in a folder that cannot be written",
     [](const fs::path& path) {
         SaveProgress(path);
         SetMode(path.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         return NoLock();
     },
     [](const fs::path& path) { SetMode(path.parent_path(), fs::perms::owner_all); }, true,
     "is in a folder that cannot be written"},
    {"a file the player may not read",
     [](const fs::path& path) {
         SaveProgress(path);
         SetMode(path, fs::perms::none);
         return NoLock();
     },
     [](const fs::path& path) { SetMode(path, fs::perms::owner_read | fs::perms::owner_write); },
     false, "cannot be opened"},
    {"a store from a newer version of the game",
     [](const fs::path& path) {
         SaveProgress(path);
         Exec(path, "UPDATE meta SET value = 2 WHERE key = 'schema_version'");
         return NoLock();
     },
     nullptr, true, "has schema_version 2, from a newer version of the game"},
    {"a rollback-journal store another process is writing",
     [](const fs::path& path) {
         SaveProgress(path);
         Exec(path, "PRAGMA journal_mode=DELETE");
         Connection other = Connect(path);
         Exec(other.get(), "BEGIN IMMEDIATE; UPDATE prefs SET value = 0 WHERE key = 'MagicStones'");
         return other;
     },
     [](const fs::path&) {}, true, "is in use by another process"},
    {"a store another process holds exclusively",
     [](const fs::path& path) {
         SaveProgress(path);
         Connection other = Connect(path);
         Exec(other.get(), "PRAGMA locking_mode=EXCLUSIVE; UPDATE prefs SET value = value");
         return other;
     },
     [](const fs::path&) {}, false, "is in use by another process"},
    {"a store another copy of the game plays on",
     [](const fs::path& path) -> std::shared_ptr<void> {
         SaveProgress(path);
         std::shared_ptr<SqlitePrefs> game = SqlitePrefs::Open(path);
         game->SetInt("MagicStones", 120);
         game->Commit();
         return game;
     },
     [](const fs::path&) {}, true, "is in use by another process (another copy of the game is playing on it)"},
};

TEST_F(SqlitePrefsTest, AStoreThatCannotBeWrittenIsLoadedAndLeftAsItIs) {
    for (const KeptCase& kept : kKept) {
        SCOPED_TRACE(kept.name);
        fs::remove_all(_path.parent_path());
        fs::create_directories(_path.parent_path());
        GiveToThePlayer(_dir);
        std::shared_ptr<void> lock = kept.make(_path);
        GiveToThePlayer(_dir);
        const auto before = Snapshot(_path.parent_path());

        const Session session = PlaySession(_path, BecomeThePlayer);
        ASSERT_EQ(session.skipped, "");
        EXPECT_EQ(session.loaded, kept.readable ? kProgress : Entries{});
        EXPECT_FALSE(session.saves);
        ASSERT_EQ(session.warnings.size(), 1u) << "warned once, not every frame";
        const std::string& warning = session.warnings[0];
        EXPECT_NE(warning.find(_path.string() + " " + kept.reason), std::string::npos) << warning;
        EXPECT_NE(warning.find("it is left as it is"), std::string::npos) << warning;
        EXPECT_NE(warning.find("progress will not be saved this time"), std::string::npos)
            << warning;
        EXPECT_EQ(Snapshot(_path.parent_path()), before) << "the store was touched";

        if (!kept.lift) continue;
        lock.reset();
        kept.lift(_path);
        const Session next = PlaySession(_path, BecomeThePlayer);
        EXPECT_EQ(next.loaded, kProgress);
        EXPECT_TRUE(next.saves);
        EXPECT_TRUE(next.warnings.empty()) << next.warnings.front();
        EXPECT_EQ(FirstText(Connect(_path).get(), "SELECT value FROM prefs WHERE key = 'played'"),
                  "1");
    }
}

// Gives this process alone a read-only view of `folder`: a read-only bind mount in a mount
// namespace of its own (inside a user namespace when not root).
std::string MountReadOnly(const fs::path& folder) {
    auto failed = [](const char* what) { return std::string(what) + ": " + std::strerror(errno); };
    if (geteuid() != 0) {
        const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return failed("unshare");
        WriteBytes("/proc/self/setgroups", "deny");
        WriteBytes("/proc/self/uid_map", "0 " + uid + " 1");
        WriteBytes("/proc/self/gid_map", "0 " + gid + " 1");
    } else if (unshare(CLONE_NEWNS) != 0) {
        return failed("unshare");
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("mount");
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0) return failed("statvfs");
    // Flags the outer mount sets must be kept, or the remount is refused.
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    if (info.f_flag & ST_NOSUID) flags |= MS_NOSUID;
    if (info.f_flag & ST_NODEV) flags |= MS_NODEV;
    if (info.f_flag & ST_NOEXEC) flags |= MS_NOEXEC;
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, flags, nullptr) != 0)
        return failed("mount");
    return "";
}

TEST_F(SqlitePrefsTest, OnAReadOnlyFileSystemTheProgressIsLoaded) {
    fs::create_directories(_path.parent_path());
    SaveProgress(_path);
    const auto before = Snapshot(_path.parent_path());

    const Session session =
        PlaySession(_path, [&] { return MountReadOnly(_path.parent_path()); });
    if (!session.skipped.empty()) GTEST_SKIP() << "no read-only mount here: " << session.skipped;
    EXPECT_EQ(session.loaded, kProgress);
    EXPECT_FALSE(session.saves);
    ASSERT_EQ(session.warnings.size(), 1u);
    EXPECT_NE(session.warnings[0].find("is on a read-only file system"), std::string::npos)
        << session.warnings[0];
    EXPECT_EQ(Snapshot(_path.parent_path()), before);
}

TEST_F(SqlitePrefsTest, AStoreThatCannotBeCreatedRunsInMemory) {
    WriteBytes(_dir / "blocker", "a file where a folder should be");
    auto store = SqlitePrefs::Open(_dir / "blocker" / "prefs.db");
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("in memory"), std::string::npos) << Warnings()[0];
    ASSERT_NE(store->Database(), nullptr);
    EXPECT_TRUE(store->File().empty());

    int writerRuns = 0;
    store->AddCommitWriter([&](sqlite3*) { ++writerRuns; }, [](bool) {});
    store->SetInt("coins", 3);
    store->Commit();
    EXPECT_EQ(store->GetInt("coins"), 3);
    EXPECT_EQ(writerRuns, 1);
    EXPECT_EQ(Warnings().size(), 1u);
}

// The disk fills up while the game plays, at one of several points of a commit (the last case
// also checkpoints the WAL into the file after every commit, so that the file itself is written
// as the disk fills). The frames' writes stay in memory with one warning, a store already saved
// stays whole, and everything is committed once there is room again; a game that ends while the
// disk is still full says what it could not save.
TEST_F(SqlitePrefsTest, OnAFullDiskProgressWaitsInMemoryUntilThereIsRoom) {
    const struct {
        const char* name;
        std::int64_t room;
        bool checkpointEveryCommit;
    } fills[] = {
        {"no room at all", 0, false},
        {"room for part of a page", 1000, false},
        {"room for two frames and a half", 2 * (24 + 4096) + 2000, false},
        {"room for a few pages, checkpointing", 5 * 4096, true},
    };
    testing::FullDiskVfs disk;
    for (const auto& fill : fills) {
        SCOPED_TRACE(fill.name);
        fs::remove_all(_path.parent_path());
        fs::create_directories(_path.parent_path());
        SaveProgress(_path);
        _log.TakeNew();
        disk.MakeRoom();

        auto store = SqlitePrefs::Open(_path, testing::FullDiskVfs::kName);
        ASSERT_EQ(store->Entries(), kProgress);
        disk.FillAfter(fill.room);
        // Frames until one cannot be saved; what the store held then is what must survive.
        Entries saved = kProgress;
        int frame = 0;
        while (!disk.full() && frame < 20) {
            ++frame;
            store->SetInt("MagicStones", 120 + frame);
            store->SetString("Hero", std::string(500, static_cast<char>('a' + frame)));
            store->Commit();
            if (!disk.full()) saved = store->Entries();
            // A checkpoint that finds the disk full loses nothing: the frame is in the WAL.
            if (fill.checkpointEveryCommit) store->CommitAtRest();
        }
        ASSERT_TRUE(disk.full()) << "the disk never filled";
        store->SetInt("BestDistance", 5000);
        store->Commit();
        store->Commit();

        const std::vector<LogLine> lines = _log.TakeNew();
        ASSERT_EQ(lines.size(), 1u) << "warned once, not every frame";
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_NE(lines[0].text.find("could not commit (database or disk is full): progress is not being saved"),
                  std::string::npos)
            << lines[0].text;
        EXPECT_EQ(store->GetInt("MagicStones"), 120 + frame);
        EXPECT_EQ(store->GetInt("BestDistance"), 5000);
        {
            Connection other = Connect(_path);
            EXPECT_EQ(FirstText(other.get(), "PRAGMA integrity_check"), "ok");
            EXPECT_EQ(FirstText(other.get(), "SELECT value FROM prefs WHERE key = 'MagicStones'"),
                      std::to_string(std::get<int>(saved.at("MagicStones"))));
        }

        disk.MakeRoom();
        store->Commit();
        const Entries played = store->Entries();
        ASSERT_EQ(_log.TakeNew().size(), 1u) << "commits again";

        // Full again as the game ends: the change is lost, and said to be.
        disk.FillAfter(0);
        store->SetInt("MagicStones", 1);
        store.reset();
        const std::vector<LogLine> last = _log.TakeNew();
        ASSERT_EQ(last.size(), 2u) << "the failed commit, then what is lost";
        EXPECT_NE(last[1].text.find("the game ends with 1 changed value that could not be saved"), std::string::npos)
            << last[1].text;
        disk.MakeRoom();
        auto reopened = SqlitePrefs::Open(_path);
        EXPECT_EQ(reopened->Entries(), played);
        EXPECT_EQ(reopened->GetInt("BestDistance"), 5000);
        EXPECT_EQ(FirstText(reopened->Database(), "PRAGMA integrity_check"), "ok");
        EXPECT_TRUE(_log.TakeNew().empty());
    }
}

// A first start on a full disk plays in memory and leaves no empty file behind, which the next
// start would take for a store cut to nothing.
TEST_F(SqlitePrefsTest, AFirstStartOnAFullDiskLeavesNothingBehind) {
    testing::FullDiskVfs disk;
    disk.FillAfter(0);
    {
        auto store = SqlitePrefs::Open(_path, testing::FullDiskVfs::kName);
        EXPECT_TRUE(store->File().empty());
        store->SetInt("coins", 3);
        store->Commit();
        EXPECT_EQ(store->GetInt("coins"), 3);
    }
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find(_path.string() + " cannot be written (the disk is full); playing on in memory"),
              std::string::npos)
        << Warnings()[0];
    EXPECT_FALSE(fs::exists(_path));

    disk.MakeRoom();
    auto store = SqlitePrefs::Open(_path, testing::FullDiskVfs::kName);
    EXPECT_EQ(store->File(), _path);
    EXPECT_EQ(Warnings().size(), 1u);
}

// Another process takes the store with an exclusive lock while the game plays, and later lets
// go: the frames in between wait in memory with one warning and are saved once it lets go.
TEST_F(SqlitePrefsTest, AStoreLockedByAnotherProcessMidPlayIsSavedWhenItLetsGo) {
    SaveProgress(_path);
    auto store = SqlitePrefs::Open(_path);
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_NE(holder, -1);
    if (holder == 0) {
        sqlite3* db = nullptr;
        const bool held = sqlite3_open(_path.c_str(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        const char answer = held ? 'y' : 'n';
        char go = 0;
        const bool talked = write(locked[1], &answer, 1) == 1 && read(release[0], &go, 1) == 1;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(held && talked ? 0 : 1);
    }
    char answer = 0;
    ASSERT_EQ(read(locked[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y') << "the other process could not take the lock";

    for (int frame = 1; frame <= 5; ++frame) {
        store->SetInt("MagicStones", 120 + frame);
        store->Commit();
    }
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("could not commit"), std::string::npos) << Warnings()[0];
    EXPECT_EQ(store->GetInt("MagicStones"), 125);

    ASSERT_EQ(write(release[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    for (int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);

    store->Commit();
    EXPECT_EQ(FirstText(Connect(_path).get(), "SELECT value FROM prefs WHERE key = 'MagicStones'"), "125");
    store.reset();
    EXPECT_EQ(Warnings().size(), 1u);
}

}  // namespace
}  // namespace ember
