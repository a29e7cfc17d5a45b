#include "scenes/game_data.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "engine/number_text.hpp"
#include "scenes/data.hpp"
#include "scenes/sorting.hpp"

namespace emberpath::scenes {

namespace {

StrikeTiming LoadStrike(const DataFile& file, const std::string& at) {
    return {file.Number(at + ".seconds", 0.05f, 5.0f), file.Number(at + ".strikeAt", 0.0f, 1.0f)};
}

ember::Color LoadColor(const DataFile& file, const std::string& at) {
    file.ListSize(at, 4);
    return {file.Number(at + "[0]", 0, 1), file.Number(at + "[1]", 0, 1), file.Number(at + "[2]", 0, 1),
            file.Number(at + "[3]", 0, 1)};
}

// The fields every creature's motion has; `loop` names its run or walk loop. A blow frame must
// stay out for two frames of play at least, so that the frame of the strike shows it.
MotionData LoadMotion(const DataFile& file, const std::string& loop) {
    MotionData motion;
    motion.moveFps = file.Number("motion." + loop, 1.0f, 60.0f);
    motion.idleSeconds = file.Number("motion.idleSeconds", 0.1f, 10.0f);
    motion.hitSeconds = file.Number("motion.hitSeconds", 0.05f, 5.0f);
    motion.deathSeconds = file.Number("motion.deathSeconds", 0.05f, 5.0f);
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
    if (hero.attack.seconds >= hero.attackDelay)
        throw DataError(file.name() + ": field 'attackAnimation.seconds': expected less than attackDelay (" +
                        ember::ShortestText(hero.attackDelay) + "), so that every swing ends before the next");
    hero.motion = LoadMotion(file, "runFps");
    hero.stunFps = file.Number("motion.stunFps", 1.0f, 60.0f);
    hero.x = file.Number("position.x", -5.0f, 5.0f);
    hero.y = file.Number("position.y", -9.0f, 9.0f);
    hero.width = file.Number("size.width", 0.1f, 5.0f);
    hero.height = file.Number("size.height", 0.1f, 5.0f);
    return hero;
}

using DebuffTints = std::array<ember::Color, 5>;  // by kind

DebuffTints LoadDebuffTints(const DataFile& file) {
    DebuffTints tints;
    for (std::size_t i = 0; i < tints.size(); ++i)
        tints[i] = LoadColor(file, "debuffs." + std::string(Name(static_cast<DebuffKind>(i))) + ".color");
    return tints;
}

EffectData LoadEffect(const DataFile& file, const std::string& at, const DebuffTints& tints) {
    EffectData effect;
    effect.kind = static_cast<DebuffKind>(file.Choice(at + ".kind", {"Stun", "Bleeding", "Burning", "Poison", "Freeze"}));
    effect.activationChance = file.Integer(at + ".activationChance", 0, 100);
    effect.color = tints[static_cast<std::size_t>(effect.kind)];
    if (const std::optional<DebuffKind> linked = LinkedKind(effect.kind)) {
        effect.linkedChance = file.Integer(at + ".linkedChance", 0, 100);
        effect.linkedColor = tints[static_cast<std::size_t>(*linked)];
    } else if (file.Has(at + ".linkedChance")) {
        throw DataError(file.name() + ": field '" + at + ".linkedChance': expected none, since " +
                        std::string(Name(effect.kind)) + " tries no other debuff (only Burning, Freeze and Poison do)");
    }
    return effect;
}

EnemyData LoadEnemy(const DataFile& file, const std::string& at, EnemyType type, const DebuffTints& tints) {
    EnemyData enemy;
    enemy.type = type;
    enemy.name = file.Text(at + ".name");
    enemy.sprite = file.Text(at + ".sprite");
    enemy.health = file.Integer(at + ".health", 1, 1000000);
    enemy.armor = file.Integer(at + ".armor", 0, 100000);
    enemy.damage = file.Integer(at + ".damage", 0, 100000);
    enemy.attackDelay = file.Number(at + ".attackDelay", 0.1f, 10.0f);
    enemy.moveSpeed = file.Number(at + ".moveSpeed", 0.1f, 20.0f);
    enemy.attack = LoadStrike(file, at + ".attackAnimation");
    if (type == EnemyType::Boss) {
        enemy.magicStoneReward = file.Integer(at + ".magicStoneReward", 0, 1000);
        enemy.magicStoneChance = file.Number(at + ".magicStoneChance", 0.0f, 1.0f);
        // Every boss carries a relic and a debuff: the fight's end and the hero's hit use both.
        enemy.relic = static_cast<RelicType>(
            file.Choice(at + ".relic.type", {"Endurance", "Vampire", "Power", "Protection", "Necklace"}));
        enemy.relicIcon = file.Text(at + ".relic.icon");
        enemy.relicDescription = file.Text(at + ".relic.description");
        enemy.effect = LoadEffect(file, at + ".effect", tints);
    }
    return enemy;
}

WorldData LoadWorld(const DataFile& file) {
    WorldData world;
    world.cameraSize = file.Number("camera.orthographicSize", 1.0f, 50.0f);
    world.groundY = file.Number("ground.y", -50.0f, 50.0f);
    world.spawnX = file.Number("spawnX", -100.0f, 100.0f);
    world.removerX = file.Number("removerX", -100.0f, 100.0f);
    world.skySprite = file.Text("sky.sprite");
    const std::size_t layers = file.ListSize("layers", 1);
    for (std::size_t i = 0; i < layers; ++i) {
        const std::string at = "layers[" + std::to_string(i) + "]";
        world.layers.push_back({file.Text(at + ".name"), file.Text(at + ".sprite"), file.Number(at + ".y", -50, 50),
                                file.Number(at + ".width", 1.0f, 100.0f), file.Number(at + ".scrollSpeed", 0.05f, 50.0f),
                                file.Integer(at + ".sortingOrder", sorting::Sky + 1, sorting::Creatures - 1)});
    }
    world.progressY = file.Number("progress.y", -50.0f, 50.0f);
    world.progressSpacing = file.Number("progress.spacing", 0.1f, 5.0f);
    world.progressLerp = file.Number("progress.lerpStrength", 0.0f, 1.0f);
    world.progressCompleted = LoadColor(file, "progress.completedColor");
    return world;
}

StagesData LoadStages(const DataFile& file, const GameData& data) {
    StagesData stages;
    stages.spawnDelay = file.Number("spawner.spawnDelay", 0.1f, 30.0f);
    stages.hpAndArmorUpgradeCoef = file.Number("spawner.hpAndArmorUpgradeCoef", 0.0f, 0.4f);
    stages.damageUpgradeCoef = file.Number("spawner.damageUpgradeCoef", 0.0f, 0.35f);
    stages.rewardUpgradeCoef = file.Number("spawner.rewardUpgradeCoef", 0.0f, 0.4f);
    stages.merchantSprite = file.Text("merchant.sprite");
    stages.merchantIdleFps = file.Number("merchant.idleFps", 1.0f, 60.0f);
    stages.merchantSpeed = file.Number("merchant.moveSpeed", 0.1f, 20.0f);
    stages.merchantContactWidth = file.Number("merchant.contactWidth", 0.1f, 5.0f);
    const std::size_t patterns = file.ListSize("patterns", 1);
    for (std::size_t i = 0; i < patterns; ++i) {
        const std::string at = "patterns[" + std::to_string(i) + "]";
        PatternData pattern{file.Text(at + ".name"), {}};
        const std::size_t entries = file.ListSize(at + ".pool", 5);
        for (std::size_t e = 0; e < entries; ++e) {
            const std::string entry = at + ".pool[" + std::to_string(e) + "]";
            const std::string name = file.Text(entry);
            const EnemyData* enemy = data.FindEnemy(name);
            const bool last = e + 1 == entries;
            // Entries 0 to 3 are drawn as common mobs; the last one is the stage's boss.
            if (!enemy || (last ? enemy->type != EnemyType::Boss : enemy->type != EnemyType::CommonMob))
                throw DataError(file.name() + ": field '" + entry + "': expected the name of a " +
                                (last ? "boss" : "common mob") + " of enemies.json, found \"" + name + "\"");
            pattern.pool.push_back(name);
        }
        stages.patterns.push_back(std::move(pattern));
    }
    return stages;
}

std::vector<ShopSlotData> LoadShop(const DataFile& file) {
    std::vector<ShopSlotData> slots;
    const std::size_t count = file.ListSize("slots", 1);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string at = "slots[" + std::to_string(i) + "]";
        ShopSlotData slot;
        slot.type = static_cast<UpgradeType>(file.Choice(at + ".upgradeType", {"Heatlh", "Stamina", "Damage", "Armor"}));
        const bool percent = slot.type == UpgradeType::Heatlh || slot.type == UpgradeType::Stamina;
        slot.value = file.Integer(at + ".upgradeValue", 1, percent ? 100 : 10000);
        slot.price = file.Integer(at + ".itemPrice", 0, 1000000);
        slot.icon = file.Text(at + ".icon");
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
    for (const auto& [field, category] : categories) {
        const std::size_t count = file.ListSize(field, 1);
        if (count > kQuestsPerCategory)
            throw DataError(file.name() + ": field '" + field + "': expected at most " +
                            std::to_string(kQuestsPerCategory) + " quests, as many as the quest panel has rows for");
        for (std::size_t i = 0; i < count; ++i) {
            const std::string at = std::string(field) + "[" + std::to_string(i) + "]";
            QuestData quest{category, file.Integer(at + ".goal", 1, 100000000), file.Integer(at + ".reward", 1, 100000),
                            file.Text(at + ".claimKey")};
            if (i > 0 && quest.goal <= quests.back().goal)
                throw DataError(file.name() + ": field '" + at + ".goal': expected more than the goal before it (" +
                                std::to_string(quests.back().goal) + ")");
            if (i > 0 && quest.reward < quests.back().reward)
                throw DataError(file.name() + ": field '" + at + ".reward': expected at least the reward before it (" +
                                std::to_string(quests.back().reward) + ")");
            if (quest.claimKey.empty() || !claimKeys.insert(quest.claimKey).second)
                throw DataError(file.name() + ": field '" + at + ".claimKey': expected a key of this quest's own, found \"" +
                                quest.claimKey + "\"" + (quest.claimKey.empty() ? "" : ", which another quest has"));
            quests.push_back(std::move(quest));
        }
    }
    return quests;
}

// A dead body, and the merchant after the shop, get their collider back one second after they
// start drifting with the ground; by then they must have left the hero, or they would begin a
// new contact with it.
void CheckClearance(const GameData& data, const std::string& worldFile) {
    float widest = data.stages.merchantContactWidth;
    for (const auto* list : {&data.mobs, &data.bosses})
        for (const EnemyData& enemy : *list) widest = std::max(widest, enemy.contactWidth);
    const float needed = data.hero.width + widest;  // from touching to clear, centre to centre, twice
    if (data.world.groundSpeed() * 1.0f <= needed)
        throw DataError(worldFile + ": field 'layers[" + std::to_string(data.world.layers.size() - 1) +
                        "].scrollSpeed': expected more than " + ember::ShortestText(needed) +
                        " units a second, so that a body or the merchant has left the hero before its collider "
                        "comes back after one second");
}

// Opens one file, reads it with `read`, and refuses the fields `read` did not ask for. Answers
// the file's name as messages give it.
template <class Read>
std::string ReadFile(const DataSource& open, const std::string& fileName, Read read) {
    const DataFile file = open(fileName);
    read(file);
    file.RefuseUnknownFields();
    return file.name();
}

void LoadRun(const DataFile& file, GameData& data) {
    data.distanceUpdateDelay = file.Number("run.distanceUpdateDelay", 0.01f, 10.0f);
    data.goToMenuDelay = file.Number("run.goToMenuDelay", 0.0f, 10.0f);
    data.preloaderSeconds = file.Number("preloader.seconds", 0.1f, 10.0f);
    data.transitionSeconds = file.Number("menu.transitionSeconds", 0.05f, 5.0f);
    data.texts.title = file.Text("texts.title");
    data.texts.play = file.Text("texts.play");
    data.texts.paused = file.Text("texts.paused");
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
}

void LoadEnemies(const DataFile& file, GameData& data) {
    const float mobWidth = file.Number("contact.mobWidth", 0.1f, 5.0f);
    const float bossWidth = file.Number("contact.bossWidth", 0.1f, 5.0f);
    const float mobStandOff = file.Number("contact.mobStandOff", 0.0f, 3.0f);
    const float bossStandOff = file.Number("contact.bossStandOff", 0.0f, 3.0f);
    MotionData motion = LoadMotion(file, "walkFps");
    motion.fadeSeconds = file.Number("motion.fadeSeconds", 0.0f, 5.0f);
    const DebuffTints tints = LoadDebuffTints(file);
    const std::size_t mobs = file.ListSize("mobs", 4);
    for (std::size_t i = 0; i < mobs; ++i)
        data.mobs.push_back(LoadEnemy(file, "mobs[" + std::to_string(i) + "]", EnemyType::CommonMob, tints));
    for (EnemyData& mob : data.mobs) {
        mob.contactWidth = mobWidth;
        mob.standOff = mobStandOff;
        mob.motion = motion;
    }
    const std::size_t bosses = file.ListSize("bosses", 1);
    std::set<RelicType> carried;
    std::set<std::string> names;
    for (std::size_t i = 0; i < bosses; ++i) {
        data.bosses.push_back(LoadEnemy(file, "bosses[" + std::to_string(i) + "]", EnemyType::Boss, tints));
        carried.insert(data.bosses.back().relic);
        data.bosses.back().contactWidth = bossWidth;
        data.bosses.back().standOff = bossStandOff;
        data.bosses.back().motion = motion;
    }
    if (carried.size() != 5)
        throw DataError(file.name() + ": field 'bosses': expected every one of the five relics carried by some boss");
    for (const auto* list : {&data.mobs, &data.bosses})
        for (const EnemyData& enemy : *list)
            if (!names.insert(enemy.name).second)
                throw DataError(file.name() + ": enemy name '" + enemy.name + "' appears twice; names must be unique");
}

}  // namespace

std::string_view Name(DebuffKind kind) {
    static constexpr std::string_view names[] = {"Stun", "Bleeding", "Burning", "Poison", "Freeze"};
    return names[static_cast<std::size_t>(kind)];
}

std::optional<DebuffKind> LinkedKind(DebuffKind kind) {
    switch (kind) {
        case DebuffKind::Burning:
        case DebuffKind::Freeze: return DebuffKind::Stun;
        case DebuffKind::Poison: return DebuffKind::Bleeding;
        default: return std::nullopt;
    }
}

const EnemyData* GameData::FindEnemy(std::string_view name) const {
    for (const auto* list : {&mobs, &bosses})
        for (const EnemyData& enemy : *list)
            if (enemy.name == name) return &enemy;
    return nullptr;
}

GameData LoadGameData(const std::filesystem::path& dataDir) {
    return LoadGameData([&dataDir](const std::string& fileName) { return DataFile::Load(dataDir, fileName); });
}

GameData LoadGameData(const DataSource& open) {
    GameData data;
    ReadFile(open, "game.json", [&](const DataFile& file) { LoadRun(file, data); });
    ReadFile(open, "hero.json", [&](const DataFile& file) { data.hero = LoadHero(file); });
    ReadFile(open, "enemies.json", [&](const DataFile& file) { LoadEnemies(file, data); });
    const std::string worldFile =
        ReadFile(open, "world.json", [&](const DataFile& file) { data.world = LoadWorld(file); });
    ReadFile(open, "stages.json", [&](const DataFile& file) { data.stages = LoadStages(file, data); });
    ReadFile(open, "shop.json", [&](const DataFile& file) { data.shop = LoadShop(file); });
    ReadFile(open, "quests.json", [&](const DataFile& file) { data.quests = LoadQuests(file); });
    CheckClearance(data, worldFile);
    return data;
}

}  // namespace emberpath::scenes
