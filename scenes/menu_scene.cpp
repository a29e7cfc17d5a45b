#include <array>
#include <memory>

#include "engine/render.hpp"
#include "engine/ui_animation.hpp"
#include "game/analytics/KavrinManager.hpp"
#include "game/core/EventManager.hpp"
#include "game/monetization/AdManager.hpp"
#include "game/monetization/GemsForAdController.hpp"
#include "game/monetization/RewardedAdsController.hpp"
#include "game/ui/GameNameOnTapAnimation.hpp"
#include "game/ui/MagicStonesCounter.hpp"
#include "game/ui/MenuButtonOnTapAnim.hpp"
#include "game/ui/MenuManager.hpp"
#include "game/upgrades/PassiveUpgradesBase.hpp"
#include "scenes/ad_windows.hpp"
#include "scenes/controllers.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/palette.hpp"
#include "scenes/quest_panel.hpp"
#include "scenes/run_parts.hpp"
#include "scenes/scenery.hpp"
#include "scenes/shop_screen.hpp"
#include "scenes/sorting.hpp"
#include "scenes/transition.hpp"
#include "scenes/ui_builder.hpp"
#include "scenes/upgrade_screens.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

constexpr float kSlideUnits = 100.0f;   // canvas units per unit of pose offset
constexpr float kHiddenOffset = 10.8f;  // one canvas width to the right
constexpr float kSlideSeconds = 0.35f;
// The hidden event test window opens on this many taps on the title within this many real
// seconds: more than a player taps a title by chance.
constexpr int kSecretTaps = 5;
constexpr double kSecretSeconds = 2.0;

// One panel of the menu: its name in the tree, its button and icon in the menu's row, its name
// in the texts (under its button and as its title), the triggers of its slides, the animation
// event that shows it as it starts to slide in, and the operations of the menu that slide it.
struct PanelKind {
    const char* object;
    const char* button;
    const char* icon;
    std::string GameData::Texts::*name;
    const char* in;
    const char* out;
    const char* showEvent;
    void (MenuManager::*slideIn)();
    void (MenuManager::*slideOut)();
};
constexpr std::array<PanelKind, 4> kPanels{{
    {"GlobalUpgradesPanel", "UpgradesButton", "icon_upgrades", &GameData::Texts::upgradesPanel, "UpgradeIn",
     "UpgradeOut", "ShowGlobalUpgrades", &MenuManager::PlayGlobalUpgradeInAnim, &MenuManager::PlayGlobalUpgradeOutAnim},
    {"RelicsPanel", "RelicsButton", "icon_relics", &GameData::Texts::relicsPanel, "RelicsIn", "RelicsOut",
     "ShowRelics", &MenuManager::PlayRelicsInAnim, &MenuManager::PlayRelicsOutAnim},
    {"QuestsPanel", "QuestsButton", "icon_quests", &GameData::Texts::questsPanel, "QuestsIn", "QuestsOut",
     "ShowQuests", &MenuManager::PlayQuestsInAnim, &MenuManager::PlayQuestsOutAnim},
    {"ShopPanel", "ShopButton", "icon_shop", &GameData::Texts::shopPanel, "ShopIn", "ShopOut", "ShowShop",
     &MenuManager::PlayIAPInAnim, &MenuManager::PlayIAPOutAnim},
}};

// The panels slide in from the side.
std::shared_ptr<AnimationClip> Slide(const std::string& name, float seconds, float fromOffset, float toOffset,
                                     float fromAlpha, float toAlpha, bool loop = false) {
    return SlideClip(name, seconds, AnimatedProperty::OffsetX, fromOffset, toOffset, fromAlpha, toAlpha, loop);
}

// The panels' container: off screen and see-through until a panel's in trigger slides it in
// (showing that panel as it starts), its out trigger slides it out again (hiding every panel at
// the end). A trigger that comes again while its slide already runs is used up where it leads, and
// so is another panel's in trigger that came with it (two buttons pressed within one frame), so
// none is left pending to move the panels later by surprise.
std::shared_ptr<const AnimatorController> MenuPanelsController() {
    AnimatorControllerBuilder builder;
    for (const PanelKind& panel : kPanels) builder.Trigger(panel.in).Trigger(panel.out);
    builder.State("Hidden", Slide("Hidden", 0.1f, kHiddenOffset, kHiddenOffset, 0.0f, 0.0f, true));
    for (const PanelKind& panel : kPanels) {
        const std::string name = panel.object;
        auto in = Slide(name + "In", kSlideSeconds, kHiddenOffset, 0.0f, 0.0f, 1.0f);
        in->Event(0.0f, panel.showEvent);
        auto out = Slide(name + "Out", kSlideSeconds, 0.0f, kHiddenOffset, 1.0f, 0.0f);
        out->Event(1.0f, "HidePanels");
        builder.State(name + "In", in)
            .State(name + "Shown", Slide(name + "Shown", 0.1f, 0.0f, 0.0f, 1.0f, 1.0f, true))
            .State(name + "Out", out);
    }
    builder.DefaultState("Hidden");
    for (const PanelKind& panel : kPanels) builder.Transition("Hidden", "Hidden").WhenTrigger(panel.out);
    for (const PanelKind& shown : kPanels)
        for (const PanelKind& panel : kPanels)
            builder.Transition(std::string(shown.object) + "Shown", std::string(shown.object) + "Shown")
                .WhenTrigger(panel.in);
    for (const PanelKind& panel : kPanels) {
        const std::string name = panel.object;
        builder.Transition("Hidden", name + "In").WhenTrigger(panel.in)
            .Transition(name + "In", name + "Shown").ExitTime(1.0f)
            .Transition(name + "Shown", name + "Out").WhenTrigger(panel.out)
            .Transition(name + "Out", "Hidden").ExitTime(1.0f);
    }
    return builder.Build();
}

// The title blinks on a tap, from the start on every tap.
std::shared_ptr<const AnimatorController> TitleController() {
    auto blink = std::make_shared<AnimationClip>("Blink", 0.3f);
    blink->Key(AnimatedProperty::Scale, 0.0f, 1.0f)
        .Key(AnimatedProperty::Scale, 0.1f, 1.06f)
        .Key(AnimatedProperty::Scale, 0.3f, 1.0f)
        .TintKey(0.0f, 1.0f, 1.0f, 1.0f)
        .TintKey(0.1f, 1.0f, 0.85f, 0.6f)
        .TintKey(0.3f, 1.0f, 1.0f, 1.0f);
    return AnimatorControllerBuilder()
        .EmptyState("Idle")
        .State("Blink", blink)
        .DefaultState("Idle")
        .Transition("Blink", "Idle").ExitTime(1.0f)
        .Build();
}

// A menu button gives a little on a tap.
std::shared_ptr<const AnimatorController> MenuButtonController() {
    auto tap = std::make_shared<AnimationClip>("Tap", 0.2f);
    tap->Key(AnimatedProperty::Scale, 0.0f, 1.0f)
        .Key(AnimatedProperty::Scale, 0.07f, 0.92f)
        .Key(AnimatedProperty::Scale, 0.2f, 1.0f);
    return AnimatorControllerBuilder()
        .EmptyState("Idle")
        .State("Tap", tap)
        .DefaultState("Idle")
        .Transition("Tap", "Idle").ExitTime(1.0f)
        .Build();
}

// Calls an operation of the menu while it lives.
std::function<void()> Call(MenuManager& menu, void (MenuManager::*operation)()) {
    return [ref = Ref<MenuManager>(menu), operation] {
        if (MenuManager* live = ref.Get()) (live->*operation)();
    };
}

// The running hero in front of the scrolling layers, as the run will begin.
void BuildRunningHero(World& world, GameObject& root, const GameData& data) {
    GameObject& hero = world.CreateObject("Hero", &root);
    hero.transform.localPosition = {data.hero.x, data.hero.y, 0.0f};
    auto& renderer = hero.AddComponent<SpriteRenderer>();
    renderer.sprite = Sprite{"hero", 0};
    renderer.sortingOrder = sorting::Hero;
    hero.AddComponent<Animator>(HeroController(data.hero));
}

// The title, which blinks when tapped and opens the event test window on a quick run of taps.
void BuildTitle(World& world, GameObject& canvas, MenuManager& menu, const GameData& data) {
    Text& title = MakeLabel(world, "Title", canvas, {{0.5f, 0.74f}, {}, {1000, 160}}, data.texts.title, font::Title,
                            palette::Ember);
    title.bold = true;
    GameObject& object = title.gameObject();
    auto& blink = object.AddComponent<GameNameOnTapAnimation>();
    blink.gameNameAnimator = &object.AddComponent<Animator>(TitleController());
    struct TapRun {
        int taps = 0;
        double since = 0.0;
    };
    object.AddComponent<Button>().AddListener(
        [&world, run = std::make_shared<TapRun>(), blinkRef = Ref<GameNameOnTapAnimation>(blink),
         menuRef = Ref<MenuManager>(menu)] {
            if (blinkRef) blinkRef->PlayAnimation();
            const double now = world.time.unscaledTime;
            if (run->taps == 0 || now - run->since > kSecretSeconds) *run = {0, now};
            if (++run->taps < kSecretTaps) return;
            run->taps = 0;
            if (menuRef) menuRef->ShowEventTestWindow();
        });
}

// The stones held, in the top left corner as in the run: the panels leave it in sight, so it
// follows every payment and purchase made in them.
void BuildStonesCounter(World& world, GameObject& canvas) {
    MakePicture(world, "StonesIcon", canvas, {{0.0f, 1.0f}, {80, -90}, {80, 80}}, "magic_stone");
    Text& stones = MakeLabel(world, "StonesText", canvas, {{0.0f, 1.0f}, {270, -90}, {260, 90}}, "",
                             font::Hud, palette::Ember, TextAlignment::Left);
    stones.bold = true;
    stones.gameObject().AddComponent<MagicStonesCounter>().stonesText = &stones;
}

// A square button with its picture and, under it, its caption.
void BuildMenuButton(World& world, GameObject& row, const PanelKind& kind, float x, const GameData& data,
                     std::function<void()> onClick) {
    // Its icon of 144 canvas units keeps the 16-pixel art at a whole 9 units a pixel.
    Button& button =
        MakeIconButton(world, kind.button, row, {{0.5f, 0.5f}, {x, 30}, {192, 192}}, kind.icon, std::move(onClick));
    GameObject& object = button.gameObject();
    object.AddComponent<Animator>(MenuButtonController());
    auto& tap = object.AddComponent<MenuButtonOnTapAnim>();
    button.AddListener(tap, &MenuButtonOnTapAnim::PlayAnim);
    MakeLabel(world, "Caption", object, {{0.5f, 0.0f}, {0, -30}, {230, 50}}, data.texts.*kind.name, font::Small, palette::Ash).bold =
        true;
}

// The back control in a panel's top left corner, which Esc presses too.
Button& BuildBackButton(World& world, GameObject& parent, std::function<void()> onClick) {
    Button& back = MakeIconButton(world, "BackButton", parent, {{0.0f, 1.0f}, {120, -120}, {128, 128}}, "icon_back",
                                  std::move(onClick));
    back.backRole = Selectable::BackRole::Close;
    return back;
}

struct BuiltPanel {
    Ref<CanvasGroup> group;
    Ref<PassiveUpgradesBase> screen;  // the upgrade panels' screens
    std::function<void()> shown;  // what the panel refreshes as it shows: the quests' counts, the shop's offer
};

// A panel of the container: its frame, title and back control; hidden by its own group until
// the container shows it. Answers the area where a screen goes.
GameObject& BuildPanel(World& world, GameObject& panels, const PanelKind& kind, MenuManager& menu,
                       const GameData& data, BuiltPanel& built) {
    GameObject& panel = MakeRect(world, kind.object, panels, {{0.5f, 0.5f}, {}, {1000, 1600}});
    panel.AddComponent<Image>().sprite = Sprite{"window_frame", std::nullopt};
    auto& group = panel.AddComponent<CanvasGroup>();
    group.SetAlpha(0.0f);
    group.blocksRaycasts = false;
    built.group = &group;
    MakeLabel(world, "Title", panel, {{0.5f, 1.0f}, {0, -120}, {560, 110}}, data.texts.*kind.name, font::Heading, palette::Ash).bold =
        true;
    BuildBackButton(world, panel, [ref = Ref<MenuManager>(menu), out = kind.slideOut] {
        EventManager::SendOnUpgradeManagerLeaveButtonPress();
        if (MenuManager* live = ref.Get()) (live->*out)();
    });
    // The whole panel: a screen keeps clear of the title row at the top and of the rim.
    return MakeFullRect(world, "Screen", panel);
}

void ShowOnly(const std::array<BuiltPanel, kPanels.size()>& panels, const BuiltPanel* shown) {
    for (const BuiltPanel& panel : panels)
        if (CanvasGroup* group = panel.group.Get()) {
            group->SetAlpha(&panel == shown ? 1.0f : 0.0f);
            group->blocksRaycasts = &panel == shown;
        }
}

// The four panels in one container that the menu's animator slides. A shade behind the container
// keeps taps off the menu from the moment a panel starts to slide in until it has slid out.
Animator& BuildPanels(World& world, GameObject& canvas, MenuManager& menu, AdManager& ads, const GameData& data) {
    GameObject& shade = MakeFullRect(world, "PanelShade", canvas);
    shade.AddComponent<Image>().color = palette::Shade;
    shade.SetActive(false);
    GameObject& panels = MakeFullRect(world, "Panels", canvas);
    panels.AddComponent<CanvasGroup>().SetAlpha(0.0f);
    auto& animator = panels.AddComponent<Animator>(MenuPanelsController());
    panels.AddComponent<AnimatedRect>().unitsPerOffset = kSlideUnits;

    auto built = std::make_shared<std::array<BuiltPanel, kPanels.size()>>();
    for (std::size_t i = 0; i < kPanels.size(); ++i) {
        GameObject& screen = BuildPanel(world, panels, kPanels[i], menu, data, (*built)[i]);
        // Built while the panel is active, so that each screen is created and first runs now.
        if (i == 0) (*built)[i].screen = &BuildGlobalUpgradesScreen(world, screen, data);
        if (i == 1) (*built)[i].screen = &BuildRelicsUpgradeScreen(world, screen, data);
        if (i == 2) (*built)[i].shown = BuildQuestsScreen(world, screen, data);
        if (i == 3) (*built)[i].shown = BuildShopScreen(world, screen, ads, data);
    }
    for (std::size_t i = 0; i < kPanels.size(); ++i)
        animator.BindEvent(kPanels[i].showEvent, [built, i, shade = Ref<GameObject>(shade)] {
            const BuiltPanel& panel = (*built)[i];
            ShowOnly(*built, &panel);
            if (shade) shade->SetActive(true);
            if (PassiveUpgradesBase* screen = panel.screen.Get()) {
                screen->UpdateMagicStones();
                screen->UpdateStonesCountUI();
            }
            if (panel.shown) panel.shown();
        });
    animator.BindEvent("HidePanels", [built, shade = Ref<GameObject>(shade)] {
        ShowOnly(*built, nullptr);
        if (shade) shade->SetActive(false);
    });
    return animator;
}

// The hidden window that sends a typed event to one attribution service: inactive until the
// menu shows it, over everything else of the menu.
void BuildEventTestWindow(World& world, GameObject& canvas, MenuManager& menu, const GameData& data) {
    GameObject& panel = MakeFullRect(world, "EventPanel", canvas);
    panel.AddComponent<Image>().color = palette::Shade;
    GameObject& window = MakeRect(world, "Window", panel, {{0.5f, 0.5f}, {0, 100}, {900, 700}});
    window.AddComponent<Image>().sprite = Sprite{"window_frame", std::nullopt};
    MakeLabel(world, "Title", window, {{0.5f, 1.0f}, {40, -120}, {560, 110}}, data.texts.eventTestTitle,
              font::Heading, palette::Ash)
        .bold = true;
    BuildBackButton(world, window, [ref = Ref<GameObject>(panel)] {
        if (GameObject* live = ref.Get()) live->SetActive(false);
    });

    GameObject& fieldObject = MakeRect(world, "InputField", window, {{0.5f, 0.5f}, {0, -10}, {760, 130}});
    auto& face = fieldObject.AddComponent<Image>();
    face.sprite = Sprite{"panel", std::nullopt};
    face.color = palette::Badge;
    auto& field = fieldObject.AddComponent<InputField>();
    field.textComponent = &MakeLabel(world, "Text", fieldObject, {{0.5f, 0.5f}, {}, {700, 110}}, "", font::Body,
                                     palette::Ash, TextAlignment::Left);
    Text& hint = MakeLabel(world, "Placeholder", fieldObject, {{0.5f, 0.5f}, {}, {700, 110}}, data.texts.eventTestHint,
                           font::Body, palette::Ash.WithAlpha(0.5f), TextAlignment::Left);
    field.placeholder = &hint;

    // The analytics sender gives it its listener when the menu first runs.
    Button& send = MakeButton(world, "SendButton", window, {{0.5f, 0.0f}, {0, 130}, {380, 130}},
                              data.texts.eventTestSend, [] {});
    menu._eventPanel = &panel;
    menu._inputEvent = &field;
    menu._buttonEventSend = &send;
    panel.SetActive(false);
}

}  // namespace

void BuildMenuScene(World& world, const GameData& data) {
    // The analytics sender keeps itself across loads; the copy of a later visit goes at once.
    world.CreateObject("KavrinManager").AddComponent<KavrinManager>();
    // So does the free-gems offer, which counts the metres of every run.
    auto& gems = world.CreateObject("GemsForAdController").AddComponent<GemsForAdController>();
    gems._availableClaimDescription = data.texts.freeGemsAvailable;
    gems._unreachedClaimDescription = data.texts.freeGemsUnreached;

    ConfigureMixer(world);
    GameObject& root = world.CreateObject("Menu");
    // Set in the land of the furthest stage reached, and playing its theme.
    const std::size_t land = FurthestLand(world, data);
    BuildMusic(world, root, data, land);
    BuildScenery(world, root, data, land);
    BuildRunningHero(world, root, data);
    auto& menu = root.AddComponent<MenuManager>();
    menu.goToGameDelay = data.transitionSeconds;

    GameObject& canvas = MakeCanvas(world, "Canvas", &root);
    BuildTitle(world, canvas, menu, data);
    BuildStonesCounter(world, canvas);
    menu.highscoreDistanceText =
        &MakeLabel(world, "BestDistance", canvas, {{0.5f, 0.66f}, {}, {900, 80}}, "", font::Hud, palette::Ash);
    // The same toggles as in the run, beside the door: the stored choice applies from the menu on.
    BuildSoundToggles(world, canvas, data);
    MakeIconButton(world, "QuitButton", canvas, {{1.0f, 1.0f}, {-90, -90}, {128, 128}}, "icon_quit",
                   Call(menu, &MenuManager::Quit));
    MakeButton(world, "PlayButton", canvas, {{0.5f, 0.26f}, {}, {560, 170}}, data.texts.play,
               Call(menu, &MenuManager::PlayGame));

    GameObject& row = MakeRect(world, "MenuButtons", canvas, {{0.5f, 0.0f}, {0, 220}, {1080, 300}});
    for (std::size_t i = 0; i < kPanels.size(); ++i)
        BuildMenuButton(world, row, kPanels[i], -360.0f + 240.0f * static_cast<float>(i), data,
                        Call(menu, kPanels[i].slideIn));

    // The menu's ads: the free gems of the shop panel, and the notice when no ad is ready.
    GameObject& ads = world.CreateObject("Ads", &root);
    ads.AddComponent<RewardedAdsController>();
    auto& adManager = ads.AddComponent<AdManager>();
    adManager.location = AdLocation::Menu;
    menu.menuAnimator = &BuildPanels(world, canvas, menu, adManager, data);
    BuildQuestAdWindow(world, canvas, adManager, data);
    // The bonus's payment leaves the menu's time standing; leaving the quest panel starts it again.
    if (GameObject* back = world.FindByPath("Menu/Canvas/Panels/QuestsPanel/BackButton"))
        if (auto* button = back->GetComponent<Button>())
            button->AddListener([ref = Ref<AdManager>(adManager)] {
                if (ref) ref->ContinuePlay();
            });
    BuildNoAdWindow(world, canvas, adManager, data);
    BuildEventTestWindow(world, canvas, menu, data);
    AddClickSounds(world, root);
    menu.sceneTransitionAnimator = &MakeTransition(world, root, data.transitionSeconds);
}

}  // namespace emberpath::scenes
