// The balance simulator as a designer and a benchmark meet it: shards that cover a batch once and
// merge back into it, setup files refused by field, and files a spreadsheet and a browser can read.
// The same runs whatever the threads: balance_threads_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell.hpp"
#include "tools/balance/campaign.hpp"
#include "tools/balance/report.hpp"
#include "tools/balance/simulator.hpp"

namespace emberpath::balance {
namespace {

namespace fs = std::filesystem;
using testing::RunShell;

// The program in a mode ("run", "sweep", ...), on the shipped data.
std::string Balance(const std::string& mode = "run") {
    // Callers append their options to this text, starting with a space. The data folder's path is
    // joined to the literal before it when the test is compiled.
    return std::string(EMBERPATH_BALANCE_BINARY) + " " + mode + " --data " EMBERPATH_SOURCE_DIR "/data";
}

// Wipes what an earlier run left, so a file found later was written by this test. Each test needs
// a name of its own, or it would delete another's files.
fs::path TempFolder(const std::string& name) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("emberpath-balance-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A file that cannot be opened reads as empty text, which the comparisons in these tests then
// report.
std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so a program started on the next line
// reads the whole text.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(BalanceSimulator, ShardsCoverEveryRunOnce) {
    // The counts include an empty batch and batches smaller than the number of shards, where some
    // shards have nothing to do.
    for (std::uint64_t count : {0u, 1u, 7u, 10u, 1000u})
        for (std::uint64_t n : {1u, 2u, 3u, 8u}) {
            SCOPED_TRACE(std::to_string(count) + " runs in " + std::to_string(n));
            // Where the next shard must start. Starting each one exactly there rules out gaps and
            // overlaps, and the check after the loop sees that the last shard ends at count.
            std::uint64_t next = 0;
            for (std::uint64_t k = 1; k <= n; ++k) {
                const auto [first, size] = ShardRange(count, k, n);
                EXPECT_EQ(first, next);
                // Keeps the split even: 10 runs in 3 shards allow at most 10 / 3 + 1 = 4 in one
                // shard.
                EXPECT_LE(size, count / n + 1);
                next = first + size;
            }
            EXPECT_EQ(next, count);
        }
}

// The program's shards, merged, are the unsplit batch line for line.
TEST(BalanceSimulator, ShardedRunsMergeIntoTheWholeBatch) {
    const fs::path dir = TempFolder("shards");
    // Five runs do not divide evenly by three, so the shards differ in size. Two profiles make the
    // merge put rows of both back in order.
    const std::string common = Balance() + " --runs 5 --minutes 0.5 --threads 2 --quiet --profile fresh,level5";
    ASSERT_EQ(RunShell(common + " --csv " + (dir / "all.csv").string() + " > /dev/null").status, 0);
    for (int k = 1; k <= 3; ++k)
        ASSERT_EQ(RunShell(common + " --shard " + std::to_string(k) + "/3 --csv " +
                           (dir / ("part" + std::to_string(k) + ".csv")).string() + " > /dev/null")
                      .status,
                  0);
    // Out of order on purpose: merge sorts by profile and run.
    const testing::ShellRun merged = RunShell(std::string(EMBERPATH_BALANCE_BINARY) + " merge " +
                                              (dir / "part3.csv").string() + " " + (dir / "part1.csv").string() + " " +
                                              (dir / "part2.csv").string() + " --svg " + (dir / "all.svg").string());
    ASSERT_EQ(merged.status, 0);
    // Merge writes the joined CSV to standard output, which is captured here without standard
    // error, so it can be compared directly with the unsplit file.
    EXPECT_EQ(merged.output, Read(dir / "all.csv"));
    EXPECT_TRUE(fs::exists(dir / "all.svg"));

    // The order of the redirections matters: standard error is first sent to the captured output,
    // and then standard output alone is thrown away. The other way round, both would be lost.
    const testing::ShellRun twice = RunShell(std::string(EMBERPATH_BALANCE_BINARY) + " merge " +
                                             (dir / "part1.csv").string() + " " + (dir / "part1.csv").string() +
                                             " 2>&1 > /dev/null");
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.output.find("is in the files twice"), std::string::npos) << twice.output;
}

TEST(BalanceSimulator, SetupFilesAreRefusedByField) {
    // The flag picks the parser, the profile's or the policy's. Each message is a part that the
    // error must contain, so some rows name just the field and leave the wording free.
    const struct {
        bool profile;
        const char* text;
        const char* message;
    } cases[] = {
        {true, R"({"HealthLvl": 25})", "field 'HealthLvl': expected a whole number from 0 to 20, found 25"},
        {true, R"({"PowerLvl": 20})", "field 'PowerLvl': expected a whole number from 0 to 19, found 20"},
        {true, R"({"PowerRelicEnabling": true})", "field 'PowerRelicEnabling'"},
        {true, R"({"HelthLvl": 3})", "unknown field 'HelthLvl'; did you mean 'HealthLvl'?"},
        {true, R"({"HealthLvl": 3,)", "not valid JSON"},
        {false, R"({"adOutcome": "maybe"})", "field 'adOutcome': expected one of \"earn\" \"close\" \"fail\""},
        {false, R"({"shop": [{"buy": "Damage"}, {"buy": "Luck"}]})", "field 'shop[1].buy'"},
        {false, R"({"shop": [{"buy": "Heatlh", "below": 2}]})", "field 'shop[0].below'"},
        {false, R"({"menuOrder": ["Damage", "Luck"]})", "field 'menuOrder[1]'"},
        {false, R"({"stageAds": "yes"})", "field 'stageAds'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            if (c.profile) ProfileFromText("mine.json", c.text);
            else PolicyFromText("mine.json", c.text);
            // Reached only when the parser did not throw, which means it took a bad file.
            ADD_FAILURE() << "accepted";
        } catch (const SetupError& error) {
            const std::string message = error.what();
            // The error opens with the file's name, so a designer who passes several files knows
            // which one to mend.
            EXPECT_TRUE(message.starts_with("mine.json")) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    // With no "name" in the text, the profile is named after its file, without folder or
    // extension: "dir/mid.json" gives "mid". Levels left out stay 0, so DamageLvl fills just the
    // second of the four stats.
    const Profile good = ProfileFromText("dir/mid.json", R"({"DamageLvl": 8, "PowerRelicEnabling": 1, "PowerLvl": 3})");
    EXPECT_EQ(good.name, "mid");
    EXPECT_EQ(good.stats, (std::array<int, 4>{0, 8, 0, 0}));
    EXPECT_EQ(good.relics[2], 3);
    EXPECT_TRUE(good.found[2]);
    EXPECT_FALSE(good.found[0]);
    // The merchant's heal by its plain name or by the game's own item name.
    for (const char* heal : {"Health", "Heatlh"}) {
        const Policy policy = PolicyFromText("heal.json", std::string(R"({"shop": [{"buy": ")") + heal + R"("}]})");
        // Stops the test before shop[0] is read from an empty list.
        ASSERT_EQ(policy.play.shop.size(), 1u);
        EXPECT_EQ(policy.play.shop[0].type, UpgradeType::Heatlh) << heal;
    }
}

// Through the program: a broken file stops it before any run, naming the file and the field.
TEST(BalanceSimulator, TheProgramRefusesABrokenProfileFile) {
    const fs::path dir = TempFolder("broken");
    Write(dir / "strong.json", R"({"name": "strong", "DamageLvl": "lots"})");
    // The broken file comes second, after the valid "fresh", so this also shows that no profile is
    // played until the whole list has been read.
    const testing::ShellRun ran = RunShell(Balance() + " --profile fresh," + (dir / "strong.json").string() + " 2>&1");
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.output.find((dir / "strong.json").string() + ": field 'DamageLvl': expected a whole number from 0 to 20"),
              std::string::npos)
        << ran.output;
    EXPECT_EQ(ran.output.find("(seed "), std::string::npos) << "no run is played";
    EXPECT_EQ(ran.output.find("usage:"), std::string::npos) << "the error alone, not the whole usage";
    const testing::ShellRun missing = RunShell(Balance() + " --policy nowhere.json 2>&1");
    // Bad input ends the program with status 2, unlike the 1 that merge gives for a run found
    // twice.
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("got 'nowhere.json' (no such file)"), std::string::npos) << missing.output;
}

// Hours of runs are not played into an output that cannot take them.
TEST(BalanceSimulator, AnOutputThatCannotBeWrittenIsRefusedBeforeAnyRun) {
    const fs::path dir = TempFolder("outputs");
    // Two ways an output can fail: its parent folder does not exist, or the path itself is a
    // folder.
    const struct {
        std::string options, message;
    } cases[] = {
        {" --csv " + (dir / "missing" / "runs.csv").string(), "--csv '" + (dir / "missing" / "runs.csv").string() + "' cannot be written"},
        {" --svg " + dir.string(), "--svg '" + dir.string() + "' is a folder"},
    };
    for (const auto& c : cases)
        for (const char* mode : {"run --runs 1", "campaign --campaigns 1"}) {
            SCOPED_TRACE(std::string(mode) + c.options);
            const testing::ShellRun ran = RunShell(Balance(mode) + c.options + " 2>&1");
            EXPECT_EQ(ran.status, 2);
            EXPECT_NE(ran.output.find(c.message), std::string::npos) << ran.output;
            // Progress lines carry each run's seed, so their absence shows that the refusal came
            // first.
            EXPECT_EQ(ran.output.find("(seed"), std::string::npos) << "no run is played";
        }
}

// The opening tags of an SVG text, each closed in order; answers the tags seen, or fails.
std::vector<std::string> CheckedTags(const std::string& svg) {
    std::vector<std::string> open, seen;
    // The groups are the slash of a closing tag, the name, the attributes, and the slash of a
    // self-closing tag. The attributes are matched lazily; a greedy match would swallow the final
    // slash and make the tag look left open.
    const std::regex tag(R"(<(/?)([a-zA-Z]+)([^<>]*?)(/?)>)");
    const std::size_t prolog = svg.find("?>");
    // Starts after the XML declaration, whose "<?" the pattern does not match and which would
    // otherwise count as a stray bracket.
    std::size_t checked = prolog == std::string::npos ? 0 : prolog + 2;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        // The text since the last tag. A bracket in it means an unescaped character or a tag the
        // pattern could not read.
        const std::string between = svg.substr(checked, static_cast<std::size_t>(m.position()) - checked);
        EXPECT_EQ(between.find_first_of("<>"), std::string::npos) << "a stray bracket before " << m.str();
        checked = static_cast<std::size_t>(m.position() + m.length());
        if (m[1] == "/") {
            EXPECT_FALSE(open.empty()) << m.str();
            // EXPECT does not stop the function, and back() on an empty vector is undefined, so a
            // closing tag too many ends the walk here.
            if (open.empty()) return seen;
            EXPECT_EQ(open.back(), m[2].str());
            open.pop_back();
        } else {
            // Name and attributes are kept together without brackets, so <g class="a"> is recorded
            // as: g class="a". Callers compare whole strings, which ties them to the order of the
            // attributes.
            seen.push_back(m[2].str() + m[3].str());
            if (m[4] != "/") open.push_back(m[2]);
        }
    }
    // The message is evaluated only when the check fails, and then open has a last element.
    EXPECT_TRUE(open.empty()) << "unclosed: " << open.back();
    return seen;
}

TEST(BalanceSimulator, CsvAndSvgAreWellFormed) {
    const fs::path dir = TempFolder("files");
    const testing::ShellRun ran = RunShell(Balance() + " --runs 3 --minutes 0.5 --threads 2 --profile fresh,level5 --csv " +
                                           (dir / "runs.csv").string() + " --svg " + (dir / "runs.svg").string());
    ASSERT_EQ(ran.status, 0) << ran.output;

    std::istringstream csv(Read(dir / "runs.csv"));
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header, "profile,policy,run,seed,distance,stage,end,coins,stones,seconds");
    std::vector<std::string> rows;
    for (std::string row; std::getline(csv, row);) rows.push_back(row);
    // Three runs of two profiles make six rows. Runs are numbered from 0 within each profile, so
    // the last row is run 2 of level5.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_TRUE(rows[0].starts_with("fresh,default,0,")) << rows[0];
    EXPECT_TRUE(rows[5].starts_with("level5,default,2,")) << rows[5];
    // The header's ten columns take nine commas, so a comma inside a value would show here.
    for (const std::string& row : rows) EXPECT_EQ(std::count(row.begin(), row.end(), ','), 9) << row;
    // The first stream has been read to its end, so the program's own reader gets a new one.
    std::istringstream again(Read(dir / "runs.csv"));
    EXPECT_EQ(ReadCsv(again, "runs.csv").size(), 6u);

    const std::string svg = Read(dir / "runs.svg");
    EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 40);
    const std::vector<std::string> tags = CheckedTags(svg);
    ASSERT_FALSE(tags.empty());
    EXPECT_TRUE(tags.front().starts_with("svg ")) << tags.front();
    // Each profile is drawn once in both parts of the chart; a count of 0 or 2 fails alike.
    for (const char* series : {R"(g class="series distance" data-series="fresh")",
                               R"(g class="series distance" data-series="level5")",
                               R"(g class="series stages" data-series="fresh")",
                               R"(g class="series stages" data-series="level5")"})
        EXPECT_EQ(std::count(tags.begin(), tags.end(), series), 1) << series;

    // A sweep's chart has its four series.
    const testing::ShellRun sweep = RunShell(Balance("sweep") + " --stat Damage --from 0 --to 2 --runs 1 --minutes 0.3 --quiet --svg " +
                                             (dir / "sweep.svg").string());
    ASSERT_EQ(sweep.status, 0) << sweep.output;
    const std::vector<std::string> sweepTags = CheckedTags(Read(dir / "sweep.svg"));
    for (const char* series : {"p10-p90", "median", "mean", "stage"})
        EXPECT_EQ(std::count(sweepTags.begin(), sweepTags.end(),
                             std::string(R"(g class="series" data-series=")") + series + "\""),
                  1)
            << series;
}

// A text's extent, estimated a little narrower than the charts' own reckoning, must lie in the picture.
void ExpectTextsInside(const std::string& svg) {
    std::smatch size;
    // The raw strings here use the delimiter re because the patterns contain a parenthesis
    // followed by a quote, which would end a plain raw string.
    ASSERT_TRUE(std::regex_search(svg, size, std::regex(R"re(<svg [^>]*width="(\d+)")re")));
    const double width = std::stod(size[1]);
    const std::regex text(R"re(<text x="([-\d.]+)" y="[-\d.]+" text-anchor="(\w+)" font-size="(\d+)"[^>]*>([^<]*)</text>)re");
    int texts = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it, ++texts) {
        const std::smatch& m = *it;
        // Estimates 0.55 of the font size for each character: 20 characters at size 12 come to 132
        // wide.
        const double x = std::stod(m[1]), w = 0.55 * std::stod(m[3]) * static_cast<double>(m[4].length());
        // Finds the left edge from the anchor. A text 132 wide at x = 100 starts at 100 with
        // "start", at 34 with "middle" and at -32 with "end", which fails.
        const double from = m[2] == "start" ? x : m[2] == "end" ? x - w : x - w / 2;
        EXPECT_GE(from, 0.0) << m.str();
        EXPECT_LE(from + w, width) << m.str();
    }
    // Guards against a pattern that no longer fits the chart's markup, which would otherwise check
    // nothing and pass.
    EXPECT_GT(texts, 5);
}

// Long names and values at the axis' end are drawn whole: widening the margin, shrinking a title,
// putting a value's label where there is room.
TEST(BalanceSimulator, ChartLabelsAreNeverCutAtAnEdge) {
    const std::string longName = "a profile of the designer's with a really quite long name";
    std::vector<RunResult> runs;
    for (int i = 0; i < 5; ++i)
        for (const std::string& profile : {std::string("fresh"), longName}) {
            RunResult r;
            r.profile = profile;
            r.policy = "default";
            r.run = static_cast<std::uint64_t>(i);
            // The long-named profile always ends at 9000, pushing its values to the far end of the
            // axis, while fresh spreads from 0 to 400.
            r.distance = profile == longName ? 9000 : 100 * i;
            r.stage = 1 + i;
            r.end = "fell";
            runs.push_back(r);
        }
    ExpectTextsInside(RunsChartSvg(Summarise(runs), "Emberpath balance: " + longName + ", and more words in a title that runs on"));

    const fs::path dir = TempFolder("campaign-chart");
    Write(dir / "p.json", R"({"name": "a policy with a rather long name for a chart label", "shop": [{"buy": "Health"}]})");
    // The same check on a chart written by the program, where a built-in policy stands beside one
    // whose long name comes from a file.
    const testing::ShellRun campaign = RunShell(Balance("campaign") + " --campaigns 2 --max-runs 2 --stages 1,2 --quiet --policy no-ads," +
                                                (dir / "p.json").string() + " --svg " + (dir / "c.svg").string());
    ASSERT_EQ(campaign.status, 0) << campaign.output;
    const std::string chart = Read(dir / "c.svg");
    const std::vector<std::string> tags = CheckedTags(chart);
    for (const char* series : {R"(g class="series stage1" data-series="no-ads")", R"(g class="series stage2" data-series="no-ads")"})
        EXPECT_EQ(std::count(tags.begin(), tags.end(), series), 1) << series;
    ExpectTextsInside(chart);
}

// A career through the menu's own panels: the first run's quest (500 m run) pays stones, which buy
// the cheapest levels on the upgrade screen, first in the screen's order.
TEST(BalanceSimulator, ACampaignSpendsItsStonesInTheMenu) {
    CampaignPlan plan;
    plan.dataDir = EMBERPATH_SOURCE_DIR "/data";
    plan.maxRuns = 2;
    // Stage 2 is within reach of a first run, as checked below. The results in reached follow the
    // order of these targets.
    plan.targets = {2, 99};
    const CampaignResult career = PlayCampaign(plan, 0);
    ASSERT_EQ(career.runs, 2);
    ASSERT_EQ(career.history.size(), 2u);
    // Needs a digit from 1 to 9 after the stat's name, so a level still at 0 does not match.
    for (const char* stat : {"Health", "Damage"})
        EXPECT_TRUE(std::regex_search(career.levels, std::regex(std::string(stat) + " [1-9]"))) << career.levels;
    // The entry may be empty when a stage was not reached, so this has to hold before it is
    // dereferenced.
    ASSERT_TRUE(career.reached[0]);
    EXPECT_EQ(career.reached[0]->first, 1) << "a first run reaches stage 2";
    // Strictly more than the two runs together, so a career's time must also count what passes
    // outside the runs.
    EXPECT_GT(career.seconds, career.history[0].seconds + career.history[1].seconds);
}

}  // namespace
}  // namespace emberpath::balance
