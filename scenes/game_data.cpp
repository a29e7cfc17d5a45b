/*
 * Reads the game's seven JSON files into one GameData, throwing a DataError at the first value
 * that could not be played. ReadFile opens a file, hands it to its loader and then refuses the
 * fields the loader did not ask for. The loaders run in a fixed order because the stages name
 * enemies and sceneries that must already be in the GameData. Rules that span several files, on
 * widths, speeds and spawn times, are checked at the end, once everything they compare is loaded.
 */
#include "scenes/game_data.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/json_text.hpp"
#include "engine/number_text.hpp"
#include "scenes/assets.hpp"
#include "scenes/data.hpp"
#include "scenes/sorting.hpp"

namespace emberpath::scenes {

namespace {

// Time to spare between the remover taking a body and the next spawn.
constexpr float kSpawnSlack = 0.1f;

// A name found in a file, as a message shows it: quoted, and cut if it is huge.
std::string Quoted(const std::string& name) { return "\"" + ember::Prefix(name, 60) + "\""; }

// By RelicType.
constexpr std::array<std::string_view, 5> kRelicNames = {"Endurance", "Vampire", "Power", "Protection", "Necklace"};

// The files of the assets the data may name: a picture NAME.png in its sprites folder, a sound
// NAME.wav in its sounds folder (NAME.ogg in the page, which carries its sounds so).
class AssetNames {
public:
    AssetNames(std::filesystem::path folder, std::string extension, std::string kind)
        : _folder(std::move(folder)), _extension(std::move(extension)), _kind(std::move(kind)) {}

    // The name at `at`; one with no file is refused, since it would be drawn magenta or be silent.
    std::string Name(const DataFile& file, const std::string& at) const {
        std::string name = file.Text(at);
        std::error_code ec;
        // The name must be a bare one: a slash would lead out of the folder itself. Empty names
        // and slashes are refused before the disk is asked, and the error_code makes a failed look
        // at the disk count as a missing file instead of throwing another type of exception.
        if (name.empty() || name.find('/') != std::string::npos ||
            !std::filesystem::is_regular_file(_folder / (name + _extension), ec))
            file.Fail(at, "the name of a " + _kind + " in " + _folder.string() + " (a file NAME" + _extension +
                              "), found " + Quoted(name));
        return name;
    }

private:
    std::filesystem::path _folder;
    // The extension includes its dot, as it is appended directly to the name; the kind is just the
    // word that messages use.
    std::string _extension, _kind;
};

using Pictures = AssetNames;
using Sounds = AssetNames;

// The braces fill StrikeTiming by position, so reordering its members would swap these two numbers
// without a compile error.
StrikeTiming LoadStrike(const DataFile& file, const std::string& at) {
    return {file.Number(at + ".seconds", 0.05f, 5.0f), file.Number(at + ".strikeAt", 0.0f, 1.0f)};
}

ember::Color LoadColor(const DataFile& file, const std::string& at) {
    // The exact size is asked first because a fifth entry would otherwise go unnoticed:
    // RefuseUnknownFields looks at the names in objects, not at spare entries of a list.
    file.ListSize(at, 4, 4);
    return {file.Number(at + "[0]", 0, 1), file.Number(at + "[1]", 0, 1), file.Number(at + "[2]", 0, 1),
            file.Number(at + "[3]", 0, 1)};
}

// The fields every creature's motion has; `loop` names its run or walk loop. A blow frame must
// stay out for two frames of play at least, so that the frame of the strike shows it.
MotionData LoadMotion(const DataFile& file, const std::string& loop) {
    // Members not read here keep their defaults; LoadEnemies adds fadeSeconds to the result, which
    // the hero's file does not have. The loop's field is "motion.runFps" for the hero and
    // "motion.walkFps" for enemies.
    MotionData motion;
    motion.moveFps = file.Number("motion." + loop, 1.0f, 60.0f);
    motion.idleSeconds = file.Number("motion.idleSeconds", 0.1f, 10.0f);
    motion.hitSeconds = file.Number("motion.hitSeconds", 0.05f, 5.0f);
    motion.deathSeconds = file.Number("motion.deathSeconds", 0.05f, 5.0f);
    // At 60 frames a second two frames last about 0.033 seconds, which the minimum of 0.04 covers.
    motion.blowHoldSeconds = file.Number("motion.blowHoldSeconds", 0.04f, 1.0f);
    motion.bob = file.Number("motion.bob", 0.0f, 1.0f);
    motion.lunge = file.Number("motion.lunge", 0.0f, 2.0f);
    motion.knockBack = file.Number("motion.knockBack", 0.0f, 2.0f);
    return motion;
}

HeroData LoadHero(const DataFile& file) {
    HeroData hero;
    hero.attackDelay = file.Number("attackDelay", 0.1f, 10.0f);
    hero.startStamina = file.Number("startStamina", 1.0f, 10000.0f);
    hero.staminaUseRate = file.Number("staminaUseRate", 0.0f, 100.0f);
    hero.ressurectionDamageBoost = file.Number("ressurectionDamageBoost", 1.0f, 10.0f);
    // The countdown ends only when it reaches exactly 0, so at least one whole second.
    hero.ressurectionDamageBoostTime = file.Integer("ressurectionDamageBoostTime", 1, 120);
    hero.attack = LoadStrike(file, "attackAnimation");
    // Needs attackDelay, read above. Equal times are refused as well: with a delay of 0.5 a swing
    // of 0.5 would end just as the next begins.
    if (hero.attack.seconds >= hero.attackDelay)
        file.Fail("attackAnimation.seconds", "less than attackDelay (" + ember::ShortestText(hero.attackDelay) +
                                                 "), so that every swing ends before the next");
    hero.motion = LoadMotion(file, "runFps");
    hero.stunFps = file.Number("motion.stunFps", 1.0f, 60.0f);
    hero.x = file.Number("position.x", -5.0f, 5.0f);
    hero.y = file.Number("position.y", -9.0f, 9.0f);
    hero.width = file.Number("size.width", 0.1f, 5.0f);
    hero.height = file.Number("size.height", 0.1f, 5.0f);
    return hero;
}

using DebuffTints = std::array<ember::Color, 5>;  // by kind

// Reads one colour for each kind, from fields such as "debuffs.Stun.color", and stores it at the
// kind's enum value so that LoadEffect can index by kind. The array's size must stay equal to the
// number of names in Name, or the loop would index past them.
DebuffTints LoadDebuffTints(const DataFile& file) {
    DebuffTints tints;
    for (std::size_t i = 0; i < tints.size(); ++i)
        tints[i] = LoadColor(file, "debuffs." + std::string(Name(static_cast<DebuffKind>(i))) + ".color");
    return tints;
}

EffectData LoadEffect(const DataFile& file, const std::string& at, const DebuffTints& tints) {
    EffectData effect;
    // The cast relies on these words standing in the order of DebuffKind, the order Name uses too.
    // "Poison" is word 3, so its tint is tints[3]; its link is Bleeding, so linkedColor becomes
    // tints[1].
    effect.kind = static_cast<DebuffKind>(file.Choice(at + ".kind", {"Stun", "Bleeding", "Burning", "Poison", "Freeze"}));
    effect.activationChance = file.Integer(at + ".activationChance", 0, 100);
    effect.color = tints[static_cast<std::size_t>(effect.kind)];
    if (const std::optional<DebuffKind> linked = LinkedKind(effect.kind)) {
        effect.linkedChance = file.Integer(at + ".linkedChance", 0, 100);
        effect.linkedColor = tints[static_cast<std::size_t>(*linked)];
    } else if (file.Has(at + ".linkedChance")) {
        // RefuseUnknownFields cannot catch this one. The names asked are shared by the whole list
        // of bosses, and Has has just recorded this name as well, so a chance given to a Stun or
        // Bleeding boss would pass in silence.
        file.Fail(at + ".linkedChance", "none, since " + std::string(Name(effect.kind)) +
                                            " tries no other debuff (only Burning, Freeze and Poison do)");
    }
    return effect;
}

// Fills in what differs from one enemy to the next. The contact width, the stand-off and the
// motion are shared by a whole list, and LoadEnemies must set them afterwards.
EnemyData LoadEnemy(const DataFile& file, const std::string& at, EnemyType type, const DebuffTints& tints,
                    const Pictures& pictures) {
    EnemyData enemy;
    enemy.type = type;
    enemy.name = file.Text(at + ".name");
    enemy.sprite = pictures.Name(file, at + ".sprite");
    enemy.health = file.Integer(at + ".health", 1, 1000000);
    enemy.armor = file.Integer(at + ".armor", 0, 100000);
    enemy.damage = file.Integer(at + ".damage", 0, 100000);
    enemy.attackDelay = file.Number(at + ".attackDelay", 0.1f, 10.0f);
    enemy.moveSpeed = file.Number(at + ".moveSpeed", 0.1f, 20.0f);
    enemy.attack = LoadStrike(file, at + ".attackAnimation");
    // A common mob is not asked for these fields, so one that has a relic or an effect is refused
    // as having an unknown field. Its `effect` stays empty, while the enemy template dereferences
    // a boss's without a test.
    if (type == EnemyType::Boss) {
        enemy.magicStoneReward = file.Integer(at + ".magicStoneReward", 0, 1000);
        enemy.magicStoneChance = file.Number(at + ".magicStoneChance", 0.0f, 1.0f);
        // Every boss carries a relic and a debuff: the fight's end and the hero's hit use both.
        enemy.relic = static_cast<RelicType>(
            file.Choice(at + ".relic.type", {kRelicNames[0], kRelicNames[1], kRelicNames[2], kRelicNames[3], kRelicNames[4]}));
        enemy.relicIcon = pictures.Name(file, at + ".relic.icon");
        enemy.relicDescription = file.Text(at + ".relic.description");
        enemy.effect = LoadEffect(file, at + ".effect", tints);
    }
    return enemy;
}

namespace {

// Kept modest: a blow should read at a glance without shaking the fight out of sight.
FeelData LoadFeel(const DataFile& file) {
    // LoadWorld passes its own file, so these fields live under "feel" in world.json and must be
    // read before that file is checked for unknown ones.
    FeelData feel;
    feel.flashSeconds = file.Number("feel.flashSeconds", 0.0f, 0.5f);
    feel.flashAlpha = file.Number("feel.flashAlpha", 0.0f, 1.0f);
    feel.knockBackSeconds = file.Number("feel.knockBackSeconds", 0.0f, 1.0f);
    feel.knockBack = file.Number("feel.knockBack", 0.0f, 0.5f);
    feel.sparkSeconds = file.Number("feel.sparkSeconds", 0.05f, 1.0f);
    feel.critSparkScale = file.Number("feel.critSparkScale", 0.5f, 3.0f);
    feel.shakeSeconds = file.Number("feel.shakeSeconds", 0.0f, 1.0f);
    feel.bossShake = file.Number("feel.bossShake", 0.0f, 0.5f);
    feel.critShake = file.Number("feel.critShake", 0.0f, 0.5f);
    feel.critNumberScale = file.Number("feel.critNumberScale", 1.0f, 3.0f);
    feel.critNumberColor = LoadColor(file, "feel.critNumberColor");
    feel.dustEverySeconds = file.Number("feel.dustEverySeconds", 0.05f, 2.0f);
    feel.dustSeconds = file.Number("feel.dustSeconds", 0.05f, 2.0f);
    feel.merchantBob = file.Number("feel.merchantBob", 0.0f, 0.3f);
    return feel;
}

}  // namespace

// The layers come before the sceneries, because a scenery gives one picture for each layer, under
// the layer's name. The layers in turn need at least one entry, as CheckClearance names the last
// of them by its index.
WorldData LoadWorld(const DataFile& file, const Pictures& pictures, const Sounds& sounds) {
    WorldData world;
    world.cameraSize = file.Number("camera.orthographicSize", 1.0f, 50.0f);
    world.groundY = file.Number("ground.y", -50.0f, 50.0f);
    world.spawnX = file.Number("spawnX", -100.0f, 100.0f);
    world.removerX = file.Number("removerX", -100.0f, 100.0f);
    const std::size_t layers = file.ListSize("layers", 1);
    for (std::size_t i = 0; i < layers; ++i) {
        const std::string at = "layers[" + std::to_string(i) + "]";
        // The braces fill the layer by position. The sorting order is kept strictly between the
        // sky and the creatures, so that a layer can neither sink behind the one nor cover the
        // other.
        world.layers.push_back({file.Text(at + ".name"), file.Number(at + ".y", -50, 50),
                                file.Number(at + ".width", 1.0f, 100.0f), file.Number(at + ".scrollSpeed", 0.05f, 50.0f),
                                file.Integer(at + ".sortingOrder", sorting::Sky + 1, sorting::Creatures - 1)});
        // A land names its layers' pictures by the layers' names.
        for (std::size_t before = 0; before < i; ++before)
            if (world.layers[before].name == world.layers[i].name)
                file.Fail(at + ".name", "a name of this layer's own, found " + Quoted(world.layers[i].name) +
                                            ", which layers[" + std::to_string(before) + "] has");
    }
    const std::size_t sceneries = file.ListSize("sceneries", 1);
    for (std::size_t i = 0; i < sceneries; ++i) {
        const std::string at = "sceneries[" + std::to_string(i) + "]";
        SceneryData scenery{file.Text(at + ".name"), pictures.Name(file, at + ".sky"), {}, {}};
        // Evaluated before this scenery is added, so it is compared with the earlier ones and not
        // with itself.
        const bool taken = std::any_of(world.sceneries.begin(), world.sceneries.end(),
                                       [&](const SceneryData& other) { return other.name == scenery.name; });
        if (scenery.name.empty() || taken)
            file.Fail(at + ".name", "a name of this scenery's own, found " + Quoted(scenery.name) +
                                        (taken ? ", which another scenery has" : ""));
        // The pictures are added in the order of world.layers, so entry i of the scenery belongs
        // to layer i. A scenery that leaves a layer out fails as lacking a field, and a picture
        // for a layer that does not exist is refused later as unknown. The layer's name becomes
        // part of a field path, in which a dot separates names: "far.hills" would be looked up as
        // "hills" inside "far".
        for (const LayerData& layer : world.layers) scenery.layers.push_back(pictures.Name(file, at + ".layers." + layer.name));
        scenery.music = sounds.Name(file, at + ".music");
        world.sceneries.push_back(std::move(scenery));
    }
    world.sceneryFadeSeconds = file.Number("sceneryFadeSeconds", 0.0f, 30.0f);
    world.bossMusic = sounds.Name(file, "bossMusic");
    world.progressY = file.Number("progress.y", -50.0f, 50.0f);
    world.progressSpacing = file.Number("progress.spacing", 0.1f, 5.0f);
    world.progressLerp = file.Number("progress.lerpStrength", 0.0f, 1.0f);
    world.progressCompleted = LoadColor(file, "progress.completedColor");
    world.feel = LoadFeel(file);
    return world;
}

// `data` must already hold the enemies and the world. Without them the first pool entry would be
// refused as naming no enemy, however right the file is.
StagesData LoadStages(const DataFile& file, const GameData& data, const Pictures& pictures) {
    StagesData stages;
    stages.spawnDelay = file.Number("spawner.spawnDelay", 0.1f, 30.0f);
    stages.hpAndArmorUpgradeCoef = file.Number("spawner.hpAndArmorUpgradeCoef", 0.0f, 0.4f);
    stages.damageUpgradeCoef = file.Number("spawner.damageUpgradeCoef", 0.0f, 0.35f);
    stages.rewardUpgradeCoef = file.Number("spawner.rewardUpgradeCoef", 0.0f, 0.4f);
    stages.merchantSprite = pictures.Name(file, "merchant.sprite");
    stages.merchantIdleFps = file.Number("merchant.idleFps", 1.0f, 60.0f);
    stages.merchantSpeed = file.Number("merchant.moveSpeed", 0.1f, 20.0f);
    stages.merchantContactWidth = file.Number("merchant.contactWidth", 0.1f, 5.0f);
    const std::size_t patterns = file.ListSize("patterns", 1);
    for (std::size_t i = 0; i < patterns; ++i) {
        const std::string at = "patterns[" + std::to_string(i) + "]";
        PatternData pattern{file.Text(at + ".name"), {}, 0};
        // Four common mobs, then the boss: a stage draws no other entry.
        const std::size_t entries = file.ListSize(at + ".pool", 5, 5);
        for (std::size_t e = 0; e < entries; ++e) {
            const std::string entry = at + ".pool[" + std::to_string(e) + "]";
            const std::string name = file.Text(entry);
            // One name finds one enemy here, because LoadEnemies refuses a name that occurs twice,
            // even once among the mobs and once among the bosses. An unknown name gives null,
            // which is tested before the type is read.
            const EnemyData* enemy = data.FindEnemy(name);
            // With 5 entries this is true at e = 4 alone, so a boss named at 0 to 3 is refused
            // just like a common mob named at 4.
            const bool last = e + 1 == entries;
            // Entries 0 to 3 are drawn as common mobs; the last one is the stage's boss.
            if (!enemy || (last ? enemy->type != EnemyType::Boss : enemy->type != EnemyType::CommonMob))
                file.Fail(entry, std::string("the name of a ") + (last ? "boss" : "common mob") +
                                     " of enemies.json, found " + Quoted(name));
            // The name is kept and not the pointer found above, which leads into this GameData's
            // own vectors and would not follow a copy of it.
            pattern.pool.push_back(name);
        }
        const std::string scenery = file.Text(at + ".scenery");
        const auto& lands = data.world.sceneries;
        const auto land = std::find_if(lands.begin(), lands.end(), [&](const SceneryData& s) { return s.name == scenery; });
        if (land == lands.end()) {
            std::string names;
            for (const SceneryData& s : lands) names += (names.empty() ? "" : ", ") + s.name;
            file.Fail(at + ".scenery", "the name of a scenery of world.json (" + names + "), found " + Quoted(scenery));
        }
        // Stored as a position in world.sceneries, so that list must keep its order from here on;
        // SceneryOfStage answers this same number.
        pattern.scenery = static_cast<std::size_t>(land - lands.begin());
        stages.patterns.push_back(std::move(pattern));
    }
    return stages;
}

// The merchant's counter has room for this many slots.
constexpr std::size_t kShopSlots = 4;

std::vector<ShopSlotData> LoadShop(const DataFile& file, const Pictures& pictures) {
    std::vector<ShopSlotData> slots;
    const std::size_t count = file.ListSize("slots", 1, kShopSlots);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string at = "slots[" + std::to_string(i) + "]";
        ShopSlotData slot;
        // The words stand in the order of UpgradeType, since their index is cast to it. "Heatlh"
        // is the spelling the data file must use as well.
        slot.type = static_cast<UpgradeType>(file.Choice(at + ".upgradeType", {"Heatlh", "Stamina", "Damage", "Armor"}));
        // The type decides the largest value, so it has to be read first: 150 is accepted for
        // Damage or Armor but refused for Heatlh or Stamina, whose values stop at 100.
        const bool percent = slot.type == UpgradeType::Heatlh || slot.type == UpgradeType::Stamina;
        slot.value = file.Integer(at + ".upgradeValue", 1, percent ? 100 : 10000);
        slot.price = file.Integer(at + ".itemPrice", 0, 1000000);
        slot.icon = pictures.Name(file, at + ".icon");
        slots.push_back(slot);
    }
    return slots;
}

// The quest panel has a row for each quest and room for this many in a category.
constexpr std::size_t kQuestsPerCategory = 3;

// Each category's goals rise and its rewards never fall, so that a later quest is the bigger one;
// every claim key is a quest's own, or one claim would mark two quests.
std::vector<QuestData> LoadQuests(const DataFile& file) {
    std::vector<QuestData> quests;
    std::set<std::string> claimKeys;
    const struct {
        const char* field;
        QuestCategory category;
    } categories[] = {{"hunting", QuestCategory::Hunting},
                      {"running", QuestCategory::Running},
                      {"upgrading", QuestCategory::Upgrading}};
    // One category is read to its end before the next begins, so the quests of a category lie
    // together in the result, hunting first, then running, then upgrading.
    for (const auto& [field, category] : categories) {
        const std::size_t count = file.ListSize(field, 1);
        // Tested here and not through ListSize's upper bound, so that the message can give the
        // reason for the limit.
        if (count > kQuestsPerCategory)
            file.Fail(field, "at most " + std::to_string(kQuestsPerCategory) +
                                 " quests, as many as the quest panel has rows for");
        for (std::size_t i = 0; i < count; ++i) {
            const std::string at = std::string(field) + "[" + std::to_string(i) + "]";
            QuestData quest{category, file.Integer(at + ".goal", 1, 100000000), file.Integer(at + ".reward", 1, 100000),
                            file.Text(at + ".claimKey")};
            // While i > 0, quests.back() is the quest before this one in the same category. The
            // test on i keeps a category's first quest from being measured against the last one of
            // the category before. Goals of 10 and 10 are refused, as they must rise; rewards of 5
            // and 5 pass the next test, as they need only not fall.
            if (i > 0 && quest.goal <= quests.back().goal)
                file.Fail(at + ".goal", "more than the goal before it (" + std::to_string(quests.back().goal) + ")");
            if (i > 0 && quest.reward < quests.back().reward)
                file.Fail(at + ".reward",
                          "at least the reward before it (" + std::to_string(quests.back().reward) + ")");
            // insert reports false when the key is already in the set. The set is shared by the
            // three categories, so a hunting quest and a running quest cannot have the same key
            // either.
            if (quest.claimKey.empty() || !claimKeys.insert(quest.claimKey).second)
                file.Fail(at + ".claimKey", "a key of this quest's own, found " + Quoted(quest.claimKey) +
                                                (quest.claimKey.empty() ? "" : ", which another quest has"));
            quests.push_back(std::move(quest));
        }
    }
    return quests;
}

// A dead body, and the merchant after the shop, get their collider back one second after they
// start drifting with the ground; by then they must have left the hero, or they would begin a
// new contact with it.
void CheckClearance(const GameData& data, const std::filesystem::path& dataDir) {
    // Starts from the merchant, who is in neither list of enemies, so the result is the widest box
    // that can drift past the hero.
    float widest = data.stages.merchantContactWidth;
    for (const auto* list : {&data.mobs, &data.bosses})
        for (const EnemyData& enemy : *list) widest = std::max(widest, enemy.contactWidth);
    // With a hero 1 wide and a body 1.5 wide, the centres are 1.25 apart when the boxes first
    // touch and must be 1.25 apart again on the other side: 2.5 units, the sum of the two widths.
    const float needed = data.hero.width + widest;  // from touching to clear, centre to centre, twice
    // The factor 1.0f is the one second before the collider returns, which turns the speed into a
    // distance. An equal distance is refused too, since the boxes would still be touching.
    if (data.world.groundSpeed() * 1.0f <= needed)
        throw DataError((dataDir / "world.json").string() + ": field 'layers[" + std::to_string(data.world.layers.size() - 1) +
                        "].scrollSpeed': expected more than " + ember::ShortestText(needed) +
                        " units a second, so that a body or the merchant has left the hero before its collider "
                        "comes back after one second");
}

// A bound worked out from several fields, as a person would write it: -1.1, not -1.0999998.
std::string Hundredths(float value) { return ember::ShortestText(std::round(value * 100.0f) / 100.0f); }

// The spawner drops a spawn that comes while a body or the merchant is still in the scene, and
// nothing asks again: the run would stall for good, the hero running on with nobody to meet. So
// newcomers must appear ahead of the hero, the remover must lie behind him, and the next spawn
// must wait until the last body has drifted to the remover and been taken.
void CheckPace(const GameData& data, const std::filesystem::path& dataDir) {
    // hero.x is the middle of the hero's box and newcomers come from greater x, so the front is
    // the right edge. At x = -1 and width 1 the front is -0.5 and the back -1.5.
    const float heroFront = data.hero.x + data.hero.width / 2, heroBack = data.hero.x - data.hero.width / 2;
    float reach = data.stages.merchantContactWidth / 2;  // from a newcomer's centre to its box's back
    // The enemy template shifts the collider towards the hero by standOff, so the box reaches
    // ahead of the enemy's centre by that much and half its width: a stand-off of 0.5 and a width
    // of 0.8 make 0.9. The merchant counts with half its width alone.
    for (const auto* list : {&data.mobs, &data.bosses})
        for (const EnemyData& enemy : *list) reach = std::max(reach, enemy.standOff + enemy.contactWidth / 2);
    auto fail = [&](const char* file, const std::string& field, const std::string& expected) {
        throw DataError((dataDir / file).string() + ": field '" + field + "': expected " + expected);
    };
    // With the hero's front at -0.5 and a reach of 0.9, spawnX must be more than 0.4; at exactly
    // 0.4 the boxes would touch on arrival.
    if (data.world.spawnX - reach <= heroFront)
        fail("world.json", "spawnX",
             "more than " + Hundredths(heroFront + reach) +
                 ", so that an enemy or the merchant appears ahead of the hero and walks up to him");
    // The edge of the remover's box nearest the hero. Once it is known to lie behind the hero's
    // back, the drift below is sure to be positive.
    const float removerFront = data.world.removerX + WorldData::removerWidth / 2;
    if (removerFront >= heroBack)
        fail("world.json", "removerX",
             "less than " + Hundredths(heroBack - WorldData::removerWidth / 2) +
                 ", so that the remover's box lies behind the hero, out of the way of the enemies coming to him");
    // A body starts drifting from where it touched the hero; its collider comes back after one
    // second, and the contact with the remover is found a frame or two later.
    const float drift = heroFront - removerFront;
    // A drift of 6 units at 3 units a second takes 2 seconds, so with the slack the spawn delay
    // must be more than 2.1. On fast ground the one second until the collider returns decides
    // instead, as the remover cannot meet a body without one. The division is sound because
    // CheckClearance has already required a ground speed above the sum of two positive widths.
    const float taken = std::max(1.0f, drift / data.world.groundSpeed()) + kSpawnSlack;
    if (data.stages.spawnDelay <= taken)
        fail("stages.json", "spawner.spawnDelay",
             "more than " + Hundredths(taken) + " seconds, so that a beaten enemy's body has drifted the " +
                 Hundredths(drift) + " units to the remover (at " + Hundredths(data.world.groundSpeed()) +
                 " a second) and been taken before the next spawn, which would be dropped and stall the run");
}

// Opens one file, reads it with `read`, and refuses the fields `read` did not ask for.
template <class Read>
void ReadFile(const DataSource& open, const std::string& fileName, Read read) {
    // The DataFile ends with this call, so `read` must copy what it needs. If `read` throws, the
    // check for unknown fields is not reached, and a bad or missing value is reported ahead of a
    // stray one.
    const DataFile file = open(fileName);
    read(file);
    file.RefuseUnknownFields();
}

void LoadRun(const DataFile& file, GameData& data) {
    data.distanceUpdateDelay = file.Number("run.distanceUpdateDelay", 0.01f, 10.0f);
    data.goToMenuDelay = file.Number("run.goToMenuDelay", 0.0f, 10.0f);
    data.preloaderSeconds = file.Number("preloader.seconds", 0.1f, 10.0f);
    data.transitionSeconds = file.Number("menu.transitionSeconds", 0.05f, 5.0f);
    // A text must be present and be a string, but an empty one passes, as Text looks at the kind
    // of value and not at its content.
    data.texts.title = file.Text("texts.title");
    data.texts.play = file.Text("texts.play");
    data.texts.paused = file.Text("texts.paused");
    // The member's name differs from the field's, "texts.continue", because `continue` is a C++
    // keyword and cannot name a member.
    data.texts.resume = file.Text("texts.continue");
    data.texts.retry = file.Text("texts.retry");
    data.texts.menu = file.Text("texts.menu");
    data.texts.relicClose = file.Text("texts.relicClose");
    data.texts.shopTitle = file.Text("texts.shopTitle");
    data.texts.buy = file.Text("texts.buy");
    data.texts.leave = file.Text("texts.leave");
    data.texts.stageCleared = file.Text("texts.stageCleared");
    data.texts.music = file.Text("texts.music");
    data.texts.sound = file.Text("texts.sound");
    // The menu's upgrade screens.
    data.texts.upgrade = file.Text("texts.upgrade");
    // The main menu.
    data.texts.upgradesPanel = file.Text("texts.upgradesPanel");
    data.texts.relicsPanel = file.Text("texts.relicsPanel");
    data.texts.questsPanel = file.Text("texts.questsPanel");
    data.texts.shopPanel = file.Text("texts.shopPanel");
    data.texts.eventTestTitle = file.Text("texts.eventTestTitle");
    data.texts.eventTestHint = file.Text("texts.eventTestHint");
    data.texts.eventTestSend = file.Text("texts.eventTestSend");
    // The run's ad windows.
    data.stonesPerAd = file.Integer("ads.stonesPerAd", 0, 1000);
    data.texts.fallenTitle = file.Text("texts.fallenTitle");
    data.texts.ressurectQuestion = file.Text("texts.ressurectQuestion");
    data.texts.watchAd = file.Text("texts.watchAd");
    data.texts.giveUp = file.Text("texts.giveUp");
    data.texts.stageAdQuestion = file.Text("texts.stageAdQuestion");
    data.texts.noThanks = file.Text("texts.noThanks");
    data.texts.noAd = file.Text("texts.noAd");
    data.texts.noAdReload = file.Text("texts.noAdReload");
    data.texts.questAdTitle = file.Text("texts.questAdTitle");
    data.texts.freeGems = file.Text("texts.freeGems");
    data.texts.freeGemsAvailable = file.Text("texts.freeGemsAvailable");
    data.texts.freeGemsUnreached = file.Text("texts.freeGemsUnreached");
    data.texts.claim = file.Text("texts.claim");
    // Reads from the same file, so it has to stay within this loader: ReadFile checks for unknown
    // fields as soon as the loader returns.
    data.moments = LoadMoments(file);
}

// Reads what the enemies share once, from "contact", "motion" and "debuffs", then the two lists,
// and copies the shared values into the entries. CheckClearance and CheckPace rely on those
// copies.
void LoadEnemies(const DataFile& file, GameData& data, const Pictures& pictures) {
    const float mobWidth = file.Number("contact.mobWidth", 0.1f, 5.0f);
    const float bossWidth = file.Number("contact.bossWidth", 0.1f, 5.0f);
    const float mobStandOff = file.Number("contact.mobStandOff", 0.0f, 3.0f);
    const float bossStandOff = file.Number("contact.bossStandOff", 0.0f, 3.0f);
    MotionData motion = LoadMotion(file, "walkFps");
    motion.fadeSeconds = file.Number("motion.fadeSeconds", 0.0f, 5.0f);
    const DebuffTints tints = LoadDebuffTints(file);
    const std::size_t mobs = file.ListSize("mobs", 4);
    for (std::size_t i = 0; i < mobs; ++i)
        data.mobs.push_back(LoadEnemy(file, "mobs[" + std::to_string(i) + "]", EnemyType::CommonMob, tints, pictures));
    for (EnemyData& mob : data.mobs) {
        mob.contactWidth = mobWidth;
        mob.standOff = mobStandOff;
        mob.motion = motion;
    }
    const std::size_t bosses = file.ListSize("bosses", 1);
    // Two bosses may carry the same relic, as the set simply keeps one of them. But a boss has a
    // single relic and all five must turn up, so fewer than five bosses fail below even though the
    // list's own minimum is 1.
    std::set<RelicType> carried;
    for (std::size_t i = 0; i < bosses; ++i) {
        data.bosses.push_back(LoadEnemy(file, "bosses[" + std::to_string(i) + "]", EnemyType::Boss, tints, pictures));
        carried.insert(data.bosses.back().relic);
        data.bosses.back().contactWidth = bossWidth;
        data.bosses.back().standOff = bossStandOff;
        data.bosses.back().motion = motion;
    }
    // Gathers the names of the relics not carried, so that one message tells the whole gap and not
    // just the first.
    std::string uncarried;
    for (std::size_t i = 0; i < kRelicNames.size(); ++i)
        if (!carried.count(static_cast<RelicType>(i)))
            uncarried += std::string(uncarried.empty() ? "" : ", ") + std::string(kRelicNames[i]);
    if (!uncarried.empty())
        file.Fail("bosses", "every one of the five relics carried by some boss, but none carries " + uncarried);
    // The stage patterns name enemies: a name two enemies share would stand for either.
    std::map<std::string, std::string> names;  // to the field that has it first
    for (const auto& [list, field] : {std::pair{&data.mobs, "mobs"}, {&data.bosses, "bosses"}})
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = std::string(field) + "[" + std::to_string(i) + "].name";
            // emplace leaves an existing entry alone and answers it, so `first` leads to the field
            // that had the name earlier. If mobs[1] and bosses[0] share a name, the error is
            // raised for "bosses[0].name" and points to "mobs[1].name".
            const auto [first, added] = names.emplace((*list)[i].name, at);
            if (!added)
                file.Fail(at, "a name of this enemy's own, found " + Quoted((*list)[i].name) +
                                  ", which " + first->second + " has");
        }
}

}  // namespace

// Indexed without a check, so `kind` must be one of the five, and the names must follow the enum's
// order. The view refers to a literal and stays valid for the whole run.
std::string_view Name(DebuffKind kind) {
    static constexpr std::string_view names[] = {"Stun", "Bleeding", "Burning", "Poison", "Freeze"};
    return names[static_cast<std::size_t>(kind)];
}

// LoadEffect uses this to pick the tint and to demand a linkedChance, while AddDebuff in the enemy
// templates attaches the linked debuff through a switch of its own. A new link has to be added in
// both places.
std::optional<DebuffKind> LinkedKind(DebuffKind kind) {
    switch (kind) {
        case DebuffKind::Burning:
        case DebuffKind::Freeze: return DebuffKind::Stun;
        case DebuffKind::Poison: return DebuffKind::Bleeding;
        default: return std::nullopt;
    }
}

// The match is exact, and null means that no enemy has the name. The pointer leads into `mobs` or
// `bosses` and is good until that vector changes.
const EnemyData* GameData::FindEnemy(std::string_view name) const {
    for (const auto* list : {&mobs, &bosses})
        for (const EnemyData& enemy : *list)
            if (enemy.name == name) return &enemy;
    return nullptr;
}

std::size_t GameData::SceneryOfStage(int stage) const {
    // A GameData filled by LoadStages has at least one pattern; for one without patterns this
    // keeps the remainder below from dividing by zero.
    if (stages.patterns.empty()) return 0;
    const auto count = static_cast<long long>(stages.patterns.size());
    // Stages count from 1 and the patterns repeat: with 3 of them stage 1 uses pattern 0, stage 3
    // pattern 2 and stage 4 pattern 0 again. In C++ the remainder of a negative number is not
    // positive, so count is added: stage 0 gives -1, then 2. The wide type keeps stage - 1 from
    // overflowing at the smallest int.
    const long long pattern = ((static_cast<long long>(stage) - 1) % count + count) % count;
    return stages.patterns[static_cast<std::size_t>(pattern)].scenery;
}

GameData LoadGameData(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir) {
    // Capturing dataDir by reference is enough, because the other overload calls the function only
    // before it returns and does not keep it.
    return LoadGameData(
        dataDir, [&dataDir](const std::string& fileName) { return DataFile::Load(dataDir, fileName); }, assetsDir);
}

GameData LoadGameData(const std::filesystem::path& dataDir, const DataSource& open,
                      const std::filesystem::path& assetsDir) {
    // Built up locally and returned at the end, so an exception from a loader or a check leaves
    // the caller without a half-filled GameData. The files come from `open`; dataDir serves just
    // to name them in the messages of the two checks.
    GameData data;
    ReadFile(open, "game.json", [&](const DataFile& file) { LoadRun(file, data); });
    ReadFile(open, "hero.json", [&](const DataFile& file) { data.hero = LoadHero(file); });
    const Pictures pictures(assetsDir / "sprites", ".png", "picture");
    ReadFile(open, "enemies.json", [&](const DataFile& file) { LoadEnemies(file, data, pictures); });
    const Sounds sounds(assetsDir / "sounds", std::string(kSoundExtension), "sound");
    ReadFile(open, "world.json", [&](const DataFile& file) { data.world = LoadWorld(file, pictures, sounds); });
    ReadFile(open, "stages.json", [&](const DataFile& file) { data.stages = LoadStages(file, data, pictures); });
    ReadFile(open, "shop.json", [&](const DataFile& file) { data.shop = LoadShop(file, pictures); });
    ReadFile(open, "quests.json", [&](const DataFile& file) { data.quests = LoadQuests(file); });
    // Comes before CheckPace, which divides by the ground speed that this check has found large
    // enough.
    CheckClearance(data, dataDir);
    CheckPace(data, dataDir);
    return data;
}

}  // namespace emberpath::scenes
