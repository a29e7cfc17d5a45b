#include "engine/audio.hpp"
#include "engine/physics2d.hpp"
#include "engine/render.hpp"
#include "game/core/DestroyMobTrigger.hpp"
#include "scenes/hero.hpp"
#include "scenes/physics_layers.hpp"
#include "scenes/run_parts.hpp"
#include "game/core/GameManager.hpp"
#include "game/ui/MusicPlayer.hpp"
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
        GameObject& canvas = MakeCanvas(world, "Canvas", &root, 10);
        canvas.GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
        MakeLabel(world, "Amount", canvas, {{0.5f, 0.5f}, {}, {300, 90}}, "", 64, palette::Ember).bold = true;
    }});
}

// Calls a method of the run controller from a button, if the controller is still there.
std::function<void()> Call(GameManager& manager, void (GameManager::*method)()) {
    return [ref = Ref<GameManager>(manager), method] {
        if (GameManager* target = ref.Get()) (target->*method)();
    };
}

void BuildMusic(World& world, GameObject& root) {
    GameObject& object = world.CreateObject("Music", &root);
    auto& source = object.AddComponent<AudioSource>();
    source.loop = true;
    source.outputGroup = "Music";
    auto& music = object.AddComponent<MusicPlayer>();
    music.defaultBackgroundMusic = std::make_shared<AudioClip>(AudioClip{"theme_default", 0.0f});
    music.bossBackgroundMusic = std::make_shared<AudioClip>(AudioClip{"theme_boss", 0.0f});
}

void BuildPausePanel(World& world, GameObject& canvas, GameManager& manager, const GameData& data) {
    GameObject& panel = MakeFullRect(world, "PausePanel", canvas);
    panel.AddComponent<Image>().color = palette::Shade;
    MakeLabel(world, "Title", panel, {{0.5f, 0.66f}, {}, {900, 160}}, data.texts.paused, 110, palette::Ash).bold =
        true;
    MakeButton(world, "ContinueButton", panel, {{0.5f, 0.52f}, {}, {560, 150}}, data.texts.resume,
               Call(manager, &GameManager::ContinueGame))
        .backRole = Selectable::BackRole::Close;
    // Retry only reloads the scene and keeps the time scale, so the button resumes play first;
    // else the new run would start frozen.
    Button& retry = MakeButton(world, "RetryButton", panel, {{0.5f, 0.42f}, {}, {560, 150}}, data.texts.retry,
                               Call(manager, &GameManager::ContinueGame), palette::ButtonDark);
    retry.AddListener(Call(manager, &GameManager::Retry));
    // No resume here: the run stays still under the transition, and the menu starts time again.
    MakeButton(world, "MenuButton", panel, {{0.5f, 0.32f}, {}, {560, 150}}, data.texts.menu,
               Call(manager, &GameManager::GoToMenu), palette::ButtonDark);
    panel.SetActive(false);
    manager.pausePanel = &panel;
}

// The play plane: camera, the scrolling background, the hero, the run's plan and the remover
// on the left edge.
PlayerBehavior& BuildPlayPlane(World& world, GameObject& root, Animator& banner, const GameData& data) {
    const WorldData& plane = data.world;
    GameObject& stage = world.CreateObject("World", &root);

    GameObject& cameraObject = world.CreateObject("MainCamera", &stage);
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = plane.cameraSize;
    camera.backgroundColor = palette::Night;

    BuildBackground(world, stage, data);
    PlayerBehavior& hero = BuildHero(world, stage, data);
    BuildRunPlan(world, stage, banner, data);
    BuildProgressRow(world, stage, data);

    GameObject& remover = world.CreateObject("OffscreenRemover", &stage);
    remover.transform.localPosition = {plane.removerX, 0.0f, 0.0f};
    auto& edge = remover.AddComponent<BoxCollider2D>();
    edge.size = {1.0f, 40.0f};
    edge.layer = layers::Remover;
    remover.AddComponent<DestroyMobTrigger>();
    return hero;
}

}  // namespace

void BuildGameScene(World& world, const GameData& data) {
    layers::Configure(world.physics());
    ConfigureMixer(world);
    GameObject& root = world.CreateObject("Game");
    BuildMusic(world, root);

    auto& manager = world.CreateObject("GameManager", &root).AddComponent<GameManager>();
    manager.distanceUpdateDelay = data.distanceUpdateDelay;
    manager.goToMenuDelay = data.goToMenuDelay;
    manager.dmgCanvas = DamagePopupTemplate();

    GameObject& canvas = MakeCanvas(world, "Canvas", &root);
    Animator& banner = BuildStageBanner(world, canvas, data);
    PlayerBehavior& hero = BuildPlayPlane(world, root, banner, data);

    GameObject& hud = MakeFullRect(world, "HUD", canvas);
    // A short pulse of the display for each trigger that gameplay sets on it.
    manager.gameplayAnimator = &hud.AddComponent<Animator>(PulseController(
        {"DrainHealth", "GainCoins", "GainStones", "GainHealth", "GainStamina", "GainDamage", "GainArmor"}));

    Text& stage = MakeLabel(world, "StageText", hud, {{0.5f, 1.0f}, {0, -110}, {700, 100}}, "Stage #1", 72,
                            palette::Ash);
    stage.bold = true;
    manager.currentStageText = &stage;

    Text& distance = MakeLabel(world, "DistanceText", hud, {{0.5f, 1.0f}, {0, -200}, {700, 90}}, "0m", 60,
                               palette::Ember);
    distance.gameObject().AddComponent<Animator>(LabelFadeController());
    manager.distanceText = &distance;

    manager.playerCoinsText = &MakeLabel(world, "CoinsText", hud, {{0.0f, 1.0f}, {190, -90}, {300, 80}}, "0",
                                         52, palette::Ember, TextAlignment::Left);
    manager.playerMagicStonesText = &MakeLabel(world, "StonesText", hud, {{0.0f, 1.0f}, {190, -170}, {300, 80}},
                                               "0", 52, palette::Ash, TextAlignment::Left);

    Button& pause = MakeButton(world, "PauseButton", hud, {{1.0f, 1.0f}, {-100, -100}, {130, 130}}, "II",
                               Call(manager, &GameManager::PauseGame), palette::ButtonDark);
    pause.backRole = Selectable::BackRole::Pause;
    manager.pauseButton = &pause.gameObject();

    BuildSoundToggles(world, hud, data);
    BuildHeroDisplay(world, hud, canvas, hero, data);
    BuildShopPanel(world, canvas, manager, data);
    BuildPausePanel(world, canvas, manager, data);
    AddClickSounds(world, root);
    manager.sceneTransitionAnimator = &MakeTransition(world, root, data.transitionSeconds);
}

}  // namespace emberpath::scenes
