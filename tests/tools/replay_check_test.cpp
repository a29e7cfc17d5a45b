/*
 * Checks the digests and checkpoints that let a replayed run be compared with a recorded one. The
 * folder tests build a small data tree on disk, copy it, change one thing in the copy and compare
 * the two digests. The stream test compares digests with one fed the same text directly, and the
 * checkpoint test moves a world's frame count by hand to see when a check falls due and what it
 * holds. The last test asks which driver commands have answers that can be compared again.
 */
#include "tools/replay/replay_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace emberpath::tools {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class DataDigestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the path, so tests running at the same time don't delete
        // each other's files.
        _dir = fs::temp_directory_path() /
               ("replay_check_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(_dir);
        Write(_dir / "a" / "game.json", "{\"speed\":3}");
        Write(_dir / "a" / "stages.json", "[1,2]");
        Write(_dir / "a" / "more" / "shop.json", "{}");
    }
    void TearDown() override { fs::remove_all(_dir); }
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // A copy of folder a with one change made to it.
    fs::path Changed(const std::string& name, const std::function<void(const fs::path&)>& change) {
        // The name becomes the copy's folder, so it must be new within a test: copying onto
        // existing files without an overwrite option throws.
        const fs::path copy = _dir / name;
        fs::copy(_dir / "a", copy, fs::copy_options::recursive);
        change(copy);
        return copy;
    }
    fs::path _dir;
};

TEST_F(DataDigestTest, TheSameFilesAnywhereDigestAlikeAndEveryChangeToANameOrAByteShows) {
    const std::string digest = DataDigest(_dir / "a");
    EXPECT_THAT(digest, ::testing::MatchesRegex("[0-9a-f]{16}"));
    // The copy lies under another folder name, so equality here shows that the root's own path
    // stays out of the digest.
    EXPECT_EQ(DataDigest(Changed("copy", [](const fs::path&) {})), digest);
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> changes = {
        {"a byte", [](const fs::path& d) { Write(d / "game.json", "{\"speed\":4}"); }},
        {"a byte in a subfolder", [](const fs::path& d) { Write(d / "more" / "shop.json", "{ }"); }},
        {"a file renamed", [](const fs::path& d) { fs::rename(d / "stages.json", d / "stage.json"); }},
        {"a file added", [](const fs::path& d) { Write(d / "README.md", ""); }},
        {"a file removed", [](const fs::path& d) { fs::remove(d / "stages.json"); }},
        // The same bytes split otherwise between name and contents.
        {"bytes moved between files", [](const fs::path& d) {
             // game.json gains the five bytes that stages.json loses. The names and the total size
             // stay the same, so only where one file ends and the next begins can tell.
             Write(d / "game.json", "{\"speed\":3}[1,2]");
             Write(d / "stages.json", "");
         }},
    };
    for (const auto& [name, change] : changes) EXPECT_NE(DataDigest(Changed(name, change)), digest) << name;
    try {
        DataDigest(_dir / "missing");
        ADD_FAILURE() << "a missing folder was digested";
    } catch (const ReplayError& error) {
        EXPECT_THAT(error.what(), HasSubstr("the data folder " + (_dir / "missing").string() + " cannot be read"));
    }
}

TEST(DigestingStream, PrintsWhatItIsGivenAndDigestsTheSameBytes) {
    std::ostringstream shown;
    Digest printed;
    DigestingStream out(shown, printed);
    out << "t=" << 12 << "s scene=Game" << std::endl << 'x' << 2.5 << "\n";
    EXPECT_EQ(shown.str(), "t=12s scene=Game\nx2.5\n");
    Digest expected;
    expected.Add(shown.str());
    EXPECT_EQ(printed.Hex(), expected.Hex());

    Digest alone;
    DigestingStream nowhere(alone);
    // The same bytes arrive in other pieces than above, so the digest may not depend on how the
    // output was cut into writes.
    nowhere << "t=12s scene=Game" << std::endl << "x2.5\n";
    EXPECT_EQ(alone.Hex(), expected.Hex());
    // Guards the equalities above: they would mean nothing if adding text left a digest as it
    // began.
    EXPECT_NE(Digest().Hex(), expected.Hex());
}

TEST(Checkpoints, ACheckIsDueEverySecondOfPlayAndHoldsWhatWasPrintedSinceThePreviousOne) {
    ember::World world;
    world.SetPrefs(std::make_unique<ember::MemoryPrefs>());
    Checkpoints checks;
    EXPECT_FALSE(checks.Due(world));
    world.time.frameCount = 59;
    EXPECT_FALSE(checks.Due(world));
    // Sixty frames make one second of play: frames 0 and 59 are too early, 60 is due.
    world.time.frameCount = 60;
    ASSERT_TRUE(checks.Due(world));

    checks.printed().Add("t=1s scene=Menu\n");
    const nlohmann::json first = checks.Take(world);
    // Taking the check settles frame 60, so asking again on the same frame gives no second one.
    EXPECT_FALSE(checks.Due(world));
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(first["scene"], "");  // no scene was loaded
    Digest line;
    line.Add("t=1s scene=Menu\n");
    EXPECT_EQ(first["lines"], line.Hex());

    // Nothing printed since, the same keys: the same check but for what was printed.
    world.time.frameCount = 120;
    const nlohmann::json second = checks.Take(world);
    // Take also empties the printed digest; otherwise the first line would count again in this
    // check.
    EXPECT_EQ(second["lines"], Digest().Hex());
    EXPECT_EQ(second["prefs"], first["prefs"]);

    // A stored 5 is not a stored "5".
    world.prefs().SetInt("MagicStones", 5);
    // Calling CheckOf with a fresh digest leaves the stored prefs as the only thing that differs
    // between the two results.
    const nlohmann::json number = CheckOf(Digest(), world);
    world.prefs().SetString("MagicStones", "5");
    const nlohmann::json text = CheckOf(Digest(), world);
    EXPECT_NE(number["prefs"], first["prefs"]);
    EXPECT_NE(number["prefs"], text["prefs"]);
}

TEST(AnswerReplays, LeavesOutOnlyTheAnswersAReplayCannotGiveAgain) {
    for (const char* cmd : {"log", "analytics", "screenshot"})
        EXPECT_FALSE(AnswerReplays({{"cmd", cmd}})) << cmd;
    for (const char* cmd : {"advance", "tap", "prefs.get", "events", "tree", "quit"})
        EXPECT_TRUE(AnswerReplays({{"cmd", cmd}})) << cmd;
    EXPECT_TRUE(AnswerReplays(nlohmann::json::object()));  // a refusal replays as it was
}

}  // namespace
}  // namespace emberpath::tools
