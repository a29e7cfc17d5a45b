// The program as a player starts it, with a store of progress that is not what it should be.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "engine/log.hpp"
#include "engine/sqlite_prefs.hpp"
#include "tests/support/driver_process.hpp"
#include "tests/support/shell.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

fs::path MakeTempFolder() { return ember::testing::MakeTempFolder("launch"); }

// The variables that keep a game started in `home` off this machine's own folders.
std::string HomeIn(const fs::path& home) {
    return "env XDG_DATA_HOME='" + (home / "data").string() + "' XDG_CONFIG_HOME='" + (home / "config").string() + "' ";
}

// Headless play for `seconds` with the store at `store`; standard error and output together.
emberpath::testing::ShellRun Play(const fs::path& home, const fs::path& store, int seconds) {
    return emberpath::testing::RunShell(HomeIn(home) + EMBERPATH_BINARY + " --headless --fast --seconds " +
                                        std::to_string(seconds) + " --data '" + EMBERPATH_SOURCE_DIR + "/data' --prefs '" +
                                        store.string() + "' 2>&1 </dev/null");
}

emberpath::testing::ShellRun PlayOneSecond(const fs::path& home, const fs::path& store) { return Play(home, store, 1); }

// The same on the store at the default place, that of a player who names none.
emberpath::testing::ShellRun PlayOneSecondOnTheDefaultStore(const fs::path& home) {
    return emberpath::testing::RunShell(HomeIn(home) + EMBERPATH_BINARY + " --headless --fast --seconds 1 --data '" +
                                        EMBERPATH_SOURCE_DIR + "/data' 2>&1 </dev/null");
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The store path handed over is itself a folder with a file in it. The run must end with status 2
// and name that folder, and both the folder and its file must still be there afterwards.
TEST(Launch, AFolderGivenForTheProgressIsRefusedAndNothingMoves) {
    const fs::path dir = MakeTempFolder();
    const fs::path saves = dir / "saves";
    fs::create_directories(saves);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // program starts.
    std::ofstream(saves / "prefs.db") << "the player's own";

    const emberpath::testing::ShellRun run = PlayOneSecond(dir, saves);
    const std::string& output = run.output;
    EXPECT_EQ(run.status, 2) << output;
    EXPECT_NE(output.find(saves.string() + " is a folder"), std::string::npos) << output;

    std::size_t entries = 0;
    // PlayOneSecond names `data` under this folder as the program's data home, so it is not
    // counted. That leaves only `saves`; a renamed copy beside it would make the count 2.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != "data") ++entries;
    EXPECT_EQ(entries, 1u) << "something was moved beside the folder";
    std::ifstream kept(saves / "prefs.db");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "the player's own");
    fs::remove_all(dir);
}

// A store with progress in it, damaged, at the default place: the game says so, keeps the old file
// under another name and plays on with a fresh store that it saves. The same file named with
// --prefs is the player's own: it is refused, and left exactly as it is.
TEST(Launch, ADamagedStoreIsSetAsideAndTheGamePlaysOn) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
        const char* said;
    } cases[] = {
        {"cut in half", [](const fs::path& store) { fs::resize_file(store, fs::file_size(store) / 2); }, "is corrupt"},
        {"cut to 0 bytes", [](const fs::path& store) { fs::resize_file(store, 0); },
         "is empty (0 bytes), so none of the progress it held can be read"},
        {"written over with text", [](const fs::path& store) { std::ofstream(store) << "my notes\n"; },
         "is not a database"},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        const fs::path dir = MakeTempFolder();
        const fs::path store = dir / "data" / "emberpath" / "prefs.db";
        {
            ember::Log quiet;
            quiet.SetEcho(false);
            ember::SetCurrentLog(&quiet);
            auto prefs = ember::SqlitePrefs::Open(store);
            for (int i = 0; i < 300; ++i) prefs->SetString("Record" + std::to_string(i), std::string(200, 'x'));
            prefs->SetInt("MagicStones", 120);
            prefs.reset();
            ember::SetCurrentLog(nullptr);
        }
        damaged.damage(store);

        const std::string before = Bytes(store);
        const emberpath::testing::ShellRun named = PlayOneSecond(dir, store);
        if (before.empty()) {
            // Nothing in it to lose: the store is made in its place.
            EXPECT_EQ(named.status, 0) << named.output;
            damaged.damage(store);
        } else {
            EXPECT_EQ(named.status, 2) << named.output;
            EXPECT_NE(named.output.find("emberpath: prefs store " + store.string() + " " + damaged.said),
                      std::string::npos)
                << named.output;
            EXPECT_NE(named.output.find("it is left as it is"), std::string::npos) << named.output;
            EXPECT_TRUE(Bytes(store) == before) << "the named file was changed";
        }
        for (const auto& entry : fs::directory_iterator(store.parent_path()))
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();

        const emberpath::testing::ShellRun run = PlayOneSecondOnTheDefaultStore(dir);
        EXPECT_EQ(run.status, 0) << run.output;
        const std::size_t said = run.output.find("[warning] prefs store " + store.string() + " " + damaged.said);
        EXPECT_NE(said, std::string::npos) << run.output;
        EXPECT_NE(run.output.find("; moved it aside to " + store.string() + ".corrupt-", said), std::string::npos)
            << run.output;
        std::size_t aside = 0;
        for (const auto& entry : fs::directory_iterator(store.parent_path()))
            if (std::regex_match(entry.path().filename().string(), std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
                ++aside;
        EXPECT_EQ(aside, 1u);

        // The fresh store is a whole store of the game, and opens without a word.
        ember::Log log;
        log.SetEcho(false);
        ember::SetCurrentLog(&log);
        auto fresh = ember::SqlitePrefs::Open(store);
        EXPECT_EQ(fresh->File(), store);
        EXPECT_FALSE(fresh->HasKey("MagicStones"));
        fresh.reset();
        ember::SetCurrentLog(nullptr);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        fs::remove_all(dir);
    }
}

// A file named with --prefs that is no store of this game, or a path where none can be made, is
// refused with status 2 before anything is played, and nothing is written beside it.
TEST(Launch, ANamedFileThatIsNoStoreOrCannotBeMadeIsRefused) {
    const fs::path dir = MakeTempFolder();
    const fs::path theirs = dir / "contacts.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(theirs.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES ('Ada')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    const fs::path notes = dir / "notes.txt";
    std::ofstream(notes) << "my notes\n";
    const struct {
        fs::path store;
        std::string said;
    } cases[] = {
        {theirs, "emberpath: prefs store " + theirs.string() + " "},
        {notes / "progress.db", "emberpath: prefs store " + (notes / "progress.db").string() + " cannot be created"},
    };
    // An empty file holds nothing to lose: the store is made in it.
    const fs::path empty = dir / "empty" / "new.db";
    fs::create_directories(empty.parent_path());
    std::ofstream{empty};
    EXPECT_EQ(PlayOneSecond(dir, empty).status, 0);
    EXPECT_GT(fs::file_size(empty), 0u);
    fs::remove_all(empty.parent_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store.string());
        const std::string theirsBefore = Bytes(theirs), notesBefore = Bytes(notes);
        const emberpath::testing::ShellRun run = PlayOneSecond(dir, c.store);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("t=1s"), std::string::npos) << "nothing is played";
        EXPECT_EQ(Bytes(theirs), theirsBefore);
        EXPECT_EQ(Bytes(notes), notesBefore);
    }
    std::set<std::string> beside;
    for (const auto& entry : fs::directory_iterator(dir)) beside.insert(entry.path().filename().string());
    EXPECT_EQ(beside, (std::set<std::string>{"contacts.db", "contacts.db-lock", "notes.txt"}));
    fs::remove_all(dir);
}

// Another program holds the store: the game plays on in memory, says once that progress will
// not be saved, and leaves the store as it was.
TEST(Launch, AStoreAnotherProgramHoldsIsLeftAndTheGamePlaysOn) {
    const fs::path dir = MakeTempFolder();
    const fs::path store = dir / "saves" / "prefs.db";
    {
        ember::Log quiet;
        quiet.SetEcho(false);
        ember::SetCurrentLog(&quiet);
        // The store is a temporary that ends with this statement, so it is gone before the second
        // connection takes its lock.
        ember::SqlitePrefs::Open(store)->SetInt("MagicStones", 120);
        ember::SetCurrentLog(nullptr);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; UPDATE prefs SET value = value", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);

    const emberpath::testing::ShellRun run = PlayOneSecond(dir, store);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string warning = "[warning] prefs store " + store.string() + " is in use by another process";
    const std::size_t said = run.output.find(warning);
    EXPECT_NE(said, std::string::npos) << run.output;
    // Starting one character past the first match finds only a second warning.
    EXPECT_EQ(run.output.find(warning, said + 1), std::string::npos) << "warned twice: " << run.output;
    EXPECT_NE(run.output.find("progress will not be saved this time", said), std::string::npos) << run.output;
    // The lock must go before the store is opened again below, or that open would meet it too.
    sqlite3_close(holder);

    ember::Log log;
    log.SetEcho(false);
    ember::SetCurrentLog(&log);
    EXPECT_EQ(ember::SqlitePrefs::Open(store)->GetInt("MagicStones"), 120);
    ember::SetCurrentLog(nullptr);
    EXPECT_TRUE(log.Lines().empty());
    fs::remove_all(dir);
}

// A game under the driver on `store`, ten seconds into its first run.
std::unique_ptr<emberpath::testing::DriverProcess> GameInARun(const fs::path& home, const fs::path& store) {
    auto game = std::make_unique<emberpath::testing::DriverProcess>(
        HomeIn(home) + EMBERPATH_BINARY + " --driver --prefs '" + store.string() + "' --data '" + EMBERPATH_SOURCE_DIR +
        "/data'");
    for (const char* request : {R"({"cmd":"advance","seconds":2.5})", R"({"cmd":"tap","path":"Menu/Canvas/PlayButton"})",
                                R"({"cmd":"advance","seconds":10})"})
        EXPECT_EQ(game->Ask(request)["ok"], true) << request;
    return game;
}

// Every key of the store's file and its value, read as another program reads it.
nlohmann::json Stored(const fs::path& store) {
    nlohmann::json prefs = nlohmann::json::object();
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr) == SQLITE_OK)
        while (sqlite3_step(select) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            if (sqlite3_column_type(select, 1) == SQLITE_INTEGER)
                prefs[key] = sqlite3_column_int(select, 1);
            else
                prefs[key] = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return prefs;
}

// Two games on one store. The second finds it held: one warning, the progress the first saved
// loaded, its own runs (and records) played in memory, nothing written. The first's progress is
// the store's, before, while and after the second plays.
TEST(Launch, ASecondGameOnAStoreLoadsItsProgressAndLeavesItToTheFirst) {
    const fs::path dir = MakeTempFolder();
    const fs::path store = dir / "saves" / "prefs.db";
    const auto first = GameInARun(dir, store);
    const nlohmann::json before = first->Ask(R"({"cmd":"prefs.keys"})")["prefs"];
    ASSERT_GT(before.value("Racer", 0), 0) << "the first game ran no metres: " << before;
    ASSERT_EQ(Stored(store), before);

    // Five minutes: a whole run of a new player, ended by a fall with a record, and the next begun.
    const emberpath::testing::ShellRun second = Play(dir, store, 300);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("falls at"), std::string::npos) << second.output;
    const std::string warning = "[warning] prefs store " + store.string() +
                                " is in use by another process (another copy of the game is playing on it)";
    const std::size_t said = second.output.find(warning);
    ASSERT_NE(said, std::string::npos) << second.output;
    EXPECT_EQ(second.output.find(warning, said + 1), std::string::npos) << "warned twice: " << second.output;
    const std::string loaded = "its " + std::to_string(before.size()) + " entries are loaded";
    EXPECT_NE(second.output.find(loaded, said), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("progress will not be saved this time", said), std::string::npos) << second.output;
    EXPECT_EQ(Stored(store), before) << "the second game wrote to the store";

    ASSERT_EQ(first->Ask(R"({"cmd":"advance","seconds":10})")["ok"], true);
    const nlohmann::json after = first->Ask(R"({"cmd":"prefs.keys"})")["prefs"];
    EXPECT_GT(after.value("Racer", 0), before.value("Racer", 0));
    const int status = first->Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(Stored(store), after);
    fs::remove_all(dir);
}

// A game killed on its store takes its lock with it: the next game saves without a word.
TEST(Launch, AGameKilledOnItsStoreLeavesNoLockBehind) {
    const fs::path dir = MakeTempFolder();
    const fs::path store = dir / "saves" / "prefs.db";
    const auto killed = GameInARun(dir, store);
    const int ran = killed->Ask(R"({"cmd":"prefs.get","key":"Racer"})")["value"];
    const int status = killed->Kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_TRUE(fs::exists(store.string() + "-lock"));

    const emberpath::testing::ShellRun next = Play(dir, store, 30);
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(next.output.find("[warning] prefs store"), std::string::npos) << next.output;
    EXPECT_GT(Stored(store).value("Racer", 0), ran) << "the next game's metres were not saved";
    fs::remove_all(dir);
}

}  // namespace
