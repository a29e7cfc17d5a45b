/*
 * Plays random but seeded sessions of the game through RunMonkey and checks both of its outcomes.
 * A session that breaks nothing must play all its commands, reach the main places and leave no
 * replay. The other tests plant a fault from the afterCommand hook and expect the session to stop
 * at that very command. They then read the replay it left and play it with the real program, which
 * must diverge at a check after the fault. Subscriptions sit on a bus shared by the whole process,
 * so each test has to leave it empty.
 */
#include "tools/monkey/monkey.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "tests/support/shell.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/replay/replay_file.hpp"

namespace emberpath {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Sets up the options both kinds of test start from: the repository's own data and a replay file
// in the test's folder. The tests add the number of commands.
class MonkeyPlay : public ::testing::Test {
protected:
    MonkeyPlay() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test->name();
        // The name of a test with a parameter has a slash in it, which would be read as a folder:
        // "StopTheRunAtThatCommandWithAReplay/StonesLowered" gets a dash instead.
        std::replace(name.begin(), name.end(), '/', '-');
        // A folder of its own: builds testing at once run the same test names.
        folder = ember::testing::MakeTempFolder("monkey-" + name);
        options.dataDir = EMBERPATH_SOURCE_DIR "/data";
        options.replayFile = folder / "replay.jsonl";
    }
    ~MonkeyPlay() override {
        // The bus outlives the test, so a subscription left here would reach the next one in the
        // process.
        EXPECT_TRUE(EventManager::OccupiedSlots().empty()) << "subscriptions left on the bus";
        fs::remove_all(folder);
    }

    fs::path folder;
    tools::MonkeyOptions options;
};

TEST_F(MonkeyPlay, ABoundedSessionThroughMenuAndRunsBreaksNothing) {
    // The length and the seed go together: the places looked for below are those this session
    // comes through.
    options.commands = 1500;
    options.seed = 7;
    const tools::MonkeyResult result = tools::RunMonkey(options);
    EXPECT_FALSE(result.breach) << tools::BreachReport(result);
    EXPECT_EQ(result.commands, 1500u);
    EXPECT_FALSE(fs::exists(options.replayFile)) << "a session that broke nothing keeps no replay";
    // It got into the menu's panels and into runs, fights and the merchant's shop.
    for (const char* place : {"Menu: main", "Menu: GlobalUpgradesPanel", "Game: running",
                              "Game: fight", "Game: PausePanel"})
        EXPECT_GT(result.places.count(place), 0u) << place;
    EXPECT_GT(result.moments.count("shop"), 0u);
}

// A class that subscribes and forgets to unsubscribe, as a faulty component would.
class Forgetful : public ember::Component {
    EMBER_COMPONENT(Forgetful)
public:
    // Empty because being subscribed is the fault; nothing needs to be heard.
    void Hear() {}

protected:
    // No OnDisable or OnDestroy undoes this, so the subscription stays when the object is
    // destroyed.
    void OnEnable() override { EventManager::OnMobDeployed.Subscribe(this, &Forgetful::Hear); }
};

// Faults planted behind the monkey's back, as a fault of the game would cause them: each is
// caught at the command it comes with and left as a replay the report names.
struct PlantedFault {
    // Becomes part of the test's name, where gtest allows just letters, digits and underscores.
    const char* name;
    // Called after each command until it logs "planted", so it may wait for the moment it needs.
    std::function<void(ember::World&, std::uint64_t)> plant;
    const char* expected;  // in the breach message
};

// gtest finds this by its name and prints the fault with it; otherwise it would show the struct's
// raw bytes.
void PrintTo(const PlantedFault& fault, std::ostream* out) { *out << fault.name; }

class PlantedFaults : public MonkeyPlay, public ::testing::WithParamInterface<PlantedFault> {};

TEST_P(PlantedFaults, StopTheRunAtThatCommandWithAReplay) {
    // An upper limit; the fault has to come and be caught before it.
    options.commands = 400;
    std::optional<std::uint64_t> plantedAt;
    std::size_t plantedAfterLine = 0;  // the replay's lines written before the fault came
    options.afterCommand = [&](ember::World& world, std::uint64_t command) {
        // Planting comes before the look at the log, so a fault is noticed in the call that plants
        // it. After that plant is not called again.
        if (!plantedAt) GetParam().plant(world, command);
        if (!plantedAt && world.log.Contains("planted")) {
            // Commands count from 0, so a fault planted after command 10 makes 11 commands played.
            // The result must give the same 11, which means that the check after this command
            // caught it.
            plantedAt = command + 1;
            std::ifstream written(options.replayFile);
            plantedAfterLine = std::count(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>(), '\n');
        }
    };
    const tools::MonkeyResult result = tools::RunMonkey(options);
    // Has to come before the first ASSERT, which would leave the test and let the fixture find the
    // subscription still there.
    EventManager::OnMobDeployed.Clear();  // what the forgetful subscriber left
    ASSERT_TRUE(result.breach);
    EXPECT_THAT(*result.breach, HasSubstr(GetParam().expected));
    ASSERT_TRUE(plantedAt);
    EXPECT_EQ(result.commands, *plantedAt);

    const std::string report = tools::BreachReport(result);
    EXPECT_THAT(report, HasSubstr("invariant broken: "));
    EXPECT_THAT(report, HasSubstr("replay it: emberpath --replay " +
                                  fs::absolute(options.replayFile).string()));

    const tools::Replay replay = tools::ReadReplayFile(options.replayFile);
    EXPECT_EQ(replay.header.mode, "driver");
    EXPECT_EQ(replay.header.seed, options.seed);
    EXPECT_EQ(replay.header.dataDir, options.dataDir.string());
    ASSERT_FALSE(replay.entries.empty());
    EXPECT_EQ(replay.entries.back().kind, "end");
    std::uint64_t frame = 0;
    std::size_t checksBeforeFault = 0;
    // Stops short of the last entry, the "end" checked above. Frames may repeat but never go back.
    for (std::size_t i = 0; i + 1 < replay.entries.size(); ++i) {
        const tools::ReplayEntry& entry = replay.entries[i];
        EXPECT_THAT(entry.kind, ::testing::AnyOf("driver", "check"));
        EXPECT_GE(entry.frame, frame);
        frame = entry.frame;
        checksBeforeFault += entry.kind == "check" && i + 2 <= plantedAfterLine;
    }
    EXPECT_EQ(replay.entries.back().frame, frame);
    EXPECT_GT(checksBeforeFault, 0u);

    // The line the report gives plays it: one answer for every request, on the recorded frames,
    // with every check met up to the fault. The fault came from no request, so the replay cannot
    // give it again: it stops at the first check after it.
    const fs::path errors = folder / "replay.err";
    const testing::ShellRun played =
        testing::RunShell(std::string(EMBERPATH_BINARY) + " --replay " +
                          options.replayFile.string() + " 2>" + errors.string());
    // The status expected of a replay that diverged.
    EXPECT_EQ(played.status, 4);
    std::ifstream said(errors);
    const std::string warnings((std::istreambuf_iterator<char>(said)),
                               std::istreambuf_iterator<char>());
    std::smatch diverged;
    // regex_match takes the whole text, so this one line must be all the program wrote to standard
    // error.
    ASSERT_TRUE(std::regex_match(warnings, diverged, std::regex("replay diverged at line (\\d+): [^\n]+\n")))
        << warnings;
    const std::size_t line = std::stoul(diverged[1]);
    EXPECT_GT(line, plantedAfterLine);
    ASSERT_EQ(replay.entries[line - 2].kind, "check");
    std::size_t answered = 0;
    // Counts the requests on the lines before the one that diverged; the program must have printed
    // one line for each.
    for (std::size_t i = 0; i + 2 < line; ++i) answered += replay.entries[i].kind == "driver";
    EXPECT_EQ(played.Lines().size(), answered);
}

INSTANTIATE_TEST_SUITE_P(
    Monkey, PlantedFaults,
    ::testing::Values(PlantedFault{"StonesLowered",
                                   [](ember::World& world, std::uint64_t command) {
                                       // Once is enough: 3000 - 37 = 2963, the numbers the breach
                                       // message must give.
                                       if (command == 10) {
                                           world.prefs().SetInt(
                                               "MagicStones",
                                               world.prefs().GetInt("MagicStones", 0) - 37);
                                           world.log.Info("planted");
                                       }
                                   },
                                   "MagicStones fell from 3000 to 2963, by 37, with no purchase"},
                      PlantedFault{"HeroOverHealed",
                                   [](ember::World&, std::uint64_t) {
                                       // There is no hero until a run has begun, so this tries
                                       // again after each command until there is one.
                                       if (PlayerBehavior* hero = PlayerBehavior::instance.Get()) {
                                           hero->_currentHealth = hero->MaxHealth + 1;
                                           ember::log::Info("planted");
                                       }
                                   },
                                   "hero's health"},
                      PlantedFault{
                          "SubscriptionLeftBehind",
                          [](ember::World& world, std::uint64_t command) {
                              // Static, because the function is called anew after each command and
                              // has to remember the object between calls.
                              static ember::Ref<ember::GameObject> leaky;
                              if (command == 5) {
                                  ember::GameObject& object = world.CreateObject("Leaky");
                                  object.AddComponent<Forgetful>();
                                  // The object is not freed at once, so the reference taken next
                                  // still finds it. It turns empty when a later sweep frees the
                                  // object, and only then is the fault there to be caught.
                                  world.Destroy(object);
                                  leaky = object;
                              } else if (command > 5 && !leaky) {
                                  world.log.Info("planted");  // the sweep of a later frame freed it
                              }
                          },
                          "event subscriptions of destroyed objects: {\"OnMobDeployed\":1}"}),
    [](const ::testing::TestParamInfo<PlantedFault>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace emberpath
