#include "scenes/game_data.hpp"

#include <set>

#include "scenes/data.hpp"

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
                        std::to_string(hero.attackDelay) + "), so that every swing ends before the next");
    hero.x = file.Number("position.x", -5.0f, 5.0f);
    hero.y = file.Number("position.y", -9.0f, 9.0f);
    hero.width = file.Number("size.width", 0.1f, 5.0f);
    hero.height = file.Number("size.height", 0.1f, 5.0f);
    return hero;
}

EnemyData LoadEnemy(const DataFile& file, const std::string& at, EnemyType type) {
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
        file.Choice(at + ".effect.kind", {"Stun"});
        enemy.effect = EffectData{file.Integer(at + ".effect.activationChance", 0, 100),
                                  LoadColor(file, at + ".effect.color")};
    }
    return enemy;
}

}  // namespace

const EnemyData* GameData::FindEnemy(std::string_view name) const {
    for (const auto* list : {&mobs, &bosses})
        for (const EnemyData& enemy : *list)
            if (enemy.name == name) return &enemy;
    return nullptr;
}

GameData LoadGameData(const std::filesystem::path& dataDir) {
    GameData data;
    {
        const DataFile file = DataFile::Load(dataDir, "game.json");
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
    }
    data.hero = LoadHero(DataFile::Load(dataDir, "hero.json"));
    {
        const DataFile file = DataFile::Load(dataDir, "enemies.json");
        const std::size_t mobs = file.ListSize("mobs", 4);
        for (std::size_t i = 0; i < mobs; ++i)
            data.mobs.push_back(LoadEnemy(file, "mobs[" + std::to_string(i) + "]", EnemyType::CommonMob));
        const std::size_t bosses = file.ListSize("bosses", 1);
        std::set<RelicType> carried;
        std::set<std::string> names;
        for (std::size_t i = 0; i < bosses; ++i) {
            data.bosses.push_back(LoadEnemy(file, "bosses[" + std::to_string(i) + "]", EnemyType::Boss));
            carried.insert(data.bosses.back().relic);
        }
        if (carried.size() != 5)
            throw DataError(file.name() + ": field 'bosses': expected every one of the five relics carried by some boss");
        for (const auto* list : {&data.mobs, &data.bosses})
            for (const EnemyData& enemy : *list)
                if (!names.insert(enemy.name).second)
                    throw DataError(file.name() + ": enemy name '" + enemy.name + "' appears twice; names must be unique");
    }
    {
        const DataFile file = DataFile::Load(dataDir, "world.json");
        data.world.cameraSize = file.Number("camera.orthographicSize", 1.0f, 50.0f);
        data.world.groundY = file.Number("ground.y", -50.0f, 50.0f);
        data.world.scrollSpeed = file.Number("ground.scrollSpeed", 0.1f, 50.0f);
        data.world.loopStartX = file.Number("ground.loopStartX", -100.0f, 100.0f);
        data.world.loopEndX = file.Number("ground.loopEndX", -100.0f, 100.0f);
        data.world.spawnX = file.Number("spawnX", -100.0f, 100.0f);
        data.world.removerX = file.Number("removerX", -100.0f, 100.0f);
    }
    return data;
}

}  // namespace emberpath::scenes
