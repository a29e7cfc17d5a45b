#include "scenes/ad_windows.hpp"

#include <string>

#include "engine/animator.hpp"
#include "engine/number_text.hpp"
#include "game/core/EventManager.hpp"
#include "game/monetization/AdManager.hpp"
#include "game/monetization/RewardedAdsController.hpp"
#include "game/ui/SendOnMagicStonesAdWindowOut.hpp"
#include "scenes/controllers.hpp"
#include "scenes/palette.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

// Calls an operation of the ad manager from a button, if the manager is still there.
std::function<void()> Call(AdManager& manager, void (AdManager::*method)()) {
    return [ref = Ref<AdManager>(manager), method] {
        if (AdManager* target = ref.Get()) (target->*method)();
    };
}

// Pops in on "Launch"; "Leave" shrinks and fades it, and its end fires "ContinueGame". Real time,
// since the window stands over a paused game.
std::shared_ptr<const AnimatorController> StageAdWindowController() {
    auto leave = std::make_shared<AnimationClip>("Leave", 0.25f);
    leave->Key(AnimatedProperty::Scale, 0.0f, 1.0f)
        .Key(AnimatedProperty::Scale, 0.25f, 0.7f)
        .Key(AnimatedProperty::Alpha, 0.0f, 1.0f)
        .Key(AnimatedProperty::Alpha, 0.25f, 0.0f)
        .Event(1.0f, "ContinueGame");
    return AnimatorControllerBuilder()
        .Trigger("Launch")
        .Trigger("Leave")
        .EmptyState("Shown")
        .State("Launch", PopInClip())
        .State("Leave", leave)
        .DefaultState("Shown")
        .FromAnyState("Launch").WhenTrigger("Launch")
        .Transition("Launch", "Shown").ExitTime(1.0f)
        .FromAnyState("Leave").WhenTrigger("Leave")
        .Build();
}

// A shaded full-screen window with its card, a little over the middle unless placed; answers the
// card.
GameObject& MakeWindow(World& world, const std::string& name, GameObject& canvas, Vec2 cardSize,
                       Vec2 cardPosition = {0, 40}) {
    GameObject& window = MakeFullRect(world, name, canvas);
    window.AddComponent<Image>().color = palette::Shade;
    GameObject& card =
        MakePicture(world, "Card", window, {{0.5f, 0.5f}, cardPosition, cardSize}, "window_frame").gameObject();
    window.SetActive(false);
    return card;
}

std::string Replace(std::string text, const std::string& placeholder, const std::string& value) {
    if (const std::size_t at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

// The offer after a completed stage. Declining plays the leave animation, whose end closes the
// window and resumes play.
void BuildStageAdWindow(World& world, GameObject& canvas, AdManager& manager, PlayerBehavior& hero,
                        const GameData& data) {
    GameObject& card = MakeWindow(world, "StageAdWindow", canvas, {860, 820});
    GameObject& window = *card.parent();
    auto& animator = window.AddComponent<Animator>(StageAdWindowController());
    animator.updateMode = AnimatorUpdateMode::Unscaled;
    auto& relay = window.AddComponent<SendOnMagicStonesAdWindowOut>();
    animator.BindEvent("ContinueGame", [ref = Ref<SendOnMagicStonesAdWindowOut>(relay)] {
        if (ref) ref->ContinueGame();
    });

    MakeLabel(world, "Title", card, {{0.5f, 1.0f}, {0, -140}, {760, 110}}, data.texts.stageCleared, font::Heading,
              palette::Ember)
        .bold = true;
    MakePicture(world, "StoneIcon", card, {{0.5f, 1.0f}, {0, -280}, {120, 120}}, "magic_stone");
    Text& question = MakeLabel(world, "Question", card, {{0.5f, 0.5f}, {0, 20}, {720, 150}},
                               Replace(data.texts.stageAdQuestion, "{0}", std::to_string(data.stonesPerAd * 2)),
                               font::Body, palette::Ash);
    MakeButton(world, "WatchButton", card, {{0.5f, 0.0f}, {0, 270}, {560, 140}}, data.texts.watchAd,
               Call(manager, &AdManager::PlayAds));
    MakeButton(world, "DeclineButton", card, {{0.5f, 0.0f}, {0, 110}, {560, 130}}, data.texts.noThanks,
               [ref = Ref<Animator>(animator)] {
                   if (ref) ref->SetTrigger("Leave");
               },
               ButtonStyle::Secondary)
        .backRole = Selectable::BackRole::Close;
    manager.adWindow = &window;
    manager.adText = &question;
    hero.gemsAddAnimator = &animator;
}

// Over the fallen hero, with play going on around him. Giving up closes it and ends the run as a
// fall with no resurrection left does.
void BuildRessurectWindow(World& world, GameObject& canvas, AdManager& manager, const GameData& data) {
    GameObject& card = MakeWindow(world, "RessurectWindow", canvas, {860, 780});
    MakeLabel(world, "Title", card, {{0.5f, 1.0f}, {0, -140}, {760, 110}}, data.texts.fallenTitle, font::Heading,
              palette::Ember)
        .bold = true;
    Text& question = MakeLabel(world, "Question", card, {{0.5f, 0.5f}, {0, 90}, {720, 150}}, data.texts.ressurectQuestion,
                               font::Body, palette::Ash);
    MakeButton(world, "WatchButton", card, {{0.5f, 0.0f}, {0, 270}, {560, 140}}, data.texts.watchAd,
               Call(manager, &AdManager::PlayRessurectAds));
    Button& giveUp = MakeButton(world, "DeclineButton", card, {{0.5f, 0.0f}, {0, 110}, {560, 130}}, data.texts.giveUp,
                                Call(manager, &AdManager::Cancel), ButtonStyle::Secondary);
    giveUp.AddListener([] { EventManager::SendOnFailAfterRessurect(); });
    // No back role: Esc must never end a run.
    manager.ressurectAdWindow = card.parent();
    manager.ressurectWindowText = &question;
}

}  // namespace

void BuildGameAdWindows(World& world, GameObject& root, GameObject& canvas, GameManager& run, PlayerBehavior& hero,
                        const GameData& data) {
    GameObject& ads = world.CreateObject("Ads", &root);
    ads.AddComponent<RewardedAdsController>();
    auto& manager = ads.AddComponent<AdManager>();
    manager.location = AdLocation::Gameplay;
    manager.addStonesOnAdWatched = data.stonesPerAd;
    manager.playerMagicStonesText = run.playerMagicStonesText;

    BuildStageAdWindow(world, canvas, manager, hero, data);
    BuildRessurectWindow(world, canvas, manager, data);
    BuildNoAdWindow(world, canvas, manager, data);
}

// The menu's offer over a just claimed quest: the quest's reward once more for an ad. The manager
// writes its question as it opens; it pops in while the menu's time stands still.
void BuildQuestAdWindow(World& world, GameObject& canvas, AdManager& manager, const GameData& data) {
    GameObject& card = MakeWindow(world, "QuestAdWindow", canvas, {860, 900});
    GameObject& window = *card.parent();
    window.AddComponent<Animator>(PopupController()).updateMode = AnimatorUpdateMode::Unscaled;
    MakeLabel(world, "Title", card, {{0.5f, 1.0f}, {0, -140}, {760, 110}}, data.texts.questAdTitle, font::Heading,
              palette::Ember)
        .bold = true;
    MakePicture(world, "StoneIcon", card, {{0.5f, 1.0f}, {0, -270}, {110, 110}}, "magic_stone");
    Text& question = MakeLabel(world, "Question", card, {{0.5f, 1.0f}, {0, -430}, {720, 160}}, "", font::Body,
                               palette::Ash);
    MakeButton(world, "WatchButton", card, {{0.5f, 0.0f}, {0, 270}, {560, 140}}, data.texts.watchAd,
               Call(manager, &AdManager::PlayAdsForQuest));
    MakeButton(world, "DeclineButton", card, {{0.5f, 0.0f}, {0, 110}, {560, 130}}, data.texts.noThanks,
               Call(manager, &AdManager::Cancel), ButtonStyle::Secondary)
        .backRole = Selectable::BackRole::Close;
    manager.adWindow = &window;
    manager.adText = &question;
}

// Over the ad windows: no ad was ready. Its button asks for a fresh one. The card sits low, so that
// the button lies below the texts of the window it covers, which still show through the shade.
void BuildNoAdWindow(World& world, GameObject& canvas, AdManager& manager, const GameData& data) {
    GameObject& card = MakeWindow(world, "NoAdWindow", canvas, {760, 460}, {0, -290});
    MakeLabel(world, "Message", card, {{0.5f, 1.0f}, {0, -145}, {640, 150}}, data.texts.noAd, font::Body, palette::Ash);
    MakeButton(world, "ReloadButton", card, {{0.5f, 0.0f}, {0, 85}, {480, 110}}, data.texts.noAdReload,
               Call(manager, &AdManager::NoAdWindowButtonHandler))
        .backRole = Selectable::BackRole::Close;
    manager.noAdWindow = card.parent();
}

}  // namespace emberpath::scenes
