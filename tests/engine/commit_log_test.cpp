#include "engine/commit_log.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/services/outbox.hpp"
#include "engine/sqlite_prefs.hpp"
#include "tests/support/store_files.hpp"
#include "tests/support/temp_folder.hpp"

namespace ember {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<json> Lines(const fs::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// The store's frames as the log tells them: what each commit writes, then whether it held. A
// reader of a rollback-journal store keeps one COMMIT from holding, and the keys of that frame
// come again in the next.
TEST(CommitLog, TellsEachCommitsWritesAndThenWhetherItHeld) {
    const fs::path dir = testing::MakeTempFolder("commit-log");
    Log log;
    log.SetEcho(false);
    SetCurrentLog(&log);
    {
        auto store = SqlitePrefs::Open(dir / "prefs.db");
        store->SetCommitObserver(std::make_shared<CommitLog>(dir / "commits.jsonl"));
        auto outbox = MakeOutbox(*store);
        OutboxAttribution kavrin("kavrin", outbox, [] { return LocalDateTime{2024, 3, 1, 8, 0, 0}; });

        store->SetInt("coins", 5);
        store->SetString("hero", "\xC3\x86rin");
        kavrin.SendEvent("stage_level_3", {});
        store->Commit();
        store->Commit();  // nothing changed: nothing to tell

        testing::Exec(store->Database(), "PRAGMA journal_mode=DELETE");
        testing::Connection reader = testing::Connect(dir / "prefs.db");
        testing::Exec(reader.get(), "BEGIN; SELECT count(*) FROM prefs;");
        store->SetInt("coins", 6);
        store->Commit();
        testing::Exec(reader.get(), "ROLLBACK");
        store->SetInt("metres", 1);
        store->Commit();

        const std::string id = outbox->Events().at(0).id;
        EXPECT_EQ(Lines(dir / "commits.jsonl"),
                  (std::vector<json>{
                      json::parse(R"({"pending":1,"prefs":[["coins",5],["hero","\u00c6rin"]],"rows":[["outbox",")" +
                                  id + R"("]]})"),
                      json::parse(R"({"committed":1})"),
                      json::parse(R"({"pending":2,"prefs":[["coins",6]],"rows":[]})"),
                      json::parse(R"({"failed":2})"),
                      json::parse(R"({"pending":3,"prefs":[["coins",6],["metres",1]],"rows":[]})"),
                      json::parse(R"({"committed":3})"),
                  }));
    }
    SetCurrentLog(nullptr);
    fs::remove_all(dir);
}

// A store that cannot be made where it was asked for plays on in memory: its commits hold there
// only, and the log, which tells what survives the process, tells none of them.
TEST(CommitLog, AStorePlayingOnInMemoryTellsNoCommit) {
    const fs::path dir = testing::MakeTempFolder("commit-log-memory");
    std::ofstream(dir / "not-a-folder") << "a file where the store's folder should be";
    Log log;
    log.SetEcho(false);
    SetCurrentLog(&log);
    {
        auto store = SqlitePrefs::Open(dir / "not-a-folder" / "prefs.db");
        ASSERT_TRUE(store->File().empty());
        store->SetCommitObserver(std::make_shared<CommitLog>(dir / "commits.jsonl"));
        auto outbox = MakeOutbox(*store);
        OutboxAttribution kavrin("kavrin", outbox, [] { return LocalDateTime{2024, 3, 1, 8, 0, 0}; });
        store->SetInt("coins", 5);
        kavrin.SendEvent("stage_level_3", {});
        store->Commit();
        EXPECT_EQ(store->GetInt("coins"), 5);
        EXPECT_EQ(outbox->Events().size(), 1u);
    }
    EXPECT_EQ(Lines(dir / "commits.jsonl"), std::vector<json>{});
    SetCurrentLog(nullptr);
    fs::remove_all(dir);
}

TEST(CommitLog, AFileThatCannotBeOpenedIsRefusedWithItsReason) {
    try {
        CommitLog("/nonexistent-folder/commits.jsonl");
        ADD_FAILURE() << "opened a log in a folder that does not exist";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot open the commit log /nonexistent-folder/commits.jsonl: No such file or directory");
    }
}

}  // namespace
}  // namespace ember
