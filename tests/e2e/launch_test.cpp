// The program as a player starts it, with a store of progress that is not what it should be.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "engine/log.hpp"
#include "engine/sqlite_prefs.hpp"
#include "tests/support/shell.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

fs::path MakeTempFolder() { return ember::testing::MakeTempFolder("launch"); }

// One second of headless play with the store at `store`; standard error and output together.
emberpath::testing::ShellRun PlayOneSecond(const fs::path& home, const fs::path& store) {
    // Paths stand in single quotes so that the shell keeps one with spaces whole. The program's
    // data home is a folder under `home`, and 2>&1 puts its warnings into the output that the
    // tests search.
    return emberpath::testing::RunShell("XDG_DATA_HOME='" + (home / "data").string() + "' " + EMBERPATH_BINARY +
                                        " --headless --fast --seconds 1 --data '" + EMBERPATH_SOURCE_DIR +
                                        "/data' --prefs '" + store.string() + "' 2>&1 </dev/null");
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

// A store with progress in it, damaged: the game says so, keeps the old file under another name
// and plays on with a fresh store that it saves.
TEST(Launch, ADamagedStoreIsSetAsideAndTheGamePlaysOn) {
    // `said` is the wording that must follow the store's path in the warning for that kind of
    // damage.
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
        const fs::path store = dir / "saves" / "prefs.db";
        {
            ember::Log quiet;
            quiet.SetEcho(false);
            ember::SetCurrentLog(&quiet);
            auto prefs = ember::SqlitePrefs::Open(store);
            // 300 values of 200 characters come to 60,000 characters, so cutting the file in half
            // takes away real content and not just spare room.
            for (int i = 0; i < 300; ++i) prefs->SetString("Record" + std::to_string(i), std::string(200, 'x'));
            prefs->SetInt("MagicStones", 120);
            // The store is let go before the file is damaged, and while `quiet` is still the
            // current log. The log is detached next, because `quiet` ends with this block.
            prefs.reset();
            ember::SetCurrentLog(nullptr);
        }
        damaged.damage(store);

        const emberpath::testing::ShellRun run = PlayOneSecond(dir, store);
        EXPECT_EQ(run.status, 0) << run.output;
        const std::size_t said = run.output.find("[warning] prefs store " + store.string() + " " + damaged.said);
        EXPECT_NE(said, std::string::npos) << run.output;
        // The search starts at the warning, so the words about moving the file must come after it.
        EXPECT_NE(run.output.find("; moved it aside to " + store.string() + ".corrupt-", said), std::string::npos)
            << run.output;
        // The whole name must match: eight digits, a hyphen, six digits, as in
        // prefs.db.corrupt-12345678-123456. A name with anything after that is not counted.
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
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        fs::remove_all(dir);
    }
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

}  // namespace
