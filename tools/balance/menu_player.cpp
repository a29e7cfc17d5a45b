/*
 * Plays the menu between two runs: quests first, then gems, then upgrades, then closing the last
 * panel. Act is called once a frame and takes at most one step; steps that need time set a wait,
 * and Act does nothing until it has passed. The helpers share one convention: true means finished,
 * false means call again on a later frame, so their progress is kept in members. Once done, Act
 * returns true until Reset starts a new visit.
 */
#include "tools/balance/menu_player.hpp"

#include "engine/input_gate.hpp"
#include "engine/ui.hpp"
#include "game/core/SavedKeys.hpp"

namespace emberpath::balance {

namespace {
const std::string kMenu = "Menu/Canvas/";
// Built from kMenu, so it must stay below it: constants in one file are initialised from top to
// bottom.
const std::string kPanels = kMenu + "Panels/";
const std::string kQuestAdWindow = kMenu + "QuestAdWindow";
const std::string kNoAdWindow = kMenu + "NoAdWindow";
constexpr double kSlide = 1.0;     // a panel sliding in or out
constexpr double kBetween = 0.1;   // between two taps of a purchase
constexpr double kAdPatience = 2.0;

// The panel each item is sold on, and the button that opens it.
struct PanelButton {
    const char* panel;
    const char* button;
};
constexpr PanelButton kUpgrades{"GlobalUpgradesPanel", "UpgradesButton"};
constexpr PanelButton kRelicPanel{"RelicsPanel", "RelicsButton"};
constexpr PanelButton kQuests{"QuestsPanel", "QuestsButton"};
constexpr PanelButton kShop{"ShopPanel", "ShopButton"};

const PanelButton& PanelOf(std::size_t item) { return item < kStats.size() ? kUpgrades : kRelicPanel; }
}  // namespace

void MenuPlayer::Reset() {
    _stage = Stage::Arrive;
    _openPanel = nullptr;
    _adTries = 0;
    _gemsAsked = false;
    _questRow = 0;
    // Negative means that no purchase is waiting to be checked.
    _stonesBeforeBuy = -1;
    _buying.reset();
}

bool MenuPlayer::Tap(const std::string& path) {
    ember::GameObject* target = _world.FindByPath(path);
    return target && !ember::TapControl(*target);
}

// A window counts as closed when it is missing or when it or a parent is inactive.
bool MenuPlayer::IsOpen(const std::string& path) const {
    const ember::GameObject* window = _world.FindByPath(path);
    return window && window->activeInHierarchy();
}

bool MenuPlayer::AdPending() const { return ember::ShowingAdProvider(_world) != nullptr; }

bool MenuPlayer::OpenPanel(const char* panel) {
    // Compares pointers, not text, so callers must pass the panel member of one of the constants
    // above. Switching panels takes three calls: one closes the old, one opens the new, and one
    // after the slide returns true.
    if (_openPanel == panel) return true;
    if (_openPanel) {
        ClosePanel();
        return false;
    }
    for (const PanelButton* kind : {&kUpgrades, &kRelicPanel, &kQuests, &kShop})
        if (kind->panel == panel && Tap(kMenu + "MenuButtons/" + kind->button)) {
            _openPanel = panel;
            Wait(kSlide);
        }
    return false;
}

bool MenuPlayer::ClosePanel() {
    if (!_openPanel) return true;
    Tap(kPanels + _openPanel + "/BackButton");
    _openPanel = nullptr;
    Wait(kSlide);
    return false;
}

// The ad windows of the menu (the quest bonus, the no-ad notice over it or over the shop) and a
// shown ad; true once none is up.
bool MenuPlayer::AdWindowsClear(bool take) {
    if (AdPending()) return false;
    // Tested before the quest window because this notice can lie over it.
    if (IsOpen(kNoAdWindow)) {
        Tap(kNoAdWindow + "/Card/ReloadButton");
        Wait(kAdPatience);
        return false;
    }
    if (!IsOpen(kQuestAdWindow)) return true;
    // With adTries at 2 the ad is tried twice and the window then declined; without take it is
    // declined at once.
    if (take && _adTries < _policy.play.adTries && Tap(kQuestAdWindow + "/Card/WatchButton")) {
        ++_adTries;
        Wait(kAdPatience);
        return false;
    }
    Tap(kQuestAdWindow + "/Card/DeclineButton");
    Wait(kSlide);
    return false;
}

// One row a step, in the panel's order: a hunting goal and the next one both claimed in one visit.
bool MenuPlayer::ClaimQuests() {
    if (!OpenPanel(kQuests.panel)) return false;
    // Comes before the test for the last row, so the bonus window of the last claim is also dealt
    // with before the quests count as finished.
    if (!AdWindowsClear(_policy.menuAds)) return false;
    const ember::GameObject* rows = _world.FindByPath(kPanels + kQuests.panel + "/Screen/Quests");
    if (!rows || _questRow >= rows->children().size()) return true;
    // The row is passed before its claim is tried, so a quest that cannot be claimed is not tried
    // again during this visit.
    ember::GameObject* row = rows->children()[_questRow++];
    _adTries = 0;
    if (ember::GameObject* claim = row->FindChild("ClaimButton"); claim && !ember::TapControl(*claim)) Wait(kSlide);
    return false;
}

bool MenuPlayer::AskForGems() {
    if (!_policy.menuAds) return true;
    if (!OpenPanel(kShop.panel) || !AdWindowsClear(true)) return false;
    if (_gemsAsked) return true;
    // Set before the tap, so gems are asked for once a visit, whether or not the tap works. The
    // next call clears the ad windows before it returns true.
    _gemsAsked = true;
    if (Tap(kPanels + kShop.panel + "/Screen/ClaimButton")) Wait(kAdPatience);
    return false;
}

std::optional<std::size_t> MenuPlayer::NextItem() const {
    const ember::Prefs& prefs = _world.prefs();
    const int stones = prefs.GetInt(keys::MagicStones, 0);
    auto forSale = [&](std::size_t item) {
        const std::string name = ItemName(item);
        if (item >= kStats.size() && prefs.GetInt(name + "RelicEnabling", 0) != 1) return false;
        return prefs.GetInt(name + "Lvl", 0) < TopLevelOf(item);
    };
    auto price = [&](std::size_t item) { return prefs.GetInt(ItemName(item) + "Price", 0); };
    if (!_policy.menu.cheapest) {
        // The first listed item below its top level decides. If it costs 60 and there are 50
        // stones, nothing is bought, even if a later item costs 20: the stones are saved for it.
        for (std::size_t item : _policy.menu.items)
            if (forSale(item)) return price(item) <= stones ? std::optional(item) : std::nullopt;
        return std::nullopt;
    }
    std::optional<std::size_t> best;
    // The strict comparison keeps the earlier item on equal prices: of 30, 20 and 20 the second is
    // taken.
    for (std::size_t item = 0; item < kStats.size() + kRelics.size(); ++item)
        if (forSale(item) && price(item) <= stones && (!best || price(item) < price(*best))) best = item;
    return best;
}

// A purchase is the item's button, then the screen's upgrade button, with frames between. One
// that paid nothing (the menu refused it) ends the shopping.
bool MenuPlayer::BuyLevels() {
    const int stones = _world.prefs().GetInt(keys::MagicStones, 0);
    if (_buying) {
        const std::string screen = kPanels + PanelOf(*_buying).panel + "/Screen/";
        // Cleared before the tap, so the next call goes on to check the payment.
        _buying.reset();
        if (!Tap(screen + "UpgradeButton")) return true;
        Wait(kBetween);
        return false;
    }
    if (_stonesBeforeBuy >= 0) {
        // Going from 100 stones to 60 means the purchase went through, and the same call picks the
        // next item. Without this check a refused purchase would be repeated until the campaign
        // gave the menu up as stuck.
        const bool paid = stones < _stonesBeforeBuy;
        _stonesBeforeBuy = -1;
        if (!paid) return true;
    }
    const std::optional<std::size_t> item = NextItem();
    if (!item) return true;
    if (!OpenPanel(PanelOf(*item).panel)) return false;
    if (!Tap(kPanels + PanelOf(*item).panel + "/Screen/Items/" + ItemName(*item))) return true;
    _buying = item;
    // Noted before the upgrade button is tapped, as the amount to compare with afterwards.
    _stonesBeforeBuy = stones;
    Wait(kBetween);
    return false;
}

bool MenuPlayer::Act() {
    if (_world.time.unscaledTime < _waitUntil) return false;
    switch (_stage) {
        case Stage::Arrive:
            Wait(kSlide);  // the fade from the run, or the preloader's
            _stage = Stage::Quests;
            return false;
        case Stage::Quests:
            if (ClaimQuests()) _stage = Stage::Gems;
            return false;
        case Stage::Gems:
            if (AskForGems()) _stage = Stage::Upgrades;
            return false;
        case Stage::Upgrades:
            if (BuyLevels()) _stage = Stage::Leave;
            return false;
        case Stage::Leave:
            // True only when no panel is open, so closing one takes a call and a slide before the
            // visit is done.
            if (ClosePanel()) _stage = Stage::Done;
            return false;
        case Stage::Done: return true;
    }
    return true;
}

}  // namespace emberpath::balance
