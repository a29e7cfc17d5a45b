// Broken data files, as someone editing data/ by hand breaks them: the game must refuse to start,
// and each message must say which file, where in it, and what was wrong.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scenes/bootstrap.hpp"
#include "scenes/data.hpp"
#include "scenes/game_data.hpp"
#include "tests/support/launch.hpp"
#include "tests/support/shell.hpp"

namespace emberpath {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A copy of the shipped data/ in a folder of its own, to break one file of; it plays with the
// game's own pictures and sounds.
class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) /
               ("emberpath-data-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        dir = root / "data";
        fs::remove_all(root);
        fs::create_directories(dir);
        for (const fs::directory_entry& entry : fs::directory_iterator(EMBERPATH_SOURCE_DIR "/data"))
            if (entry.path().extension() == ".json") fs::copy_file(entry.path(), dir / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(root); }

    // What starting the game with this folder says; empty when it starts.
    std::string StartError(const fs::path& folder, const fs::path& assets = {}) {
        scenes::LaunchOptions options = testing::TestLaunch();
        options.dataDir = folder;
        options.assetsDir = assets;
        try {
            scenes::CreateGameWorld(options);
        } catch (const scenes::DataError& error) {
            return error.what();
        }
        return "";
    }

    fs::path root, dir;
};

// One way of breaking a file, given its path.
using Mutation = std::function<void(const fs::path&)>;

std::string ReadText(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// The file's whole text becomes `text`.
Mutation Write(std::string text) {
    return [text](const fs::path& file) { std::ofstream(file) << text; };
}

Mutation Remove() {
    return [](const fs::path& file) { fs::remove(file); };
}

// Replaces the one place where `from` stands in the text, keeping the rest as it was written.
Mutation Replace(std::string from, std::string to) {
    return [from, to](const fs::path& file) {
        std::string content = ReadText(file);
        const auto at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
        ASSERT_EQ(content.find(from, at + 1), std::string::npos) << from << " is in " << file << " twice";
        std::ofstream(file) << content.replace(at, from.size(), to);
    };
}

// Edits the file as JSON; `pointer` is a JSON pointer ("/mobs/0/health").
Mutation EditJson(std::function<void(Json&)> edit) {
    return [edit](const fs::path& file) {
        Json json = Json::parse(ReadText(file));
        edit(json);
        std::ofstream(file) << json.dump(2);
    };
}

Mutation Set(std::string pointer, Json value) {
    return EditJson([pointer, value](Json& json) { json[Json::json_pointer(pointer)] = value; });
}

Mutation Erase(std::string pointer) {
    return EditJson([pointer](Json& json) {
        const Json::json_pointer at(pointer);
        json.at(at.parent_pointer()).erase(at.back());
    });
}

// The list at `pointer` cut to `size` entries, or grown to it with copies of its last entry.
Mutation Resize(std::string pointer, std::size_t size) {
    return EditJson([pointer, size](Json& json) {
        Json& list = json.at(Json::json_pointer(pointer));
        const Json last = list.back();
        while (list.size() > size) list.erase(list.size() - 1);
        while (list.size() < size) list.push_back(last);
    });
}

struct Case {
    std::string file;
    Mutation mutation;
    std::string expected;  // what the message says after "<folder>/<file>: "
};

const char* const kFiles[] = {"game.json",   "hero.json", "enemies.json", "world.json",
                              "stages.json", "shop.json", "quests.json"};

// The same four faults in every file: missing, empty, not JSON, not an object.
std::vector<Case> EveryFileCases() {
    std::vector<Case> cases;
    for (const char* file : kFiles) {
        cases.push_back({file, Remove(), "cannot be read (expected a JSON data file)"});
        cases.push_back({file, Write(""), "is empty (expected a JSON object: { \"field\": value, ... })"});
        cases.push_back({file, Write(" \n\t\n"), "is empty (expected a JSON object"});
        cases.push_back({file, Write("spawnDelay = 3\n"), "not valid JSON: line 1, column 1: syntax error"});
        cases.push_back({file, Write("[1, 2]"), "is not a JSON object (expected { \"field\": value, ... })"});
        cases.push_back({file, Write("\"a text\""), "is not a JSON object"});
    }
    return cases;
}

std::string Picture(const std::string& found) {
    return "expected the name of a picture in " + (scenes::DefaultAssetsDir() / "sprites").string() +
           " (a file NAME.png), found \"" + found + "\"";
}

std::string Sound(const std::string& found) {
    return "expected the name of a sound in " + (scenes::DefaultAssetsDir() / "sounds").string() +
           " (a file NAME.wav), found \"" + found + "\"";
}

std::vector<Case> FieldCases() {
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    return {
        // Syntax, as the mistake was written.
        {"game.json", Replace(R"("goToMenuDelay": 1.0)", R"("goToMenuDelay": 1.0,)"),
         "not valid JSON: line 5, column 3: syntax error"},
        // Nested too deep for the message that shows it to be written out.
        {"game.json", Replace(R"("distanceUpdateDelay": 0.2)", R"("distanceUpdateDelay": )" + deep),
         "not valid JSON: line 3, column 58: nested deeper than 32 levels"},
        // A value given twice, of which the reader would silently keep the last.
        {"hero.json", Replace(R"("attackDelay": 0.9)", R"("attackDelay": 0.9, "attackDelay": 0.5)"),
         "not valid JSON: line 2, column 23: the key 'attackDelay' is given twice in one object"},
        // A misspelt field that the game needs...
        {"hero.json", Replace(R"("attackDelay": 0.9)", R"("atackDelay": 0.9)"),
         "unknown field 'atackDelay'; did you mean 'attackDelay'?"},
        {"enemies.json", Replace(R"("health": 260)", R"("healht": 260)"),
         "field 'mobs[0]': unknown field 'healht'; did you mean 'health'?"},
        // ...or one it would have ignored.
        {"shop.json", Replace(R"("icon": "shop_stamina")", R"("icon": "shop_stamina", "icons": "x")"),
         "field 'slots[1]': unknown field 'icons'; did you mean 'icon'?"},
        {"hero.json", Replace(R"("width": 0.8,)", R"("width": 0.8, "depth": 1,)"),
         "field 'size': unknown field 'depth' (known: width, height)"},
        // Only bosses carry relics.
        {"enemies.json", Replace(R"("health": 260,)", R"("health": 260, "relic": {"type": "Power"},)"),
         "field 'mobs[0]': unknown field 'relic' (known: name, sprite, health,"},
        // A field missing, or of the wrong kind; an object where a value stands, and the reverse.
        {"game.json", Erase("/texts/title"), "field 'texts.title': expected a value, but it is missing"},
        {"game.json", Set("/texts/play", 5), "field 'texts.play': expected a text, found 5"},
        {"game.json", Set("/texts", Json::array()), "field 'texts': expected an object of fields, found []"},
        {"hero.json", Set("/size", 2), "field 'size': expected an object of fields, found 2"},
        {"hero.json", Set("/position/x", "left"), "field 'position.x': expected a number from -5 to 5, found \"left\""},
        {"game.json", Set("/run/distanceUpdateDelay", "fast"),
         "field 'run.distanceUpdateDelay': expected a number from 0.01 to 10, found \"fast\""},
        {"game.json", Set("/ads/stonesPerAd", 2.5), "field 'ads.stonesPerAd': expected a whole number from 0 to 1000, found 2.5"},
        {"enemies.json", Set("/mobs/0/health", "260"),
         "field 'mobs[0].health': expected a whole number from 1 to 1000000, found \"260\""},
        {"shop.json", Set("/slots", "four"), "field 'slots': expected a list of 1 to 4 entries, found \"four\""},
        {"stages.json", Set("/patterns/0/pool/0", 3), "field 'patterns[0].pool[0]': expected a text, found 3"},
        // Numbers as they were written, not as a float rounds them.
        {"game.json", Set("/run/distanceUpdateDelay", 0.001),
         "field 'run.distanceUpdateDelay': expected a number from 0.01 to 10, found 0.001"},
        // Delays below zero or too short to play.
        {"game.json", Set("/run/goToMenuDelay", -1), "field 'run.goToMenuDelay': expected a number from 0 to 10, found -1"},
        {"game.json", Set("/preloader/seconds", 0), "field 'preloader.seconds': expected a number from 0.1 to 10, found 0"},
        // How the moments show: a warning that would never stop, a debuff whose particles never come.
        {"game.json", Set("/moments/lowHealth/threshold", 1), "field 'moments.lowHealth.threshold': expected a number from 0.01 to 0.9, found 1"},
        {"game.json", Set("/moments/debuffParticles/Freeze/rate", 0), "field 'moments.debuffParticles.Freeze.rate': expected a number from 0.5 to 30, found 0"},
        {"hero.json", Set("/attackDelay", -0.5), "field 'attackDelay': expected a number from 0.1 to 10, found -0.5"},
        {"hero.json", Set("/attackAnimation/seconds", 0.95),
         "field 'attackAnimation.seconds': expected less than attackDelay (0.9),"},
        {"hero.json", Set("/motion/blowHoldSeconds", 0.01),
         "field 'motion.blowHoldSeconds': expected a number from 0.04 to 1, found 0.01"},
        {"enemies.json", Set("/mobs/0/attackDelay", -1.6),
         "field 'mobs[0].attackDelay': expected a number from 0.1 to 10, found -1.6"},
        {"stages.json", Set("/spawner/spawnDelay", -3.6),
         "field 'spawner.spawnDelay': expected a number from 0.1 to 30, found -3.6"},
        {"stages.json", Set("/spawner/spawnDelay", 0), "field 'spawner.spawnDelay': expected a number from 0.1 to 30, found 0"},
        // A spawn that comes before the last body is gone is dropped, and nothing asks again.
        {"stages.json", Set("/spawner/spawnDelay", 2.0),
         "field 'spawner.spawnDelay': expected more than 2.52 seconds, so that a beaten enemy's body has drifted "
         "the 5.8 units to the remover (at 2.4 a second) and been taken before the next spawn"},
        // Where enemies come from and where bodies go must leave the hero a fight.
        {"world.json", Set("/spawnX", -5), "field 'spawnX': expected more than -1.1, so that an enemy or the merchant appears ahead of the hero"},
        {"world.json", Set("/removerX", -2), "field 'removerX': expected less than -3.5, so that the remover's box lies behind the hero"},
        {"world.json", Set("/layers/2/scrollSpeed", 1.0), "field 'layers[2].scrollSpeed': expected more than 1.8 units a second"},
        {"world.json", Set("/layers/2/scrollSpeed", -2.4), "field 'layers[2].scrollSpeed': expected a number from 0.05 to 50, found -2.4"},
        // How blows look: kept modest, so that a shake or a push never hides the fight.
        {"world.json", Erase("/feel/shakeSeconds"), "field 'feel.shakeSeconds': expected a value, but it is missing"},
        {"world.json", Set("/feel/bossShake", 2), "field 'feel.bossShake': expected a number from 0 to 0.5, found 2"},
        {"world.json", Set("/feel/knockBack", -0.1), "field 'feel.knockBack': expected a number from 0 to 0.5, found -0.1"},
        {"world.json", Set("/feel/critNumberScale", 0.5),
         "field 'feel.critNumberScale': expected a number from 1 to 3, found 0.5"},
        // Chances outside 0 to 100 (a share from 0 to 1 for the stones).
        {"enemies.json", Set("/bosses/0/effect/activationChance", 101),
         "field 'bosses[0].effect.activationChance': expected a whole number from 0 to 100, found 101"},
        {"enemies.json", Set("/bosses/0/effect/activationChance", -1),
         "field 'bosses[0].effect.activationChance': expected a whole number from 0 to 100, found -1"},
        {"enemies.json", Set("/bosses/0/effect/linkedChance", 150),
         "field 'bosses[0].effect.linkedChance': expected a whole number from 0 to 100, found 150"},
        {"enemies.json", Set("/bosses/2/effect/linkedChance", 10),
         "field 'bosses[2].effect.linkedChance': expected none, since Stun tries no other debuff"},
        {"enemies.json", Set("/bosses/0/magicStoneChance", 1.5),
         "field 'bosses[0].magicStoneChance': expected a number from 0 to 1, found 1.5"},
        {"enemies.json", Set("/bosses/0/magicStoneChance", -0.5),
         "field 'bosses[0].magicStoneChance': expected a number from 0 to 1, found -0.5"},
        // Counts, prices and levels below what the game can use.
        {"game.json", Set("/ads/stonesPerAd", -5), "field 'ads.stonesPerAd': expected a whole number from 0 to 1000, found -5"},
        {"hero.json", Set("/startStamina", -100), "field 'startStamina': expected a number from 1 to 10000, found -100"},
        {"hero.json", Set("/ressurectionDamageBoostTime", 0),
         "field 'ressurectionDamageBoostTime': expected a whole number from 1 to 120, found 0"},
        {"enemies.json", Set("/mobs/0/health", 0), "field 'mobs[0].health': expected a whole number from 1 to 1000000, found 0"},
        {"enemies.json", Set("/mobs/0/armor", -1), "field 'mobs[0].armor': expected a whole number from 0 to 100000, found -1"},
        {"enemies.json", Set("/mobs/1/damage", -28), "field 'mobs[1].damage': expected a whole number from 0 to 100000, found -28"},
        {"enemies.json", Set("/bosses/0/magicStoneReward", -3),
         "field 'bosses[0].magicStoneReward': expected a whole number from 0 to 1000, found -3"},
        {"shop.json", Set("/slots/0/itemPrice", -1), "field 'slots[0].itemPrice': expected a whole number from 0 to 1000000, found -1"},
        {"shop.json", Set("/slots/0/upgradeValue", 0), "field 'slots[0].upgradeValue': expected a whole number from 1 to 100, found 0"},
        {"shop.json", Set("/slots/0/upgradeValue", 150), "field 'slots[0].upgradeValue': expected a whole number from 1 to 100, found 150"},
        {"shop.json", Set("/slots/2/upgradeValue", -10), "field 'slots[2].upgradeValue': expected a whole number from 1 to 10000, found -10"},
        {"quests.json", Set("/hunting/0/goal", 0), "field 'hunting[0].goal': expected a whole number from 1 to 100000000, found 0"},
        {"quests.json", Set("/running/0/reward", -10), "field 'running[0].reward': expected a whole number from 1 to 100000, found -10"},
        // A whole number past what a signed reading holds must not wrap around into the range.
        {"world.json", Set("/layers/0/sortingOrder", std::uint64_t{18446744073709551615u}),
         "field 'layers[0].sortingOrder': expected a whole number from -99 to 9, found 18446744073709551615"},
        {"world.json", Set("/layers/0/sortingOrder", -100), "field 'layers[0].sortingOrder': expected a whole number from -99 to 9, found -100"},
        // Lists of another length than the game lays out.
        {"enemies.json", Resize("/mobs", 3), "field 'mobs': expected a list of at least 4 entries, found ["},
        {"enemies.json", Resize("/debuffs/Stun/color", 3), "field 'debuffs.Stun.color': expected a list of 4 entries, found ["},
        {"enemies.json", Resize("/debuffs/Stun/color", 5), "field 'debuffs.Stun.color': expected a list of 4 entries, found ["},
        {"enemies.json", Set("/debuffs/Poison/color/1", 1.5), "field 'debuffs.Poison.color[1]': expected a number from 0 to 1, found 1.5"},
        {"world.json", Resize("/layers", 0), "field 'layers': expected a list of at least 1 entries, found []"},
        {"world.json", Resize("/progress/completedColor", 3), "field 'progress.completedColor': expected a list of 4 entries"},
        {"stages.json", Resize("/patterns", 0), "field 'patterns': expected a list of at least 1 entries, found []"},
        {"stages.json", Resize("/patterns/0/pool", 4), "field 'patterns[0].pool': expected a list of 5 entries, found ["},
        {"stages.json", Resize("/patterns/0/pool", 6), "field 'patterns[0].pool': expected a list of 5 entries, found ["},
        {"shop.json", Resize("/slots", 0), "field 'slots': expected a list of 1 to 4 entries, found []"},
        {"shop.json", Resize("/slots", 5), "field 'slots': expected a list of 1 to 4 entries, found ["},
        {"quests.json", Resize("/upgrading", 0), "field 'upgrading': expected a list of at least 1 entries, found []"},
        // Names of enemies and pictures that are not there.
        {"stages.json", Set("/patterns/0/pool/0", "Nobody"),
         "field 'patterns[0].pool[0]': expected the name of a common mob of enemies.json, found \"Nobody\""},
        {"stages.json", Set("/patterns/0/pool/1", "Mire Queen"),
         "field 'patterns[0].pool[1]': expected the name of a common mob of enemies.json, found \"Mire Queen\""},
        {"stages.json", Set("/patterns/0/pool/4", "Ashling"),
         "field 'patterns[0].pool[4]': expected the name of a boss of enemies.json, found \"Ashling\""},
        {"enemies.json", Set("/mobs/1/name", "Ashling"),
         "field 'mobs[1].name': expected a name of this enemy's own, found \"Ashling\", which mobs[0].name has"},
        {"enemies.json", Set("/mobs/0/sprite", "ashlin"), "field 'mobs[0].sprite': " + Picture("ashlin")},
        {"enemies.json", Set("/bosses/0/relic/icon", "relic_crown"), "field 'bosses[0].relic.icon': " + Picture("relic_crown")},
        {"world.json", Set("/sceneries/0/sky", ""), "field 'sceneries[0].sky': " + Picture("")},
        {"world.json", Set("/sceneries/1/music", "theme_swamp"), "field 'sceneries[1].music': " + Sound("theme_swamp")},
        {"world.json", Erase("/sceneries/2/music"), "field 'sceneries[2].music': expected a value, but it is missing"},
        {"world.json", Set("/bossMusic", "../sounds/click"), "field 'bossMusic': " + Sound("../sounds/click")},
        {"world.json", Set("/sceneries/1/layers/Near", "../sprites/sky"),
         "field 'sceneries[1].layers.Near': " + Picture("../sprites/sky")},
        // A land must give every layer its picture, by the layer's name, and be named once.
        {"world.json", Erase("/sceneries/2/layers/Ground"),
         "field 'sceneries[2].layers.Ground': expected a value, but it is missing"},
        {"world.json", Replace(R"("Ground": "layer_marsh_ground")", R"("Ground": "layer_marsh_ground", "Mist": "sky")"),
         "field 'sceneries[3].layers': unknown field 'Mist' (known: Far, Near, Ground)"},
        {"world.json", Set("/sceneries/4/name", "fen"),
         "field 'sceneries[4].name': expected a name of this scenery's own, found \"fen\", which another scenery has"},
        {"world.json", Set("/layers/1/name", "Far"),
         "field 'layers[1].name': expected a name of this layer's own, found \"Far\", which layers[0] has"},
        {"world.json", Resize("/sceneries", 0), "field 'sceneries': expected a list of at least 1 entries, found []"},
        // A stage pattern is set in a land of world.json: one it names, and never none.
        {"stages.json", Set("/patterns/1/scenery", "swamp"),
         "field 'patterns[1].scenery': expected the name of a scenery of world.json (meadow, fen, wastes, marsh, "
         "crypt), found \"swamp\""},
        {"stages.json", Erase("/patterns/4/scenery"), "field 'patterns[4].scenery': expected a value, but it is missing"},
        {"stages.json", Set("/merchant/sprite", "trader"), "field 'merchant.sprite': " + Picture("trader")},
        {"shop.json", Set("/slots/1/icon", "shop_potion"), "field 'slots[1].icon': " + Picture("shop_potion")},
        // Choices outside their words, and a relic no boss carries.
        {"enemies.json", Set("/bosses/0/effect/kind", "Sleep"),
         "field 'bosses[0].effect.kind': expected one of \"Stun\" \"Bleeding\" \"Burning\" \"Poison\" \"Freeze\", found \"Sleep\""},
        {"shop.json", Set("/slots/3/upgradeType", "Mana"),
         "field 'slots[3].upgradeType': expected one of \"Heatlh\" \"Stamina\" \"Damage\" \"Armor\", found \"Mana\""},
        {"enemies.json", Set("/bosses/1/relic/type", "Power"),
         "field 'bosses': expected every one of the five relics carried by some boss, but none carries Vampire"},
        // Quests: a misspelt field, a goal that does not rise, a reward that falls, a claim key
        // two quests share or none, more quests than the panel has rows for.
        {"quests.json", Replace(R"("goal": 15, "reward": 10,)", R"("goal": 15, "rewards": 10,)"),
         "field 'hunting[0]': unknown field 'rewards'; did you mean 'reward'?"},
        {"quests.json", Replace(R"("claimKey": "QuestClaim_Run_1"})", R"("claimKey": "QuestClaim_Run_1", "icon": "x"})"),
         "field 'running[0]': unknown field 'icon' (known: goal, reward, claimKey)"},
        {"quests.json", Replace(R"("goal": 5000,)", R"("goal": 500,)"),
         "field 'running[1].goal': expected more than the goal before it (500)"},
        {"quests.json", Replace(R"("goal": 10, "reward": 25,)", R"("goal": 10, "reward": 5,)"),
         "field 'upgrading[1].reward': expected at least the reward before it (10)"},
        {"quests.json", Replace(R"("claimKey": "QuestClaim_Upgrade_3")", R"("claimKey": "QuestClaim_Hunt_1")"),
         "field 'upgrading[2].claimKey': expected a key of this quest's own, found \"QuestClaim_Hunt_1\", "
         "which another quest has"},
        {"quests.json", Set("/hunting/0/claimKey", ""), "field 'hunting[0].claimKey': expected a key of this quest's own, found \"\""},
        {"quests.json", Resize("/hunting", 4),
         "field 'hunting': expected at most 3 quests, as many as the quest panel has rows for"},
    };
}

TEST_F(DataFiles, ShippedDataStarts) { EXPECT_EQ(StartError(dir), ""); }

// Every case is refused by the game's start, in the program as the player meets it too: status 1
// and the same message on standard error.
TEST_F(DataFiles, BrokenFileIsRefusedWithItsNameAndWhereAndWhat) {
    std::vector<Case> cases = EveryFileCases();
    for (Case& field : FieldCases()) cases.push_back(std::move(field));
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.file + ": " + broken.expected.substr(0, 100));
        SetUp();
        broken.mutation(dir / broken.file);
        const std::string error = StartError(dir);
        EXPECT_NE(error.find((dir / broken.file).string() + ": " + broken.expected), std::string::npos)
            << error.substr(0, 400);
        if (error.empty()) continue;
        const testing::ShellRun run =
            testing::RunShell("XDG_DATA_HOME='" + (root / "home").string() + "' " EMBERPATH_BINARY +
                              std::string(" --headless --fast --seconds 1 --memory-prefs --data '") + dir.string() +
                              "' 2>&1 >/dev/null </dev/null");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "emberpath: broken data: " + error + "\n");
    }
}

// A copy of data/ plays with the game's own pictures and sounds, or with those of --assets, which
// must hold every file the game ships.
TEST_F(DataFiles, PicturesAndSoundsAreCheckedInTheAssetsFolder) {
    EXPECT_EQ(StartError(dir), "");
    const fs::path assets = root / "assets";
    fs::copy(scenes::DefaultAssetsDir(), assets, fs::copy_options::recursive);
    EXPECT_EQ(StartError(dir, assets), "");
    Set("/mobs/0/sprite", "ashlin")(dir / "enemies.json");
    EXPECT_NE(StartError(dir, assets).find("mobs[0].sprite': expected the name of a picture in " + (assets / "sprites").string()),
              std::string::npos);

    SetUp();
    const fs::path absent = root / "absent";
    EXPECT_EQ(StartError(dir, absent), "assets folder '" + absent.string() +
                                           "' does not exist (expected the folder of the game's pictures, sprites/, and sounds, sounds/)");
    fs::copy(scenes::DefaultAssetsDir(), assets, fs::copy_options::recursive);
    const struct {
        const char* file;
        const char* what;
    } missing[] = {{"sprites/banner.png", "picture banner"}, {"sounds/click.wav", "sound click"}};
    for (const auto& m : missing) {
        SCOPED_TRACE(m.file);
        fs::rename(assets / m.file, root / "aside");
        const std::string expected = (assets / m.file).string() + ": missing (expected the game's " + m.what + ")";
        EXPECT_EQ(StartError(dir, assets), expected);
        const testing::ShellRun run = testing::RunShell(
            "XDG_DATA_HOME='" + (root / "home").string() + "' " EMBERPATH_BINARY " --headless --fast --seconds 1 --memory-prefs --assets '" +
            assets.string() + "' 2>&1 >/dev/null </dev/null");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "emberpath: broken data: " + expected + "\n");
        fs::rename(root / "aside", assets / m.file);
    }
}

TEST_F(DataFiles, MissingFolderIsNamedAsAFolder) {
    const fs::path absent = dir / "absent";
    EXPECT_EQ(StartError(absent), "data folder '" + absent.string() +
                                      "' does not exist (expected the folder of game.json and the other tuning files)");
}

}  // namespace
}  // namespace emberpath
