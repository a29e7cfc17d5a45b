// The quests: the three lifetime counters and their keys, the quest items' texts and icons, and
// the claim that pays a reward once, also across a reload and a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/sqlite_prefs.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/quests/ClaimRewardButton.hpp"
#include "game/quests/HuntingQuests.hpp"
#include "game/quests/QuestItem.hpp"
#include "game/quests/RunningQuests.hpp"
#include "game/quests/UpgradeQuestProgressUpdater.hpp"
#include "game/quests/UpgradeQuests.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using EM = EventManager;

const ember::Sprite kEmpty{"empty", {}}, kCompleted{"completed", {}}, kClaimed{"claimed", {}};
// kBright is the claim button's own sprite and kDark its emptySprite, so face() tells whether a
// claim is on offer.
const ember::Sprite kBright{"bright", {}}, kDark{"dark", {}};

// Counts the raises of one slot while it lives.
class RaiseCounter {
public:
    // The slot is given this object's address, and the destructor takes out the same pair of
    // object and method. Without that, a raise in a later test would call a counter that no longer
    // exists.
    explicit RaiseCounter(ember::Event<>& slot) : _slot(slot) { _slot.Subscribe(this, &RaiseCounter::Heard); }
    ~RaiseCounter() { _slot.Unsubscribe(this, &RaiseCounter::Heard); }
    void Heard() { ++count; }
    int count = 0;

private:
    ember::Event<>& _slot;
};

// A quest row as the menu has one: the quest, its status icon, its description and its own claim
// button with a caption.
struct Row {
    // These are plain pointers into the world and own nothing. Once the row is destroyed or the
    // world replaced they dangle, so a test that does either has to build a new Row before it
    // looks again.
    QuestItem* quest;
    ember::Image* icon;
    ember::Text* description;
    ClaimRewardButton* claim;

    // Looks the component up at each call and dereferences it unchecked, which holds because
    // BuildRow puts a Button and an Image on the claim button's object.
    ember::Button& button() const { return *claim->gameObject().GetComponent<ember::Button>(); }
    const std::string& caption() const { return claim->statusText->text; }
    const ember::Sprite& face() const { return claim->gameObject().GetComponent<ember::Image>()->sprite; }
};

class Quests : public testing::GameWorldTest {
protected:
    // The row is created at once and first runs in the next frame.
    Row BuildRow(QuestCategory category, int goal, int reward, const std::string& claimKey = "QuestClaim_Test") {
        // The quest's fields are filled in after AddComponent. That works because the first run
        // waits for the next frame, when the goal, the key and the links are all in place.
        ember::World::BuildScope scope(*world);
        ember::GameObject& row = world->CreateObject("Row");
        auto& quest = row.AddComponent<QuestItem>();
        quest.questCategory = category;
        quest.questGoalValue = goal;
        quest.reward = reward;
        quest.rewardClaimStatusPref = claimKey;
        quest.emptyIcon = kEmpty;
        quest.completedIcon = kCompleted;
        quest.claimedIcon = kClaimed;
        quest.iconPlace = &world->CreateObject("Status", &row).AddComponent<ember::Image>();
        quest.questDescription = &world->CreateObject("Description", &row).AddComponent<ember::Text>();
        ember::GameObject& buttonObject = world->CreateObject("ClaimButton", &row);
        buttonObject.AddComponent<ember::Image>().sprite = kBright;
        auto& button = buttonObject.AddComponent<ember::Button>();
        auto& claim = buttonObject.AddComponent<ClaimRewardButton>();
        claim.emptySprite = kDark;
        claim.statusText = &world->CreateObject("Label", &buttonObject).AddComponent<ember::Text>();
        // Wires the button as the menu does, so Click() in the tests takes the path of a player's
        // tap and ends in ClaimReward.
        button.AddListener(claim, &ClaimRewardButton::ClaimReward);
        quest.claimButton = &claim;
        return {&quest, quest.iconPlace.Get(), quest.questDescription.Get(), &claim};
    }
    // A row that has first run and shows its status, as the panel shows it sliding in.
    Row ShownRow(QuestCategory category, int goal, int reward, const std::string& claimKey = "QuestClaim_Test") {
        const Row row = BuildRow(category, goal, reward, claimKey);
        // The frame has to come first: the first run blanks the description and writes the missing
        // claim mark, so a status drawn before it would lose its text again.
        Frames(1);
        row.quest->UpdateQuestStatus();
        return row;
    }

    // Writes only the third of the category's keys, the one the quests read. This holds as long as
    // no tracker first runs in the same world, because a tracker that finds one of its keys
    // missing sets all three to zero.
    void SetCount(QuestCategory category, int count) {
        const char* key = category == QuestCategory::Hunting   ? "Executioner"
                          : category == QuestCategory::Running ? "Racer"
                                                               : "Sage";
        world->prefs().SetInt(key, count);
    }
    // The fallback of -1 tells a missing key from a stored zero.
    int Stored(const std::string& key) const { return world->prefs().GetInt(key, -1); }
};

TEST_F(Quests, TheDescriptionTheIconAndTheClaimButtonFollowTheCountAndTheMark) {
    struct Case {
        const char* name;
        QuestCategory category;
        int goal, count;
        std::optional<std::string> mark;  // none: missing
        std::string description;
        const ember::Sprite* icon;
        bool claimable;
    };
    // The reward is 25 throughout. A finished quest shows its goal and not the count, so 120 kills
    // of 100 read "killed 100". The running pair sits on either side of the limit: 499 of 500 is
    // still under way, while 500 of 500 can be claimed.
    const Case cases[] = {
        {"hunting under way", QuestCategory::Hunting, 50, 37, std::nullopt, "kill 50 enemies\nkilled 37\nreward: 25",
         &kEmpty, false},
        {"hunting past its goal shows the goal", QuestCategory::Hunting, 100, 120, "no",
         "completed! killed 100 enemies\nreward: 25", &kCompleted, true},
        {"running one metre short", QuestCategory::Running, 500, 499, "no", "reach 500m\npassed 499m\nreward: 25",
         &kEmpty, false},
        {"running at its goal", QuestCategory::Running, 500, 500, "no", "completed!\npassed 500m\nreward: 25",
         &kCompleted, true},
        {"upgrading under way", QuestCategory::Upgrading, 3, 1, "no", "upgrade skills 3 times\n upgraded 1\nreward: 25",
         &kEmpty, false},
        {"upgrading done", QuestCategory::Upgrading, 3, 7, "no", "completed! skills upgraded 3 times\nreward: 25",
         &kCompleted, true},
        {"claimed", QuestCategory::Hunting, 10, 10, "yes", "completed! killed 10 enemies\nreward: 25", &kClaimed, false},
        {"a mark that is not \"yes\" is not claimed", QuestCategory::Hunting, 10, 10, "Yes",
         "completed! killed 10 enemies\nreward: 25", &kCompleted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty store, since the mark and the counts of the case before would
        // otherwise still be there. The old world is taken down before the new one replaces it.
        TearDown();
        world = std::make_unique<ember::World>();
        world->log.SetEcho(false);
        SetCount(c.category, c.count);
        // Without a mark the key stays missing here, and the quest writes "no" itself in its first
        // run, so the case behaves like one that was never claimed.
        if (c.mark) world->prefs().SetString("QuestClaim_Test", *c.mark);
        const Row row = ShownRow(c.category, c.goal, 25);
        EXPECT_EQ(row.description->text, c.description);
        EXPECT_EQ(row.quest->_questDescription, c.description);
        EXPECT_EQ(row.icon->sprite, *c.icon);
        // The button's three signs go together: when claimable it is interactable, says "Claim"
        // and keeps the bright sprite; otherwise it is closed, without a caption and dark.
        EXPECT_EQ(row.button().interactable, c.claimable);
        EXPECT_EQ(row.caption(), c.claimable ? "Claim" : "");
        EXPECT_EQ(row.face(), c.claimable ? kBright : kDark);
    }
}

TEST_F(Quests, AQuestThatFirstRunsMarksItselfNotClaimedAndShowsNoTextUntilShown) {
    world->prefs().SetString("QuestClaim_Kept", "yes");
    SetCount(QuestCategory::Hunting, 12);
    const Row fresh = BuildRow(QuestCategory::Hunting, 10, 5, "QuestClaim_Fresh");
    const Row kept = BuildRow(QuestCategory::Hunting, 10, 5, "QuestClaim_Kept");
    // Put in before the first run, so that an empty text afterwards proves it was blanked and not
    // merely never set.
    fresh.description->text = "left over";
    Frames(1);
    EXPECT_EQ(world->prefs().GetString("QuestClaim_Fresh"), "no");
    EXPECT_EQ(world->prefs().GetString("QuestClaim_Kept"), "yes");
    EXPECT_EQ(fresh.description->text, "");
    // The first run already draws the status icon, though the text stays empty: 12 kills against a
    // goal of 10 give the completed icon.
    EXPECT_EQ(fresh.icon->sprite, kCompleted);
    EXPECT_EQ(kept.icon->sprite, kClaimed);
    // The goal is reached and the mark is "no", yet the button stays closed, because only the
    // status update that follows opens it.
    EXPECT_FALSE(fresh.button().interactable) << "the claim button starts hidden";
}

TEST_F(Quests, TwoQuestsOfACategoryShareItsCount) {
    // Ten meets the small goal exactly and falls short of the big one, so a single stored count
    // gives the two rows different answers.
    SetCount(QuestCategory::Hunting, 10);
    const Row small = ShownRow(QuestCategory::Hunting, 10, 5, "QuestClaim_A");
    const Row big = ShownRow(QuestCategory::Hunting, 100, 50, "QuestClaim_B");
    EXPECT_TRUE(small.button().interactable);
    EXPECT_FALSE(big.button().interactable);
    EXPECT_EQ(big.description->text, "kill 100 enemies\nkilled 10\nreward: 50");
}

// Two taps between frames, as a quick player gives them: the second finds the quest claimed. Then
// the scene is built again on the same store, and the quest stays paid.
TEST_F(Quests, AClaimPaysOnceForADoubleTapAndAfterAReload) {
    world->prefs().SetInt("MagicStones", 40);
    SetCount(QuestCategory::Running, 600);
    RaiseCounter claims(EM::OnQuestRewardClaimed);
    Row row = ShownRow(QuestCategory::Running, 500, 25);
    row.button().Click();
    // No frame runs between these two clicks, so the first has to close the claim within its own
    // call; anything put off to the next frame would pay twice.
    row.button().Click();
    Frames(1);
    row.button().Click();
    // 40 stones and one reward of 25 make 65; a second payment would give 90.
    EXPECT_EQ(Stored("MagicStones"), 65);
    EXPECT_EQ(world->prefs().GetString("QuestClaim_Test"), "yes");
    EXPECT_EQ(claims.count, 1);
    EXPECT_FALSE(row.button().interactable);
    EXPECT_EQ(row.caption(), "");
    EXPECT_EQ(row.icon->sprite, kClaimed) << "the claim redraws the status icon";
    EXPECT_EQ(ClaimRewardButton::instance.Get(), row.claim) << "the button that paid last";
    EXPECT_EQ(ClaimRewardButton::instance->Quest(), row.quest);

    // Only the row goes; the store stays as it is, so the new row under the same key finds the
    // mark "yes" and opens as claimed.
    world->Destroy(row.quest->gameObject());
    Frames(1);
    row = ShownRow(QuestCategory::Running, 500, 25);
    EXPECT_FALSE(row.button().interactable);
    EXPECT_EQ(row.icon->sprite, kClaimed);
    // Calls the claim directly, past the button's interactable state, so it is the quest's stored
    // mark that has to refuse the payment.
    row.claim->ClaimReward();
    row.button().Click();
    EXPECT_EQ(Stored("MagicStones"), 65);
    EXPECT_EQ(claims.count, 1);
}

TEST_F(Quests, AClaimWithoutStoredStonesStartsFromNone) {
    SetCount(QuestCategory::Upgrading, 3);
    const Row row = ShownRow(QuestCategory::Upgrading, 3, 10);
    row.button().Click();
    // A missing total counts as zero, so the reward of 10 is the whole sum.
    EXPECT_EQ(Stored("MagicStones"), 10);
}

TEST_F(Quests, AClaimedQuestStaysClaimedAcrossLaunches) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "emberpath-quests-launches";
    // The folder's name is fixed, so a run that broke off may have left its database there, with
    // the quest already claimed.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "prefs.db";
    // Stands for one start of the game: the world is new, and only the database file carries over.
    // The store is put in before a row is built, since the quest looks for its mark in its first
    // run.
    const auto launch = [&] {
        TearDown();
        world = std::make_unique<ember::World>();
        world->log.SetEcho(false);
        world->SetPrefs(ember::SqlitePrefs::Open(file));
    };

    launch();
    world->prefs().SetInt("MagicStones", 3);
    SetCount(QuestCategory::Hunting, 25);
    const Row first = ShownRow(QuestCategory::Hunting, 20, 10);
    first.button().Click();
    Frames(1);  // the frame's writes are committed at its end
    // Lets go of the world, and its store with it, before the next launch opens the same file.
    world.reset();

    launch();
    const Row again = ShownRow(QuestCategory::Hunting, 20, 10);
    EXPECT_TRUE(again.quest->IsRewardClaimed());
    EXPECT_EQ(again.icon->sprite, kClaimed);
    EXPECT_FALSE(again.button().interactable);
    again.button().Click();
    // 3 stones and the reward of 10 from the first launch; the click in the second launch adds
    // nothing.
    EXPECT_EQ(Stored("MagicStones"), 13);
    // The world goes before the folder, because some platforms refuse to delete a file that is
    // still open.
    world.reset();
    std::filesystem::remove_all(folder);
}

// The components that create a category's keys when they first run.
TEST_F(Quests, AnyOfTheThreeKeysMissingStartsTheCategoryOverAtZero) {
    const struct {
        const char* name;
        std::function<void(ember::GameObject&)> add;
        const char* keys[3];
    } trackers[] = {
        {"hunting", [](ember::GameObject& o) { o.AddComponent<HuntingQuests>(); }, {"Hunter", "Slayer", "Executioner"}},
        {"running", [](ember::GameObject& o) { o.AddComponent<RunningQuests>(); }, {"Entrant", "Sprinter", "Racer"}},
        {"upgrading", [](ember::GameObject& o) { o.AddComponent<UpgradeQuests>(); }, {"Student", "Philosopher", "Sage"}},
    };
    // Four rounds for each tracker: one with all its keys stored, then one with each key left out
    // in turn.
    for (const auto& tracker : trackers)
        for (int missing = -1; missing < 3; ++missing) {  // -1: none missing
            SCOPED_TRACE(std::string(tracker.name) + " missing " + (missing < 0 ? "none" : tracker.keys[missing]));
            TearDown();
            world = std::make_unique<ember::World>();
            // The keys get 7, 8 and 9, so a value copied from one key to another would show.
            for (int k = 0; k < 3; ++k)
                if (k != missing) world->prefs().SetInt(tracker.keys[k], 7 + k);
            tracker.add(world->CreateObject("Tracker"));
            Frames(1);
            // With nothing missing the values stay. With "Slayer" missing, for example, "Hunter"
            // falls from 7 and "Executioner" from 9 to zero as well, since the three are created
            // together.
            for (int k = 0; k < 3; ++k) EXPECT_EQ(Stored(tracker.keys[k]), missing < 0 ? 7 + k : 0) << tracker.keys[k];
        }
}

// Hunting and running write one more than the key that is read to all three keys; the menu's
// updater adds one to each key from its own value. A disabled tracker counts nothing.
TEST_F(Quests, TheCountersMoveWithTheGamesEvents) {
    struct Case {
        const char* name;
        std::function<void(ember::GameObject&)> add;
        void (*raise)();
        const char* keys[3];
        int after[3];  // from 3, 90 and 41
    };
    const Case cases[] = {
        {"an enemy beaten", [](ember::GameObject& o) { o.AddComponent<HuntingQuests>(); },
         EM::SendOnHuntingQuestProgressUpdate, {"Hunter", "Slayer", "Executioner"}, {42, 42, 42}},
        {"a metre run", [](ember::GameObject& o) { o.AddComponent<RunningQuests>(); },
         EM::SendOnRunningQuestProgressUpdate, {"Entrant", "Sprinter", "Racer"}, {42, 42, 42}},
        {"an upgrade bought", [](ember::GameObject& o) { o.AddComponent<UpgradeQuestProgressUpdater>(); },
         EM::SendOnUpgradeQuestProgressUpdate, {"Student", "Philosopher", "Sage"}, {4, 91, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        world = std::make_unique<ember::World>();
        // The unequal starts tell the two ways of counting apart: 41 + 1 written to all three keys
        // gives 42, 42, 42, while one more on each key gives 4, 91, 42.
        const int start[3] = {3, 90, 41};
        for (int k = 0; k < 3; ++k) world->prefs().SetInt(c.keys[k], start[k]);
        ember::GameObject& object = world->CreateObject("Tracker");
        c.add(object);
        // The tracker has to run once before it hears the event. All three keys are stored by
        // then, so this first run leaves them as they are.
        Frames(1);
        c.raise();
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Stored(c.keys[k]), c.after[k]) << c.keys[k];
        // With the raise above this makes 250, so the third key goes from 41 to 291.
        for (int i = 0; i < 249; ++i) c.raise();
        EXPECT_EQ(Stored(c.keys[2]), 41 + 250) << "one a raise";
        // No frame follows, so switching the object off has to stop the counting at once.
        object.SetActive(false);
        c.raise();
        EXPECT_EQ(Stored(c.keys[2]), 41 + 250) << "counted while disabled";
    }
}

TEST_F(Quests, TheCountReadersReadTheThirdKey) {
    // "Hunter" differs from "Executioner", so a reader that took the first key would return 1
    // instead of 5.
    world->prefs().SetInt("Hunter", 1);
    world->prefs().SetInt("Executioner", 5);
    world->prefs().SetInt("Racer", 6);
    world->prefs().SetInt("Sage", 7);
    EXPECT_EQ(HuntingQuests::HuntingQuestsProgressValue(), 5);
    EXPECT_EQ(RunningQuests::RunningQuestsProgress(), 6);
    EXPECT_EQ(UpgradeQuests::UpgradeQuestsProgress(), 7);
}

// In the one raise of a successful upgrade the updater counts first, so the quests show the new
// count and the one just reached can be claimed at once.
TEST_F(Quests, AnUpgradeIsCountedBeforeTheQuestsRedrawInTheSameRaise) {
    world->prefs().SetInt("Sage", 2);
    world->prefs().SetInt("Student", 2);
    world->prefs().SetInt("Philosopher", 2);
    world->CreateObject("Counters").AddComponent<UpgradeQuestProgressUpdater>();
    const Row row = ShownRow(QuestCategory::Upgrading, 3, 10);
    ASSERT_FALSE(row.button().interactable);
    // This takes "Sage" from 2 to 3, the row's goal. Had the row redrawn before the count, it
    // would have read 2 and stayed closed; no frame follows that could put it right.
    EM::SendOnUpgradeQuestProgressUpdate();
    EXPECT_EQ(row.description->text, "completed! skills upgraded 3 times\nreward: 10");
    EXPECT_EQ(row.icon->sprite, kCompleted);
    EXPECT_TRUE(row.button().interactable);
}

}  // namespace
}  // namespace emberpath
