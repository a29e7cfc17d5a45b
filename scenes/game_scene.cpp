#include <tuple>

#include "engine/audio.hpp"
#include "engine/physics2d.hpp"
#include "engine/render.hpp"
#include "game/core/DestroyMobTrigger.hpp"
#include "scenes/creature_sounds.hpp"
#include "scenes/hero.hpp"
#include "scenes/moments.hpp"
#include "scenes/physics_layers.hpp"
#include "scenes/run_parts.hpp"
#include "scenes/scenery.hpp"
#include "scenes/sorting.hpp"
#include "game/core/GameManager.hpp"
#include "game/quests/HuntingQuests.hpp"
#include "game/quests/RunningQuests.hpp"
#include "scenes/ad_windows.hpp"
#include "scenes/blow_feel.hpp"
#include "scenes/controllers.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/palette.hpp"
#include "scenes/transition.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

// The number that rises over whoever took the hit; destroyed by the run controller.
std::shared_ptr<const Template> DamagePopupTemplate() {
    return std::make_shared<Template>(Template{"DamagePopup", "", [](GameObject& root) {
        World& world = root.world();
        GameObject& canvas = MakeCanvas(world, "Canvas", &root, sorting::Effects);
        canvas.GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
        MakeLabel(world, "Amount", canvas, {{0.5f, 0.5f}, {}, {300, 90}}, "", 64, palette::Ember).bold = true;
        root.AddComponent<DamageNumber>();
    }});
}

// Calls a method of the run controller from a button, if the controller is still there.
std::function<void()> Call(GameManager& manager, void (GameManager::*method)()) {
    return [ref = Ref<GameManager>(manager), method] {
        if (GameManager* target = ref.Get()) (target->*method)();
    };
}

void BuildPausePanel(World& world, GameObject& canvas, GameManager& manager, const GameData& data) {
    GameObject& panel = MakeFullRect(world, "PausePanel", canvas);
    panel.AddComponent<Image>().color = palette::Shade;
    GameObject& card = MakePicture(world, "Card", panel, {{0.5f, 0.5f}, {0, 40}, {720, 880}}, "window_frame").gameObject();
    MakeLabel(world, "Title", card, {{0.5f, 1.0f}, {0, -130}, {620, 120}}, data.texts.paused, font::Title, palette::Ash)
        .bold = true;
    MakeButton(world, "ContinueButton", panel, {{0.5f, 0.5f}, {0, 100}, {560, 150}}, data.texts.resume,
               Call(manager, &GameManager::ContinueGame))
        .backRole = Selectable::BackRole::Close;
    // Retry only reloads the scene and keeps the time scale; the new run starts time itself.
    MakeButton(world, "RetryButton", panel, {{0.5f, 0.5f}, {0, -80}, {560, 150}}, data.texts.retry,
               Call(manager, &GameManager::Retry), ButtonStyle::Secondary);
    // No resume here: the run stays still under the transition, and the menu starts time again.
    MakeButton(world, "MenuButton", panel, {{0.5f, 0.5f}, {0, -260}, {560, 150}}, data.texts.menu,
               Call(manager, &GameManager::GoToMenu), ButtonStyle::Secondary);
    panel.SetActive(false);
    manager.pausePanel = &panel;
}

// Coins and magic stones of the run, each a number beside its icon, at the top left.
void BuildPurse(World& world, GameObject& hud, GameManager& manager) {
    const struct {
        const char* icon;
        const char* name;
        float y;
        Color color;
        Ref<Text>* label;
    } rows[] = {{"coin", "CoinsText", -80.0f, palette::Ember, &manager.playerCoinsText},
                {"magic_stone", "StonesText", -170.0f, palette::Ash, &manager.playerMagicStonesText}};
    for (const auto& row : rows) {
        MakePicture(world, std::string(row.name) + "Plate", hud, {{0.0f, 1.0f}, {180, row.y}, {320, 85}}, "hud_plate");
        MakePicture(world, std::string(row.name) + "Icon", hud, {{0.0f, 1.0f}, {75, row.y}, {64, 64}}, row.icon);
        *row.label = &MakeLabel(world, row.name, hud, {{0.0f, 1.0f}, {255, row.y}, {250, 80}}, "0", font::Hud,
                                row.color, TextAlignment::Left);
    }
}

// The play plane: camera, the scrolling background, the hero, the run's plan and the remover
// on the left edge.
PlayerBehavior& BuildPlayPlane(World& world, GameObject& root, Animator& banner, MusicPlayer& music,
                               const GameData& data) {
    const WorldData& plane = data.world;
    GameObject& stage = world.CreateObject("World", &root);

    // The land follows the stage plan, from the first pattern's.
    LandScenery& scenery = BuildScenery(world, stage, data, data.SceneryOfStage(1));
    FollowLands(music, scenery, data);
    PlayerBehavior& hero = BuildHero(world, stage, data);
    BuildDebuffParticles(world, stage, data);
    LevelStage& plan = BuildRunPlan(world, stage, banner, data);
    scenery.plan = &plan;
    AddNextLandLine(world, banner, plan, data);
    BuildProgressRow(world, stage, data);

    GameObject& remover = world.CreateObject("OffscreenRemover", &stage);
    remover.transform.localPosition = {plane.removerX, 0.0f, 0.0f};
    auto& edge = remover.AddComponent<BoxCollider2D>();
    edge.size = {WorldData::removerWidth, 40.0f};
    edge.layer = layers::Remover;
    remover.AddComponent<DestroyMobTrigger>();
    return hero;
}

// Coins and stones chime as the display flashes for them.
void AddGainSounds(World& world, GameObject& hud, Animator& display) {
    for (const auto& [trigger, clip, takes] : {std::tuple{"GainCoins", "coins", kTakesOfFrequentSounds},
                                               std::tuple{"GainStones", "stones", 1}}) {
        auto& source = world.CreateObject(std::string(trigger) + "Sound", &hud).AddComponent<AudioSource>();
        source.clip = ClipWithTakes(clip, 0.6f, takes);
        source.outputGroup = "Effects";
        display.BindEvent(trigger, [ref = Ref<AudioSource>(source)] {
            if (ref) ref->Play();
        });
    }
}

}  // namespace

void BuildGameScene(World& world, const GameData& data) {
    // A run always starts playing. The load comes at the end of the frame that asked for it, and
    // whatever stopped time in that frame (a pause tapped after Retry) belongs to the run that left.
    world.time.timeScale = 1.0f;
    layers::Configure(world.physics());
    ConfigureMixer(world);
    GameObject& root = world.CreateObject("Game");
    MusicPlayer& music = BuildMusic(world, root, data, data.SceneryOfStage(1));

    auto& manager = world.CreateObject("GameManager", &root).AddComponent<GameManager>();
    manager.distanceUpdateDelay = data.distanceUpdateDelay;
    manager.goToMenuDelay = data.goToMenuDelay;
    manager.dmgCanvas = DamagePopupTemplate();
    // The lifetime counts of the hunting and running quests move with the run's kills and metres.
    GameObject& quests = world.CreateObject("Quests", &root);
    quests.AddComponent<HuntingQuests>();
    quests.AddComponent<RunningQuests>();

    GameObject& canvas = MakeCanvas(world, "Canvas", &root);
    Animator& banner = BuildStageBanner(world, canvas, data);
    PlayerBehavior& hero = BuildPlayPlane(world, root, banner, music, data);

    GameObject& hud = MakeFullRect(world, "HUD", canvas);
    // A short flash of the display for each trigger that gameplay sets on it: red for a wound,
    // the colour of what was gained otherwise.
    manager.gameplayAnimator = &hud.AddComponent<Animator>(FlashController({
        {"DrainHealth", Color{1.0f, 0.55f, 0.55f, 1.0f}},
        {"GainCoins", Color{1.0f, 0.85f, 0.45f, 1.0f}},
        {"GainStones", Color{0.8f, 0.7f, 1.0f, 1.0f}},
        {"GainHealth", Color{0.65f, 1.0f, 0.65f, 1.0f}},
        {"GainStamina", Color{1.0f, 0.95f, 0.55f, 1.0f}},
        {"GainDamage", Color{1.0f, 0.7f, 0.45f, 1.0f}},
        {"GainArmor", Color{0.7f, 0.85f, 1.0f, 1.0f}},
    }));

    AddGainSounds(world, hud, *manager.gameplayAnimator.Get());

    // The numbers over the play stand on plates, so that they read over the brightest sky; the
    // distance's fades with it as the merchant comes and goes.
    MakePicture(world, "StagePlate", hud, {{0.5f, 1.0f}, {0, -290}, {380, 90}}, "hud_plate");
    Image& distancePlate = MakePicture(world, "DistancePlate", hud, {{0.5f, 1.0f}, {0, -380}, {280, 90}}, "hud_plate");
    Text& stage = MakeLabel(world, "StageText", hud, {{0.5f, 1.0f}, {0, -290}, {600, 90}}, "Stage #1", font::Hud,
                            palette::Ash);
    stage.bold = true;
    manager.currentStageText = &stage;

    Text& distance = MakeLabel(world, "DistanceText", hud, {{0.5f, 1.0f}, {0, -380}, {500, 90}}, "0m", font::Hud,
                               palette::Ember);
    distance.bold = true;
    Animator& distanceFade = distance.gameObject().AddComponent<Animator>(LabelFadeController());
    Animator& plateFade = distancePlate.gameObject().AddComponent<Animator>(LabelFadeController());
    for (const auto& [begins, trigger] : {std::pair{"FadeOutBegins", "FadeOut"}, std::pair{"FadeInBegins", "FadeIn"}})
        distanceFade.BindEvent(begins, [ref = Ref<Animator>(plateFade), trigger = std::string(trigger)] {
            if (ref) ref->SetTrigger(trigger);
        });
    manager.distanceText = &distance;

    BuildPurse(world, hud, manager);
    BuildRewardFlight(world, hud, manager, hero, data);
    BuildRecordToast(world, hud, manager, data);
    Button& pause = MakeIconButton(world, "PauseButton", hud, {{1.0f, 1.0f}, {-90, -90}, {128, 128}}, "icon_pause",
                                   Call(manager, &GameManager::PauseGame));
    pause.backRole = Selectable::BackRole::Pause;
    manager.pauseButton = &pause.gameObject();

    BuildSoundToggles(world, hud, data);
    BuildHeroDisplay(world, hud, canvas, hero, data);
    BuildLowHealthWarning(world, hud, data);
    BuildShopPanel(world, canvas, manager, data);
    BuildGameAdWindows(world, root, canvas, manager, hero, data);
    BuildPausePanel(world, canvas, manager, data);
    AddClickSounds(world, root);
    manager.sceneTransitionAnimator = &MakeTransition(world, root, data.transitionSeconds);
}

}  // namespace emberpath::scenes
