#include "engine/sqlite_prefs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>

#include "engine/log.hpp"

namespace ember {
namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, PrefValue, std::less<>>;

class SqlitePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "emberpath-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        _path = _dir / "saves" / "prefs.db";
        _log.SetEcho(false);
        SetCurrentLog(&_log);
    }
    void TearDown() override {
        SetCurrentLog(nullptr);
        std::error_code ec;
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

std::string FirstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text = "<no row>";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return text;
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
    EXPECT_EQ(frame.front(), "BEGIN");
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
        std::vector<std::string> pending;
        store->AddCommitWriter([&](sqlite3* db) {
            ++runs;
            EXPECT_FALSE(sqlite3_get_autocommit(db)) << "writer ran outside the transaction";
            for (const std::string& name : pending)
                sqlite3_exec(db, ("INSERT INTO outbox VALUES('" + name + "')").c_str(), nullptr,
                             nullptr, nullptr);
            pending.clear();
        });

        store->Commit();
        EXPECT_EQ(runs, 0) << "nothing dirty, nothing to run";

        pending.push_back("run_started");
        store->MarkDirty();  // no pref changed this frame
        auto frame = StatementsRunBy(store->Database(), [&] { store->Commit(); });
        EXPECT_EQ(runs, 1);
        ASSERT_GE(frame.size(), 3u);
        EXPECT_EQ(frame.front(), "BEGIN");
        EXPECT_EQ(frame.back(), "COMMIT");

        store->Commit();
        EXPECT_EQ(runs, 1) << "MarkDirty lasts one commit";
    }
    auto store = SqlitePrefs::Open(_path);
    EXPECT_EQ(FirstText(store->Database(), "SELECT group_concat(name) FROM outbox"), "run_started");
}

// Fifty frames of a run, each ending in a commit as the World's frame does.
void PlayFrames(Prefs& prefs) {
    for (int frame = 1; frame <= 50; ++frame) {
        prefs.SetInt("frame", frame);
        prefs.SetInt("metres." + std::to_string(frame % 7), frame);
        prefs.SetString("last", "frame " + std::to_string(frame));
        prefs.Commit();
    }
}

// A commit is durable once Commit returns: a child process plays committed frames, writes one
// more frame without committing, and is killed on the spot.
TEST_F(SqlitePrefsTest, CommittedFramesSurviveSigkill) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = SqlitePrefs::Open(_path);
        PlayFrames(*store);
        store->SetInt("frame", 51);
        store->SetInt("uncommitted", 1);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // The frames exist only in the WAL, so the reopen below really recovers it.
    EXPECT_TRUE(fs::exists(_path.string() + "-wal"));

    MemoryPrefs expected;
    PlayFrames(expected);
    auto store = SqlitePrefs::Open(_path);
    EXPECT_EQ(store->Entries(), expected.Entries());
    EXPECT_EQ(FirstText(store->Database(), "PRAGMA integrity_check"), "ok");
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

void Exec(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

const DamagedCase kDamaged[] = {
    {"random bytes, with a stale WAL beside it",
     [](const fs::path& path) {
         WriteBytes(path, RandomBytes(8192, 1));
         WriteBytes(path.string() + "-wal", RandomBytes(4096, 2));
     },
     "is not a database"},
    {"a real store cut in half",
     [](const fs::path& path) {
         MakeStore(path);
         fs::resize_file(path, fs::file_size(path) / 2);
     },
     "corrupt"},
    {"a store of a later schema_version",
     [](const fs::path& path) {
         MakeStore(path);
         Exec(path, "UPDATE meta SET value = 2 WHERE key = 'schema_version'");
     },
     "unknown schema_version 2"},
    {"another program's database",
     [](const fs::path& path) { Exec(path, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
     "has no schema_version"},
    {"a folder where the file should be", [](const fs::path& path) { fs::create_directory(path); },
     "cannot be opened"},
};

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

TEST_F(SqlitePrefsTest, AStoreThatCannotBeCreatedRunsInMemory) {
    WriteBytes(_dir / "blocker", "a file where a folder should be");
    auto store = SqlitePrefs::Open(_dir / "blocker" / "prefs.db");
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("in memory"), std::string::npos) << Warnings()[0];
    ASSERT_NE(store->Database(), nullptr);
    EXPECT_TRUE(store->File().empty());

    int writerRuns = 0;
    store->AddCommitWriter([&](sqlite3*) { ++writerRuns; });
    store->SetInt("coins", 3);
    store->Commit();
    EXPECT_EQ(store->GetInt("coins"), 3);
    EXPECT_EQ(writerRuns, 1);
    EXPECT_EQ(Warnings().size(), 1u);
}

}  // namespace
}  // namespace ember
