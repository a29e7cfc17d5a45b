/*
 * Loads a small scene around the run controller and checks how it counts distance, keeps records
 * in the preferences, pauses, changes scenes, shows damage popups and reacts to the events of a
 * run. Tests drive it through the static event slots or by direct calls, let simulated time pass,
 * then read its labels, animators and stored values. The scene is built by a callback in the build
 * list, so a reload goes through the same construction as the first load.
 */
#include "game/core/GameManager.hpp"

#include <gtest/gtest.h>

#include "engine/audio.hpp"
#include "game/analytics/KavrinManager.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/ui/MusicPlayer.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;

// Counts the raises of the running quest's progress event, which should come once for each metre.
struct MetreCounter {
    int metres = 0;
    void Count() { ++metres; }
};

class RecordingService : public AttributionService {
public:
    // Names are kept in the order sent and the parameters are dropped, so a test can check both
    // which events went out and how many.
    std::vector<std::string> names;
    void SendEvent(std::string_view name, const std::map<std::string, std::string>&) override {
        names.emplace_back(name);
    }
};

// Holds the triggers set on it, so a test can see which are pending.
std::shared_ptr<const AnimatorController> TriggersOnly(std::initializer_list<const char*> triggers) {
    // The controller has a single state and no transitions, so nothing here consumes a trigger: it
    // stays set until game code resets it.
    AnimatorControllerBuilder builder;
    for (const char* trigger : triggers) builder.Trigger(trigger);
    return builder.EmptyState("Idle").DefaultState("Idle").Build();
}

// The run controller with its labels and animators, as a scene would set them.
class RunController : public testing::GameWorldTest {
protected:
    // The counter subscribes before the load so that it hears the first metre. Two frames are
    // needed because the load is deferred: after one the scene exists, after the next its
    // controller has run.
    void SetUp() override {
        world->scenes.SetBuildList({{"Menu", [](World& w) { w.CreateObject("MenuRoot"); }},
                                    {"Game", [this](World& w) { Build(w); }}});
        EM::OnRunningQuestProgressUpdate.Subscribe(&counter, &MetreCounter::Count);
        world->scenes.LoadScene("Game");
        Frames(1);  // the load happens at the end of this frame
        Frames(1);  // the controller first runs
    }
    void TearDown() override {
        // The slot is static and the counter belongs to this fixture, so a subscription left
        // behind would point at a destroyed object in the next test.
        EM::OnRunningQuestProgressUpdate.Unsubscribe(&counter, &MetreCounter::Count);
        testing::GameWorldTest::TearDown();
    }

    void Build(World& w) {
        GameObject& root = w.CreateObject("Game");
        GameObject& music = w.CreateObject("Music", &root);
        music.AddComponent<AudioSource>();
        auto& player = music.AddComponent<MusicPlayer>();
        player.defaultBackgroundMusic = std::make_shared<AudioClip>(AudioClip{"default", 0});
        player.bossBackgroundMusic = std::make_shared<AudioClip>(AudioClip{"boss", 0});

        auto& manager = w.CreateObject("GameManager", &root).AddComponent<GameManager>();
        // A metre each 0.25 seconds makes 4 metres a second, the rate behind the distances
        // expected below.
        manager.distanceUpdateDelay = 0.25f;
        manager.goToMenuDelay = 1.0f;
        manager.distanceText = &w.CreateObject("Distance", &root).AddComponent<Text>();
        manager.distanceText->gameObject().AddComponent<Animator>(TriggersOnly({"FadeIn", "FadeOut"}));
        manager.currentStageText = &w.CreateObject("Stage", &root).AddComponent<Text>();
        manager.currentStageText->text = "Stage #1";
        manager.playerCoinsText = &w.CreateObject("Coins", &root).AddComponent<Text>();
        manager.shopAnimator = &w.CreateObject("Shop", &root).AddComponent<Animator>(TriggersOnly({"ShopEnter", "ShopLeave"}));
        manager.pauseButton = &w.CreateObject("PauseButton", &root);
        GameObject& panel = w.CreateObject("PausePanel", &root);
        // Starts hidden, as it would be during play, so that PauseGame has to show it.
        panel.SetActive(false);
        manager.pausePanel = &panel;
        // The popup's text sits on a child object, so the damage number has to be looked up among
        // the children.
        manager.dmgCanvas = std::make_shared<Template>(Template{"Popup", "", [](GameObject& popup) {
            popup.world().CreateObject("Label", &popup).AddComponent<Text>();
        }});
    }

    // Looks the instance up on each call, so after a reload it gives the new scene's controller. A
    // reference kept across a reload would point at a destroyed one.
    GameManager& manager() { return *GameManager::instance; }

    MetreCounter counter;
};

TEST_F(RunController, CountsOneMetrePerDelayAndRestartsWithAFullDelay) {
    EXPECT_EQ(manager().distanceText->text, "0m");
    Seconds(1.0);
    EXPECT_EQ(manager()._distanceCompleted, 4);
    EXPECT_EQ(counter.metres, 4);
    EXPECT_EQ(manager().distanceText->text, "4m");

    // At 0.25 seconds a metre, 0.2 is not enough for the fifth. Had this part been kept through
    // the fight, the 0.2 run afterwards would have made 0.4 and counted it; with a fresh delay the
    // metre comes only within the further 0.1.
    Seconds(0.2);  // most of a metre run, then a fight
    EM::OnCombatStart.Raise();
    Seconds(2.0);
    EXPECT_EQ(manager()._distanceCompleted, 4);
    EM::SendOnEncounterEnd();
    Seconds(0.2);  // a new full delay: the partial metre before the fight is lost
    EXPECT_EQ(manager()._distanceCompleted, 4);
    Seconds(0.1);
    EXPECT_EQ(manager()._distanceCompleted, 5);
}

TEST_F(RunController, RestartingWhileCountingDoesNotCountTwice) {
    // Both events start the counting routine while one is already running. If a start did not
    // replace the old routine, the same second would give 8 or 12 metres in place of 4.
    EM::SendOnEncounterEnd();  // no fight was running: the routine restarts
    EM::SendOnSafeZoneExit();
    Seconds(1.0);
    EXPECT_EQ(manager()._distanceCompleted, 4);
}

TEST_F(RunController, PauseFreezesTheDistanceAndMenuStillLoadsUnderIt) {
    manager().PauseGame();
    EXPECT_EQ(world->time.timeScale, 0.0f);
    EXPECT_FALSE(manager().pauseButton->activeSelf());
    EXPECT_TRUE(manager().pausePanel->activeSelf());
    // The test's clock goes on while the time scale is 0, so the distance stays put because its
    // delay runs on scaled time.
    Seconds(2.0);
    EXPECT_EQ(manager()._distanceCompleted, 0);
    manager().ContinueGame();
    EXPECT_TRUE(manager().pauseButton->activeSelf());
    EXPECT_FALSE(manager().pausePanel->activeSelf());
    Seconds(0.5);
    EXPECT_EQ(manager()._distanceCompleted, 2);

    // The 1 second menu delay has to run on unscaled time, or it would not end under a pause: at
    // 0.9 the game scene is still active, at 1.1 the menu is.
    manager().PauseGame();
    manager().GoToMenu();
    Seconds(0.9);
    EXPECT_EQ(world->scenes.activeSceneName(), "Game");
    Seconds(0.2);
    EXPECT_EQ(world->scenes.activeSceneName(), "Menu");
}

TEST_F(RunController, GameOverWritesTheDistanceRecords) {
    struct Case {
        const char* name;
        std::optional<int> storedRecord;
        int distance;
        int expectedRecord;
    };
    // The rows share one set of preferences, so the row without a record has to come first; after
    // it a DistanceRecord is present.
    const Case cases[] = {
        {"no record yet", std::nullopt, 3, 3},
        {"beaten", 2, 3, 3},
        {"equalled: untouched", 3, 3, 3},
        {"short run", 9, 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs& prefs = world->prefs();
        if (c.storedRecord) prefs.SetInt("DistanceRecord", *c.storedRecord);
        // A value that no row expects, so the check below shows that the previous distance is
        // overwritten even when the record stands.
        prefs.SetInt("PrevDistance", 77);
        manager()._distanceCompleted = c.distance;
        manager().WriteRecordDistance();
        EXPECT_EQ(prefs.GetInt("PrevDistance"), c.distance);
        EXPECT_EQ(prefs.GetInt("DistanceRecord"), c.expectedRecord);
    }
}

TEST_F(RunController, GameOverStopsTheDistanceOnce) {
    EM::SendOnGameOver();
    Seconds(1.0);
    EXPECT_EQ(manager()._distanceCompleted, 0);
    // The previous distance is stored even when no metre was run.
    EXPECT_TRUE(world->prefs().HasKey("PrevDistance"));
    EM::SendOnRessurected();
    Seconds(0.5);
    EXPECT_EQ(manager()._distanceCompleted, 2);
}

TEST_F(RunController, StageRecordIsStoredFromStageThreeAndAnnounced) {
    auto kavrin = std::make_shared<RecordingService>();
    auto zentrovia = std::make_shared<RecordingService>();
    // Both services are in place before the sender is created, since it connects when it first
    // runs.
    world->services.kavrin = kavrin;
    world->services.zentrovia = zentrovia;
    world->CreateObject("Analytics").AddComponent<KavrinManager>();
    world->prefs().SetInt("WatchedAds", 30);
    Frames(1);  // the sender connects its first service when it first runs

    EM::SendOnStageComplete();
    EXPECT_EQ(manager().currentStageText->text, "Stage #2");
    // Stage 2 changes the label but leaves the record alone; storing begins at stage 3.
    EXPECT_FALSE(world->prefs().HasKey("StageRecord"));
    EM::SendOnStageComplete();
    EXPECT_EQ(manager().currentStageText->text, "Stage #3");
    EXPECT_EQ(world->prefs().GetInt("StageRecord"), 3);
    EXPECT_EQ(kavrin->names, (std::vector<std::string>{"stage_level_3"}));
    EXPECT_EQ(zentrovia->names, (std::vector<std::string>{"stage_level_3"}));
    EXPECT_TRUE(world->log.Contains("New Stage Record event"));

    EM::SendOnGameOver();  // stage 3 again: the stored record already holds it
    EXPECT_EQ(kavrin->names.size(), 1u);
}

TEST_F(RunController, StageRecordWithNoAnalyticsIsStoredSilently) {
    // Sets the stage directly, with no sender in the scene: the record has to be stored all the
    // same, and no announcement is logged.
    manager()._currentStageIndex = 4;
    manager().SetStageRecord();
    EXPECT_EQ(world->prefs().GetInt("StageRecord"), 4);
    EXPECT_FALSE(world->log.Contains("New Stage Record event"));
}

TEST_F(RunController, SafeZoneExitLeavesNoShopTriggerPending) {
    EM::SendOnSafeZoneEnter();
    EXPECT_TRUE(manager().shopAnimator->IsTriggerSet("ShopEnter"));
    EXPECT_TRUE(manager().distanceText->gameObject().GetComponent<Animator>()->IsTriggerSet("FadeOut"));
    Seconds(1.0);
    EXPECT_EQ(manager()._distanceCompleted, 0);
    EM::SendOnSafeZoneExit();
    // This animator cannot consume triggers, so ShopEnter is gone because the exit reset it. Left
    // pending, it could open the shop later.
    EXPECT_FALSE(manager().shopAnimator->IsTriggerSet("ShopEnter"));
    EXPECT_FALSE(manager().shopAnimator->IsTriggerSet("ShopLeave"));
    Seconds(0.25);
    EXPECT_EQ(manager()._distanceCompleted, 1);
}

TEST_F(RunController, DamagePopupShowsNonZeroDamageForOneSecond) {
    GameObject& hero = world->CreateObject("Hero");
    hero.transform.localPosition = {2, 3, 0};
    // The object count shows that zero damage creates nothing at all, under whatever name.
    const std::size_t before = world->TreeOrder().size();
    manager().ShowTakenDamageText(0, hero.transform);
    EXPECT_EQ(world->TreeOrder().size(), before);
    manager().ShowTakenDamageText(42, hero.transform);
    GameObject* popup = world->FindByPath("Popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transform.position(), (Vec3{2, 3, 0}));
    EXPECT_EQ(popup->GetComponentInChildren<Text>()->text, "42");
    // The popup lives 1 second: still there at 0.95, gone at 1.05.
    Seconds(0.95);
    EXPECT_NE(world->FindByPath("Popup"), nullptr);
    Seconds(0.1);
    EXPECT_EQ(world->FindByPath("Popup"), nullptr);
}

TEST_F(RunController, BossThemeAndBack) {
    // The source is fetched once and read throughout, so the test also shows that the themes swap
    // the clip on one source.
    AudioSource* source = MusicPlayer::instance->ThemePlayer();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip->name, "default");
    EM::SendOnBossEncounterBegin();
    EXPECT_EQ(source->clip->name, "boss");
    EXPECT_TRUE(source->isPlaying);
    EM::SendOnBossEncounterEnd();
    EXPECT_EQ(source->clip->name, "default");
}

TEST_F(RunController, CountersShowTheHerosTakingsWhenAHeroExists) {
    EM::SendOnCoinsAdd();  // no hero yet: nothing to show, nothing breaks
    EXPECT_EQ(manager().playerCoinsText->text, "");
    auto& hero = world->CreateObject("Hero").AddComponent<PlayerBehavior>();
    hero.CoinsCount = 12;
    EM::SendOnCoinsAdd();
    EXPECT_EQ(manager().playerCoinsText->text, "12");
    EM::SendOnStonesAdd();  // no stones label in this scene: skipped
}

TEST_F(RunController, RetryReloadsTheGameSceneFromTheStart) {
    Seconds(1.0);
    manager().Retry();
    // One frame carries out the deferred load and the next runs the new controller, as in SetUp.
    // The 4 metres of the old run went with the old controller.
    Frames(2);
    EXPECT_EQ(world->scenes.activeSceneName(), "Game");
    EXPECT_EQ(manager()._distanceCompleted, 0);
    EXPECT_FALSE(EM::IsGameOver());
}

}  // namespace
}  // namespace emberpath
