/*
 * Checks the replay file format from both sides: what the writer puts on disk, and what the reader
 * accepts or refuses. A replay is a header line followed by one JSON object a line, with frames
 * that never go down and at most one closing "end" line. The fixture tests write real files and
 * read them back, while the ParseReplay tests pass text straight to the parser. Errors are
 * compared by their text, since the line number and the reason are part of what a user gets.
 */
#include "tools/replay/replay_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace emberpath::tools {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class ReplayFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("replay_file_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed leaves its folder behind, so it is emptied before use and not only
        // in TearDown.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path _dir;
};

TEST_F(ReplayFileTest, WhatIsWrittenReadsBackLineByLine) {
    ReplayHeader header;
    header.mode = "window";
    // The largest 32-bit unsigned value: stored through a signed int it would come back as -1.
    header.seed = 4294967295u;
    // One sixtieth has no exact binary form, so the number must be written with enough digits to
    // read back as the very same value; the comparison below allows no rounding.
    header.frameSeconds = 1.0f / 60.0f;
    header.dataDir = "some data";
    header.clock = "2026-12-24T18:50:00";
    header.settings = {{"adLatencySeconds", 0.5}, {"adFillRate", 1}, {"adCountdownSeconds", 5}};
    // Covers a negative number, bytes beyond ASCII, quotes and a newline. The newline has to be
    // escaped, because a raw one would split the header over two lines and the reader works line
    // by line.
    header.prefs = {{"MagicStones", -12}, {"Name", "\xc3\xa9t\xc3\xa9 \"quoted\"\n"}};
    header.seconds = 600;
    // The fingerprint adds "build" and "dataDigest" to the header, which only a version 2 header
    // may carry.
    header.fingerprint = ReplayFingerprint{"0123456789abcdef", "fedcba9876543210"};
    const fs::path file = _dir / "bug.replay";
    ReplayWriter writer(file, header);
    writer.Add(0, "tap", json::array({540.5, 1200}));
    writer.Add(3, "key", "back");
    // Shares frame 3 with the key above. Equal frames are allowed, and such inputs must read back
    // in the order they were added.
    writer.Add(3, "text", "kavrin_level_up_5");
    writer.Add(90, "window", "pause");
    writer.Add(91, "ad", "close");
    writer.Add(200, "driver", {{"cmd", "advance"}, {"seconds", 2.5}});
    const json check = {{"lines", "00000000000000ff"}, {"scene", "Game"}, {"prefs", "abcdef0123456789"}};
    writer.Add(240, "check", check);

    // Every line is on disk before the writer ends: a crash here keeps them.
    const Replay early = ReadReplayFile(file);
    // Seven inputs and no "end" line: a recording cut short is still a replay that can be read.
    ASSERT_EQ(early.entries.size(), 7u);
    // End adds an entry of its own, frame 250 with the value true, which makes eight below.
    writer.End(250);

    const Replay replay = ReadReplayFile(file);
    EXPECT_EQ(replay.header.mode, "window");
    EXPECT_EQ(replay.header.seed, 4294967295u);
    EXPECT_EQ(replay.header.frameSeconds, 1.0f / 60.0f);
    EXPECT_EQ(replay.header.dataDir, "some data");
    EXPECT_EQ(replay.header.clock, "2026-12-24T18:50:00");
    EXPECT_EQ(replay.header.settings, header.settings);
    EXPECT_EQ(replay.header.prefs, header.prefs);
    EXPECT_EQ(replay.header.seconds, 600.0);
    EXPECT_EQ(replay.header.fingerprint, header.fingerprint);
    // Tuples can be compared as a whole, so a single check covers the number of entries, their
    // order, frames, kinds and values.
    std::vector<std::tuple<std::uint64_t, std::string, json>> entries;
    for (const ReplayEntry& entry : replay.entries) entries.emplace_back(entry.frame, entry.kind, entry.value);
    EXPECT_EQ(entries, (std::vector<std::tuple<std::uint64_t, std::string, json>>{
                           {0, "tap", json::array({540.5, 1200})},
                           {3, "key", "back"},
                           {3, "text", "kavrin_level_up_5"},
                           {90, "window", "pause"},
                           {91, "ad", "close"},
                           {200, "driver", {{"cmd", "advance"}, {"seconds", 2.5}}},
                           {240, "check", check},
                           {250, "end", true},
                       }));

    // The file reads as the contract writes it: frame first, one object a line.
    std::ifstream in(file);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // The order of the keys is checked on the raw text, as parsing would hide it. A plain
    // nlohmann::json object sorts its keys, which would put "build" ahead of "emberpath".
    EXPECT_THAT(first, ::testing::StartsWith(R"({"emberpath":"replay","version":2,"mode":"window","seed":4294967295,)"));
    EXPECT_THAT(first, ::testing::EndsWith(R"(,"build":"0123456789abcdef","dataDigest":"fedcba9876543210"})"));
    EXPECT_EQ(second, R"({"frame":0,"tap":[540.5,1200]})");
}

TEST_F(ReplayFileTest, TheWriterRefusesLinesTheReaderWouldAndKeepsTheFileReadable) {
    const fs::path file = _dir / "careful.replay";
    ReplayWriter writer(file, ReplayHeader{});
    // Sets the last frame to 5, which makes the line for frame 4 below one that goes backwards.
    writer.Add(5, "key", "back");
    // Each line breaks one rule: a kind that doesn't exist, a point with one coordinate, a frame
    // before 5, and a digest of one digit where 16 are needed.
    const std::vector<std::tuple<std::uint64_t, std::string, json, std::string>> refused = {
        {6, "jump", true, "unknown input \"jump\""},
        {6, "tap", json::array({1}), "\"tap\" expects a canvas point [x, y], got [1]"},
        {4, "key", "back", "\"frame\" 4 comes before the previous line's frame 5"},
        {6, "check", {{"lines", "0"}, {"scene", "Game"}, {"prefs", "0000000000000000"}}, "\"check\" expects {\"lines\":DIGEST"},
    };
    for (const auto& [frame, kind, value, message] : refused) {
        try {
            writer.Add(frame, kind, value);
            ADD_FAILURE() << "written: " << kind;
        } catch (const ReplayError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(message));
        }
    }
    writer.End(7);
    // Frame 8 comes after 7 and the input is valid, so the only ground for refusal is that the
    // replay has ended.
    EXPECT_THROW(writer.Add(8, "key", "back"), ReplayError);
    // The key and the end line: had a refused line reached the disk, even in part, the count would
    // differ or the reading would throw.
    EXPECT_EQ(ReadReplayFile(file).entries.size(), 2u);
}

TEST_F(ReplayFileTest, DefaultHeaderReadsBackWithNulls) {
    const fs::path file = _dir / "plain.replay";
    // The unnamed writer is destroyed at the end of this statement, so the file holds the header
    // alone, without an "end" line.
    ReplayWriter(file, ReplayHeader{});
    const Replay replay = ReadReplayFile(file);
    EXPECT_EQ(replay.header.mode, "headless");
    EXPECT_EQ(replay.header.seed, 1u);
    // The optional fields come back empty, not as zero or an empty text, so "not recorded" stays
    // distinct from a recorded value.
    EXPECT_FALSE(replay.header.dataDir);
    EXPECT_FALSE(replay.header.clock);
    EXPECT_FALSE(replay.header.seconds);
    EXPECT_FALSE(replay.header.fingerprint);
    EXPECT_TRUE(replay.entries.empty());
}

TEST_F(ReplayFileTest, FilesThatCannotBeUsedAreNamed) {
    // The inner catch checks the message and throws the error on, so that the outer check still
    // sees its type.
    EXPECT_THROW(
        {
            try {
                ReadReplayFile(_dir / "missing.replay");
            } catch (const ReplayError& error) {
                EXPECT_THAT(error.what(), ::testing::HasSubstr("missing.replay: cannot be read"));
                throw;
            }
        },
        ReplayError);
    // The path is an existing folder, which can't be opened as a file for writing.
    EXPECT_THROW(ReplayWriter(_dir, ReplayHeader{}), ReplayError);
    ReplayHeader unnamed;
    // A fingerprint with an empty build isn't 16 hex digits. The header is checked before the file
    // is opened, so the refusal leaves no file behind, as the exists check shows.
    unnamed.fingerprint = ReplayFingerprint{"", "fedcba9876543210"};
    EXPECT_THROW(ReplayWriter(_dir / "unnamed.replay", unnamed), ReplayError);
    EXPECT_FALSE(fs::exists(_dir / "unnamed.replay"));
    const fs::path broken = _dir / "broken.replay";
    std::ofstream(broken) << R"({"emberpath":"replay","version":1,"mode":"headless","seed":1,"frameSeconds":0.02})"
                          << "\n{\"frame\":1}\n";
    try {
        ReadReplayFile(broken);
        FAIL() << "a broken file was read";
    } catch (const ReplayError& error) {
        // Reading from disk puts the path ahead of the message that the parser gives for the line.
        EXPECT_THAT(error.what(), ::testing::StartsWith(broken.string() + ": line 2: "));
    }
}

const std::string kHeader = R"({"emberpath":"replay","version":1,"mode":"headless","seed":1,"frameSeconds":0.016666668})";

// The field goes after the required ones. When it repeats one of them, such as "seed":-1 after
// "seed":1, the JSON parser keeps the last value, so a single helper serves both for new keys and
// for replacing a value.
std::string HeaderWith(const std::string& field) {
    return R"({"emberpath":"replay","version":1,"mode":"headless","seed":1,"frameSeconds":0.016666668,)" + field + "}";
}

// Unlike HeaderWith, this adds no comma: the fields must bring their own leading one, and an empty
// text gives a header with neither "build" nor "dataDigest".
std::string Version2With(const std::string& fields) {
    return R"({"emberpath":"replay","version":2,"mode":"headless","seed":1,"frameSeconds":0.016666668)" + fields + "}";
}

TEST(ParseReplay, RefusesWhatIsNotAReplayByLine) {
    // Many values sit just past a limit: 4294967296 is one above the largest 32-bit unsigned
    // number, 2147483648 one above the largest signed one, 1e300 fits a double but not a float,
    // and 30 February has the right shape but is no date. Columns count from 1: {"emberpath": has
    // 13 characters, so its error is at column 14. In the last case 20 characters precede the
    // brackets, so column 85 is the 65th of the 100.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "line 1: expected the replay header, got an empty file"},
        {"\n", "line 1: expected a JSON object, got an empty line"},
        {"[1,2]\n", "line 1: expected a JSON object, got [1,2]"},
        {"{\"emberpath\":\n", "line 1: not JSON: column 14: syntax error"},
        {R"({"frame":0,"tap":[1,2]})", "line 1: expected the replay header {\"emberpath\":\"replay\",...}"},
        {R"({"emberpath":"replay","version":3})", "line 1: expected \"version\":1 or 2, got 3"},
        {HeaderWith(R"("build":"0123456789abcdef")"), "line 1: the header has an unknown key \"build\""},
        {Version2With(R"(,"dataDigest":"0123456789abcdef")"), "line 1: \"build\" must be 16 hex digits, got null"},
        {Version2With(R"(,"build":"0123456789ABCDEF","dataDigest":"0123456789abcdef")"),
         "line 1: \"build\" must be 16 hex digits, got \"0123456789ABCDEF\""},
        {Version2With(R"(,"build":"0123456789abcdef","dataDigest":"0123")"),
         "line 1: \"dataDigest\" must be 16 hex digits, got \"0123\""},
        {HeaderWith(R"("colour":"red")"), "line 1: the header has an unknown key \"colour\""},
        {HeaderWith(R"("mode":"tv")"), "line 1: \"mode\" must be \"headless\", \"driver\" or \"window\", got \"tv\""},
        {HeaderWith(R"("seed":-1)"), "line 1: \"seed\" must be a whole number from 0 to 4294967295, got -1"},
        {HeaderWith(R"("seed":4294967296)"), "line 1: \"seed\" must be a whole number"},
        {HeaderWith(R"("seed":1.5)"), "line 1: \"seed\" must be a whole number"},
        {HeaderWith(R"("frameSeconds":0)"), "line 1: \"frameSeconds\" must be a number above 0, got 0"},
        {HeaderWith(R"("frameSeconds":1e300)"), "line 1: \"frameSeconds\" must be a number above 0"},
        {HeaderWith(R"("data":3)"), "line 1: \"data\" must be null or a text, got 3"},
        {HeaderWith(R"("clock":"2026-02-30T00:00:00")"), "line 1: \"clock\" must be null or a local date and time"},
        {HeaderWith(R"("settings":{"adFillRate":2})"), "line 1: \"settings\".\"adFillRate\" must be a number from 0"},
        {HeaderWith(R"("settings":{"volume":2})"), "line 1: \"settings\" has an unknown key \"volume\""},
        {HeaderWith(R"("settings":[])"), "line 1: \"settings\" must be an object, got []"},
        {HeaderWith(R"("prefs":{"Stones":2147483648})"), "line 1: \"prefs\".\"Stones\" must be a whole number (32-bit) or a text, got 2147483648"},
        {HeaderWith(R"("prefs":{"Flag":true})"), "line 1: \"prefs\".\"Flag\" must be a whole number"},
        {HeaderWith(R"("seconds":-5)"), "line 1: \"seconds\" must be null or a number above 0, got -5"},
        {kHeader + "\n\n", "line 2: expected a JSON object, got an empty line"},
        {kHeader + "\n{\"tap\":[1,2]}", "line 2: expected an input {\"frame\":N,\"<kind>\":value}"},
        {kHeader + "\n{\"frame\":-1,\"key\":\"back\"}", "line 2: \"frame\" must be a whole number from 0, got -1"},
        {kHeader + "\n{\"frame\":1}", "line 2: expected \"frame\" and one of"},
        {kHeader + "\n{\"frame\":1,\"key\":\"back\",\"text\":\"a\"}", "line 2: expected \"frame\" and one of"},
        {kHeader + "\n{\"frame\":1,\"jump\":true}", "line 2: unknown input \"jump\", expected one of"},
        {kHeader + "\n{\"frame\":5,\"key\":\"back\"}\n{\"frame\":4,\"key\":\"back\"}",
         "line 3: \"frame\" 4 comes before the previous line's frame 5"},
        {kHeader + "\n{\"frame\":0,\"tap\":[1]}", "line 2: \"tap\" expects a canvas point [x, y], got [1]"},
        {kHeader + "\n{\"frame\":0,\"tap\":[1,\"2\"]}", "line 2: \"tap\" expects a canvas point [x, y]"},
        {kHeader + "\n{\"frame\":0,\"tap\":[1e300,2]}", "line 2: \"tap\" expects a canvas point [x, y]"},
        {kHeader + "\n{\"frame\":0,\"key\":\"space\"}", "line 2: \"key\" expects \"back\" or \"backspace\", got \"space\""},
        {kHeader + "\n{\"frame\":0,\"text\":7}", "line 2: \"text\" expects a text, got 7"},
        {kHeader + "\n{\"frame\":0,\"window\":\"resize\"}", "line 2: \"window\" expects \"pause\" or \"close\""},
        {kHeader + "\n{\"frame\":0,\"ad\":\"open\"}", "line 2: \"ad\" expects \"close\", got \"open\""},
        {kHeader + "\n{\"frame\":0,\"driver\":\"advance\"}", "line 2: \"driver\" expects a request object"},
        {kHeader + "\n{\"frame\":0,\"end\":false}", "line 2: \"end\" expects true, got false"},
        {kHeader + "\n{\"frame\":0,\"check\":{\"lines\":\"0000000000000000\",\"scene\":\"Game\"}}",
         "line 2: \"check\" expects {\"lines\":DIGEST,\"prefs\":DIGEST,\"scene\":NAME}, each DIGEST 16 hex digits"},
        {kHeader + "\n{\"frame\":0,\"check\":{\"lines\":\"0000000000000000\",\"scene\":7,\"prefs\":\"0000000000000000\"}}",
         "line 2: \"check\" expects {\"lines\":DIGEST"},
        {kHeader + "\n{\"frame\":0,\"check\":{\"lines\":\"000000000000000g\",\"scene\":\"Game\",\"prefs\":\"0000000000000000\"}}",
         "line 2: \"check\" expects {\"lines\":DIGEST"},
        {kHeader + "\n{\"frame\":0,\"end\":true}\n{\"frame\":0,\"key\":\"back\"}",
         "line 3: nothing may follow the \"end\" line"},
        {kHeader + "\n{\"frame\":0,\"driver\":" + std::string(100, '[') + "}", "line 2: not JSON: column 85: nested deeper"},
    };
    for (const auto& [text, message] : cases) {
        try {
            // The result is dropped on purpose: a case passes only by throwing, and a text that
            // parses is reported with its contents.
            ParseReplay(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ReplayError& error) {
            // Only the start is compared, so an expected message may stop before a long list of
            // choices or a quoted value.
            EXPECT_THAT(error.what(), ::testing::StartsWith(message)) << "for: " << text;
        }
    }
}

TEST(ParseReplay, AcceptsWindowsLineEndsAndAMissingLastNewline) {
    // The header ends in "\r\n" and the input in nothing at all: the "\r" must not count as part
    // of the line, and the last line must not be lost.
    const Replay replay = ParseReplay(kHeader + "\r\n{\"frame\":2,\"key\":\"back\"}");
    ASSERT_EQ(replay.entries.size(), 1u);
    EXPECT_EQ(replay.entries[0].frame, 2u);
}

}  // namespace
}  // namespace emberpath::tools
