/*
 * Turns the text given for a profile or a policy into the values a simulated player runs with, and
 * writes a profile into a store. ResolveProfile and ResolvePolicy try the preset names first, then
 * read a file and pass its text to the matching FromText function. Stats and relics share one
 * numbering, stats first, which ItemName, ItemIndex, LevelOf and TopLevelOf all follow, so one
 * loop can cover both kinds. A wrong name or option ends as SetupError, wrong file contents as the
 * derived SetupFileError. StoreProfile has to run before the menu loads, because the menu works
 * out its values from the stored levels.
 */
#include "tools/balance/setup.hpp"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/core/SavedKeys.hpp"
#include "scenes/data.hpp"

namespace emberpath::balance {

namespace {

constexpr std::size_t kItems = kStats.size() + kRelics.size();

// Reads a preset's file, or says that the name is neither.
std::string ReadSetupFile(const std::string& path, const std::string& option, const std::string& presets) {
    // With an error code the check answers false instead of throwing, so a path that cannot be
    // examined is reported like a missing one, and so is a directory.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
        throw SetupError(option + " expects " + presets + " or a JSON file, got '" + path + "' (no such file)");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // A failed open shows here. An empty file does not: inserting no characters sets the fail bit
    // of text, not of in, so the empty text goes on to the parser.
    if (!in) throw SetupFileError(path + ": cannot be read");
    return text.str();
}

// The file's own checks, with SetupFileError for the caller.
template <class Read>
auto ReadChecked(const std::string& fileName, std::string_view text, Read read) {
    try {
        const scenes::DataFile file = scenes::DataFile::FromText(fileName, text);
        auto value = read(file);
        // Comes after read, once the reader has asked for each field it knows; a misspelt optional
        // field would otherwise just leave its default in place.
        file.RefuseUnknownFields();
        return value;
    } catch (const scenes::DataError& error) {
        throw SetupFileError(error.what());
    }
}

std::string StemOf(const std::string& fileName) { return std::filesystem::path(fileName).stem().string(); }

}  // namespace

// Item 2 is kStats[2], "Armor"; item 6 is kRelics[6 - 4], "Power". There is no range check, so
// item must be below kItems.
std::string ItemName(std::size_t item) {
    return std::string(item < kStats.size() ? kStats[item] : kRelics[item - kStats.size()]);
}

std::size_t ItemIndex(std::string_view name) {
    std::string known;
    for (std::size_t item = 0; item < kItems; ++item) {
        if (ItemName(item) == name) return item;
        // The list for the error message grows as the search goes, and is complete only when no
        // name matched.
        known += (item ? ", " : "") + ItemName(item);
    }
    throw SetupError("expected one of " + known + ", got '" + std::string(name) + "'");
}

// The reference points into profile, so it must not outlive it. The item must be below kItems, as
// in ItemName.
int& LevelOf(Profile& profile, std::size_t item) {
    return item < kStats.size() ? profile.stats[item] : profile.relics[item - kStats.size()];
}

int LevelOf(const Profile& profile, std::size_t item) {
    return item < kStats.size() ? profile.stats[item] : profile.relics[item - kStats.size()];
}

int TopLevelOf(std::size_t item) { return item < kStats.size() ? kTopStatLevel : kTopRelicLevel; }

Profile PresetProfile(std::string_view name) {
    Profile profile;
    profile.name = std::string(name);
    if (name == "fresh") return profile;
    int level = -1;
    if (name.starts_with("level")) {
        const std::string_view digits = name.substr(5);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
        // The whole rest of the name must be a number: "level5x" stops early and "level" has no
        // digits, so both fall back to -1. "level-3" does parse, and the range check below refuses
        // it.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) level = -1;
    }
    if (level < 0 || level > kTopStatLevel)
        throw SetupError("no preset profile '" + std::string(name) + "' (expected fresh or level0 to level20)");
    // Relics stay at level 0 and not found, so level0 differs from fresh in name only.
    profile.stats.fill(level);
    return profile;
}

Profile ProfileFromText(const std::string& fileName, std::string_view text) {
    return ReadChecked(fileName, text, [&](const scenes::DataFile& file) {
        Profile profile;
        profile.name = file.Has("name") ? file.Text("name") : StemOf(fileName);
        for (std::size_t item = 0; item < kItems; ++item) {
            const std::string level = ItemName(item) + "Lvl";
            if (file.Has(level)) LevelOf(profile, item) = file.Integer(level, 0, TopLevelOf(item));
        }
        // Found flags are read apart from the levels: a file with PowerLvl 3 but no
        // PowerRelicEnabling gives a relic with a level that is not found.
        for (std::size_t relic = 0; relic < kRelics.size(); ++relic) {
            const std::string found = std::string(kRelics[relic]) + "RelicEnabling";
            if (file.Has(found)) profile.found[relic] = file.Integer(found, 0, 1) == 1;
        }
        return profile;
    });
}

Profile ResolveProfile(const std::string& nameOrFile) {
    try {
        return PresetProfile(nameOrFile);
    } catch (const SetupError&) {
        // Decides which error the user sees. A mistyped "levle5" keeps the preset's message, while
        // a missing "mid.json" was clearly meant as a file and gets the one from ReadSetupFile.
        if (!nameOrFile.ends_with(".json") && !std::filesystem::exists(nameOrFile)) throw;
    }
    return ProfileFromText(nameOrFile, ReadSetupFile(nameOrFile, "--profile", "fresh, level0 to level20"));
}

// A value key must exist: the menu creates a missing triple afresh at level 0, whatever level is
// stored. Its content does not matter, the menu writes it again from the level.
void StoreProfile(const Profile& profile, ember::Prefs& prefs) {
    for (std::size_t item = 0; item < kItems; ++item) {
        const std::string name = ItemName(item);
        const keys::StoredTriple triple{name};
        prefs.SetInt(triple.Value(), 0);
        prefs.SetInt(triple.Lvl(), LevelOf(profile, item));
    }
    // A relic not found gets no key at all, rather than a 0.
    for (std::size_t relic = 0; relic < kRelics.size(); ++relic)
        if (profile.found[relic]) prefs.SetInt(std::string(kRelics[relic]) + "RelicEnabling", 1);
}

Policy PresetPolicy(std::string_view name) {
    Policy policy;
    policy.name = std::string(name);
    if (name == "default") return policy;
    // Only the resurrection ad is switched off here; the stage and menu ads rely on being off by
    // default.
    if (name == "no-ads") {
        policy.play.takeResurrection = false;
        return policy;
    }
    if (name == "all-ads") {
        policy.play.takeStageAds = true;
        policy.menuAds = true;
        return policy;
    }
    throw SetupError("no preset policy '" + std::string(name) + "' (expected default, no-ads or all-ads)");
}

Policy PolicyFromText(const std::string& fileName, std::string_view text) {
    return ReadChecked(fileName, text, [&](const scenes::DataFile& file) {
        Policy policy = PresetPolicy("default");
        policy.name = file.Has("name") ? file.Text("name") : StemOf(fileName);
        if (file.Has("shop")) {
            // The file's list replaces the default wants instead of adding to them. The order in
            // the file is kept.
            policy.play.shop.clear();
            const std::size_t wants = file.ListSize("shop");
            for (std::size_t i = 0; i < wants; ++i) {
                const std::string at = "shop[" + std::to_string(i) + "].";
                tools::ShopWant want;
                // The game's own item name is misspelt; the plain spelling is taken beside it.
                const UpgradeType kinds[] = {UpgradeType::Heatlh, UpgradeType::Heatlh, UpgradeType::Stamina,
                                             UpgradeType::Damage, UpgradeType::Armor};
                // Choice answers a position in the list of names, so kinds must keep the same
                // order and length: "Stamina" is 2 and picks kinds[2]. Both spellings of health
                // lead to the same type.
                want.type = kinds[file.Choice(at + "buy", {"Health", "Heatlh", "Stamina", "Damage", "Armor"})];
                if (file.Has(at + "below")) want.below = file.Number(at + "below", 0.0f, 1.0f);
                policy.play.shop.push_back(want);
            }
        }
        if (file.Has("resurrection")) policy.play.takeResurrection = file.Flag("resurrection");
        if (file.Has("stageAds")) policy.play.takeStageAds = file.Flag("stageAds");
        if (file.Has("menuAds")) policy.menuAds = file.Flag("menuAds");
        if (file.Has("adTries")) policy.play.adTries = file.Integer("adTries", 1, 100);
        if (file.Has("adOutcome")) {
            // Runs parallel to the names passed to Choice below; a change to one needs the same
            // change in the other.
            const ember::LocalAdOutcome outcomes[] = {ember::LocalAdOutcome::Earn, ember::LocalAdOutcome::Close,
                                                      ember::LocalAdOutcome::FailLoad};
            policy.adOutcome = outcomes[file.Choice("adOutcome", {"earn", "close", "fail"})];
        }
        if (file.Has("menuOrder")) {
            policy.menu.cheapest = false;
            const std::size_t items = file.ListSize("menuOrder", 1);
            // The positions Choice answers are stored as ItemIndex values, which holds only while
            // its names repeat kStats and then kRelics in order: "Endurance" is 4 in both. A name
            // listed twice is stored twice.
            for (std::size_t i = 0; i < items; ++i)
                policy.menu.items.push_back(file.Choice("menuOrder[" + std::to_string(i) + "]",
                                                        {"Health", "Damage", "Armor", "Reward", "Endurance", "Vampire",
                                                         "Power", "Protection", "Necklace"}));
        }
        return policy;
    });
}

// Works as ResolveProfile does. As presets win, a file called "default" is reached only through a
// path such as "./default".
Policy ResolvePolicy(const std::string& nameOrFile) {
    try {
        return PresetPolicy(nameOrFile);
    } catch (const SetupError&) {
        if (!nameOrFile.ends_with(".json") && !std::filesystem::exists(nameOrFile)) throw;
    }
    return PolicyFromText(nameOrFile, ReadSetupFile(nameOrFile, "--policy", "default, no-ads, all-ads"));
}

std::vector<std::string> SplitList(const std::string& text, const std::string& option) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // For "a,b" the first pass takes "a" and moves from to 2, and the second finds no comma
        // and takes the rest. After a trailing comma from equals the length, which substr allows,
        // and the empty part is refused. Spaces are kept as part of an entry.
        std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (part.empty()) throw SetupError(option + " expects a comma-separated list with no empty entry, got '" + text + "'");
        parts.push_back(std::move(part));
        if (comma == std::string::npos) return parts;
        from = comma + 1;
    }
}

}  // namespace emberpath::balance
