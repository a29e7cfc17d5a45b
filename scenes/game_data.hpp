#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.hpp"
#include "game/core/GameTypes.hpp"
#include "scenes/data.hpp"
#include "scenes/moments_data.hpp"

namespace emberpath::scenes {

// An attack animation: its length and where in it (0..1) the blow lands.
struct StrikeTiming {
    float seconds = 0.5f;
    float strikeAt = 0.5f;
};

// How a creature's strip is played: loop rates, and the small moves laid over its frames, in
// world units (one art pixel of a creature drawn at 16 pixels a unit is 0.0625).
struct MotionData {
    float moveFps = 10.0f;         // the run or walk loop
    float idleSeconds = 0.8f;      // one loop of the idle
    float hitSeconds = 0.25f;
    float deathSeconds = 0.6f;     // the fall; its last frame then holds
    float fadeSeconds = 0.0f;      // after the fall the body fades out over this long; 0 keeps it
    float blowHoldSeconds = 0.1f;  // the blow frame stays out this long after the strike
    float bob = 0.0625f;           // up at each stride
    float lunge = 0.5f;            // toward the foe at the blow
    float knockBack = 0.25f;       // away from the foe when hit
};

struct HeroData {
    float attackDelay = 1.0f;
    float startStamina = 100.0f;
    float staminaUseRate = 0.5f;
    float ressurectionDamageBoost = 2.0f;
    int ressurectionDamageBoostTime = 10;
    StrikeTiming attack;
    MotionData motion;
    float stunFps = 5.0f;
    float x = -2.6f, y = -3.2f;
    float width = 1.4f, height = 1.8f;
};

enum class DebuffKind { Stun, Bleeding, Burning, Poison, Freeze };
std::string_view Name(DebuffKind kind);
// Burning and freezing try a stun, poison tries a bleed.
std::optional<DebuffKind> LinkedKind(DebuffKind kind);

// A boss's debuff and the tint it gives the hero, with the linked one's chance and tint where
// its kind has a link.
struct EffectData {
    DebuffKind kind = DebuffKind::Stun;
    int activationChance = 0;
    ember::Color color = ember::Color::white;
    int linkedChance = 0;
    ember::Color linkedColor = ember::Color::white;
};

struct EnemyData {
    std::string name;
    std::string sprite;
    EnemyType type = EnemyType::CommonMob;
    int health = 100, armor = 0, damage = 10;
    float attackDelay = 1.5f;
    float moveSpeed = 3.0f;
    int magicStoneReward = 0;
    float magicStoneChance = 0.0f;
    StrikeTiming attack;
    MotionData motion;  // the same for every enemy
    RelicType relic = RelicType::None;
    std::string relicIcon, relicDescription;
    std::optional<EffectData> effect;
    float contactWidth = 0.6f;  // the collider's width: where the fight begins
    // How far the collider sits in front of the body, toward the hero: the body stops that much
    // further off, so that foes stand face to face instead of inside each other.
    float standOff = 0.0f;
};

// One scrolling background layer: two tiles of its width that take turns. Each land gives it its
// picture.
struct LayerData {
    std::string name;
    float y = 0.0f, width = 10.8f, scrollSpeed = 1.0f;
    int sortingOrder = 0;
};

// A land's pictures: its sky (which fills the camera's view behind everything) and one for each
// background layer, by the layer's index.
struct SceneryData {
    std::string name, sky;
    std::vector<std::string> layers;
    std::string music;  // the land's theme, a sound of the assets
};

// How a landed blow and a running step look: only drawing reads these, never the rules.
struct FeelData {
    float flashSeconds = 0.1f;     // the struck one's white flash fades out in this long
    float flashAlpha = 0.85f;      // from this opacity
    float knockBackSeconds = 0.18f;
    float knockBack = 0.1f;        // how far the picture is pushed, a share of the struck one's height
    float sparkSeconds = 0.24f;
    float critSparkScale = 1.5f;   // a doubled hit's sparks, against an ordinary hit's
    float shakeSeconds = 0.3f;
    float bossShake = 0.14f;       // world units: a boss's strike
    float critShake = 0.09f;       // and a doubled hit
    float critNumberScale = 1.4f;  // a doubled hit's number, against an ordinary one's
    ember::Color critNumberColor = ember::Color::white;
    float dustEverySeconds = 0.2f;
    float dustSeconds = 0.32f;
    float merchantBob = 0.05f;     // world units the merchant's breath lifts him
};

struct WorldData {
    float cameraSize = 9.6f;  // half the view height, world units
    float groundY = -4.0f;
    float spawnX = 7.0f;
    float removerX = -8.0f;
    static constexpr float removerWidth = 1.0f;  // of its box, which takes every body it touches
    // Back to front; the last is the ground, whose speed is also the walking speed.
    std::vector<LayerData> layers;
    // The lands a stage pattern may be set in, and the real seconds of the crossfade from one to
    // the next as a stage begins.
    std::vector<SceneryData> sceneries;
    float sceneryFadeSeconds = 2.0f;
    std::string bossMusic = "theme_boss";  // played through every boss fight, whatever the land
    float progressY = 8.4f, progressSpacing = 0.9f, progressLerp = 0.15f;
    ember::Color progressCompleted = ember::Color::white;
    FeelData feel;
    float groundSpeed() const { return layers.empty() ? 0.0f : layers.back().scrollSpeed; }
};

struct PatternData {
    std::string name;
    std::vector<std::string> pool;  // four mobs first, the boss last
    std::size_t scenery = 0;        // its land, by its index in world.sceneries
};

struct StagesData {
    float spawnDelay = 3.0f;
    float hpAndArmorUpgradeCoef = 0.0f, damageUpgradeCoef = 0.0f, rewardUpgradeCoef = 0.0f;
    std::string merchantSprite;
    float merchantIdleFps = 5.0f;
    float merchantSpeed = 3.0f;
    float merchantContactWidth = 0.6f;
    std::vector<PatternData> patterns;
};

struct ShopSlotData {
    UpgradeType type = UpgradeType::Heatlh;
    int value = 0, price = 0;
    std::string icon;
};

// One quest of the menu's quest panel: its category's lifetime count must reach the goal; the
// reward is paid in magic stones, once, marked under the quest's own claim key.
struct QuestData {
    QuestCategory category = QuestCategory::Hunting;
    int goal = 1, reward = 1;
    std::string claimKey;
};

// The tuning values and texts of data/.
struct GameData {
    float distanceUpdateDelay = 0.2f;  // scaled seconds per metre
    float goToMenuDelay = 1.0f;        // real seconds between the transition and the menu
    float preloaderSeconds = 2.0f;
    float transitionSeconds = 0.6f;
    struct Texts {
        std::string title, play, paused, resume, retry, menu, relicClose;
        std::string shopTitle, buy, leave, stageCleared, music, sound;
        // The menu's upgrade screens.
        std::string upgrade;
        // The main menu: its panels' names (under their buttons and as their titles) and the
        // hidden event test window.
        std::string upgradesPanel, relicsPanel, questsPanel, shopPanel;
        std::string eventTestTitle, eventTestHint, eventTestSend;
        // The run's ad windows; stageAdQuestion's {0} is the stones one ad pays.
        std::string fallenTitle, ressurectQuestion, watchAd, giveUp, stageAdQuestion, noThanks, noAd, noAdReload;
        // The menu's bonus offer over a claimed quest.
        std::string questAdTitle;
        // The free gems of the menu's shop panel: the entry's name, the two descriptions, the claim.
        std::string freeGems, freeGemsAvailable, freeGemsUnreached, claim;
    } texts;
    int stonesPerAd = 5;  // magic stones of one stage-complete ad, before doubling
    MomentsData moments;
    HeroData hero;
    std::vector<EnemyData> mobs;
    std::vector<EnemyData> bosses;
    WorldData world;
    StagesData stages;
    std::vector<ShopSlotData> shop;
    // Hunting, then running, then upgrading; within a category by rising goal.
    std::vector<QuestData> quests;

    const EnemyData* FindEnemy(std::string_view name) const;
    // The land of a stage (the first is 1): its pattern's, as the patterns repeat in a cycle.
    std::size_t SceneryOfStage(int stage) const;
};

class DataFile;

// Gives the data file of a name ("game.json"), or throws DataError.
using DataSource = std::function<DataFile(const std::string& fileName)>;

// Throws DataError naming the file, the field and what was expected. The pictures the data names
// must be in assetsDir.
GameData LoadGameData(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir = DefaultAssetsDir());
// The same with each file from `open` (texts held in memory, say), as if it were in dataDir:
// messages name that folder.
GameData LoadGameData(const std::filesystem::path& dataDir, const DataSource& open,
                      const std::filesystem::path& assetsDir = DefaultAssetsDir());

}  // namespace emberpath::scenes
