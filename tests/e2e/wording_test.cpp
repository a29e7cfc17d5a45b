// The words the real scenes show, at the moments a player sees most: every text of ours starts
// each of its lines with a capital and has no stray space. The texts the game's rules fix word for
// word keep their own spelling and are listed here, so that only they are let through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/ui.hpp"
#include "tests/support/game_scene_fixture.hpp"
#include "tests/support/scene_moments.hpp"

namespace emberpath {
namespace {

// The rules' formats as the scenes show them, a placeholder {N} for a number and {ours} for a text
// of ours set into the format (checked as ours). An item's description is its level's format and
// the price's format together.
std::vector<std::string> RulesTexts() {
    std::vector<std::string> texts = {
        "high score is {0}",
        "Stage #{0}",
        "{0}m",
        "Left: {0}M",
        "Claim",
        "Heal {0}% HP",
        "Restore {0}% stamina",
        "Gain {0} to damage",
        "Gain {0} to armor",
        "Continue game by watching ads?\ntimes left: {0}",
        "continue by watching ads?\ntimes left: {0}",
        "good work!\nget {0} % more gems by watching ads?",
        "damage boosted x{0}\nfor {1} seconds!",
        "obtained new relic!\n{ours}",
        "endurance max lvl {0}: {1} health",
        "might max lvl {0}: {1} damage",
        "fortitude max lvl {0}: {1} armor",
        "blessing max lvl {0}: {1} bonus coins per enemy",
        "endurance max lvl {0}: {1}% to start HP",
        "vampire max lvl {0}: restores {1}% of health on player attack",
        "power max lvl {0}: {1}% to start damage",
        "protection max lvl {0}: {1}% chance to block debuff",
        "necklace max lvl {0}: {1}% to double damage",
    };
    for (const char* next : {"endurance next lvl {0}\n{1} more start health\n",
                             "might next lvl {0}\n{1} more start damage\n",
                             "fortitude next lvl {0}\n{1} more start armor\n",
                             "blessing next lvl {0}\nadd {1} coins per enemy\n"})
        texts.push_back(std::string(next) + "cost: {2}");
    for (const char* next : {"endurance next lvl {0}\n{1}% to start HP\n",
                             "vampire next lvl {0}\nrestores {1}% of health on player attack\n",
                             "power next lvl {0}\n{1}% to start damage\n",
                             "protection next lvl {0}\n{1}% chance to block debuff\n",
                             "necklace next lvl {0}\n{1}% to double damage\n"})
        texts.push_back(std::string(next) + "cost: {2};\nupgrade chance: {3}");
    for (const char* quest :
         {"kill {0} enemies\nkilled {1}", "completed! killed {0} enemies",
          "reach {0}m\npassed {1}m", "completed!\npassed {0}m",
          "upgrade skills {0} times\n upgraded {1}", "completed! skills upgraded {0} times"})
        texts.push_back(std::string(quest) + "\nreward: {2}");
    return texts;
}

// Ours, but a code name rather than words: the event test window's hint at what to type.
constexpr const char* kCodeNames[] = {"service_event"};

std::regex PatternOf(const std::string& format) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string pattern = std::regex_replace(format, special, R"(\$&)");
    pattern = std::regex_replace(pattern, std::regex(R"(\\\{ours\\\})"), "(.+)");
    pattern = std::regex_replace(pattern, std::regex(R"(\\\{[0-9]\\\})"), "-?[0-9]+(?:\\.[0-9]+)?");
    return std::regex(pattern);
}

// What is wrong with a text of ours, or "" when nothing is.
std::string FaultOf(const std::string& text) {
    if (text.find("  ") != std::string::npos) return "two spaces in a row";
    if (text.find('\t') != std::string::npos) return "a tab";
    if (std::regex_search(text, std::regex(R"( [.,!?:;])")))
        return "a space before a punctuation mark";
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.empty()) return "an empty line";
        if (line.front() == ' ' || line.back() == ' ')
            return "a space at the start or end of a line";
        if (std::isalpha(static_cast<unsigned char>(line.front())) &&
            !std::isupper(static_cast<unsigned char>(line.front())))
            return "a line that does not start with a capital: \"" + line + "\"";
        start = end + 1;
    }
    return "";
}

// "" when the text is ours and well written or is the rules' own; else what is wrong.
std::string Judge(const std::string& text) {
    for (const char* name : kCodeNames)
        if (text == name) return "";
    static const std::vector<std::regex> rules = [] {
        std::vector<std::regex> patterns;
        for (const std::string& format : RulesTexts()) patterns.push_back(PatternOf(format));
        return patterns;
    }();
    for (const std::regex& format : rules) {
        std::smatch match;
        if (!std::regex_match(text, match, format)) continue;
        return match.size() > 1 ? Judge(match[1].str()) : "";
    }
    return FaultOf(text);
}

TEST(Wording, TheJudgeLetsTheRulesTextsThroughAndCatchesOursWrittenCarelessly) {
    const struct {
        std::string text;
        bool fine;
    } cases[] = {
        {"Watch an ad", true},
        {"No ad is ready yet.\nTry again in a moment.", true},
        {"140", true},
        {"might next lvl 4\n25 more start damage\ncost: 20", true},
        {"upgrade skills 3 times\n upgraded 0\nreward: 10", true},
        {"obtained new relic!\nRing of Power: your blows strike harder.", true},
        {"obtained new relic!\nring of power", false},
        {"watch an ad", false},
        {"No ad is ready yet.\ntry again", false},
        {"No  thanks", false},
        {"Give up ", false},
        {"Stage cleared !", false},
        {"might next lvl 4\n25 more start damage\ncost: lots", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Judge(c.text).empty(), c.fine) << c.text << ": " << Judge(c.text);
}

class Wording : public testing::GameSceneTest,
                public ::testing::WithParamInterface<testing::Moment> {};

// Every text of the built scenes, shown or waiting in a hidden window or panel.
TEST_P(Wording, OurTextsAreCapitalisedAndFreeOfStraySpaces) {
    ReachMoment(*world, data, GetParam(), [this](double seconds) { Seconds(seconds); });
    int judged = 0;
    for (const ember::GameObject* object : world->TreeOrder()) {
        const auto* label = object->GetComponent<ember::Text>();
        if (!label || label->text.empty()) continue;
        ++judged;
        const std::string fault = Judge(label->text);
        EXPECT_EQ(fault, "") << object->Path() << ": \"" << label->text << "\"";
    }
    EXPECT_GT(judged, 5);
}

INSTANTIATE_TEST_SUITE_P(Moments, Wording, ::testing::ValuesIn(testing::kMoments),
                         [](const auto& info) { return testing::Name(info.param); });

// The texts of the data that no moment above shows: the other description of the free magic
// stones, the relics other bosses carry.
TEST(WordingOfTheData, EveryInterfaceTextAndRelicDescriptionIsWrittenAsOurs) {
    const nlohmann::json game =
        nlohmann::json::parse(std::ifstream(EMBERPATH_SOURCE_DIR "/data/game.json"));
    for (const auto& [key, text] : game.at("texts").items())
        EXPECT_EQ(Judge(text.get<std::string>()), "")
            << "texts." << key << ": \"" << text.get<std::string>() << "\"";
    const scenes::GameData data = scenes::LoadGameData(EMBERPATH_SOURCE_DIR "/data");
    for (const scenes::EnemyData& boss : data.bosses) {
        if (boss.relicDescription.empty()) continue;
        EXPECT_EQ(Judge(boss.relicDescription), "")
            << boss.name << ": \"" << boss.relicDescription << "\"";
    }
}

}  // namespace
}  // namespace emberpath
