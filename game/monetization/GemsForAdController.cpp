/*
 * Keeps the countdown of metres to the next free-gems claim and shows it in whatever menu UI it
 * has been given. The count lives in the saved preferences and is mirrored in _distanceToProposal,
 * which decides between claim button and countdown text. SetUI hands over the widgets and settles
 * the last run's distance, ShowUI draws the result, and after a claim LockClaim and then
 * ResetWaiter close the cycle. The object survives scene loads, so its references to menu objects
 * must be supplied anew when a menu is rebuilt.
 */
#include "game/monetization/GemsForAdController.hpp"

#include "engine/world.hpp"
#include "game/core/SavedKeys.hpp"
#include "game/monetization/ShopManager.hpp"

namespace emberpath {

thread_local ember::Ref<GemsForAdController> GemsForAdController::_instance;

// The first controller stays; a later one removes its whole game object, so nothing else that must
// live should share that object.
void GemsForAdController::OnCreate() {
    if (_instance && _instance.Get() != this) {
        world().Destroy(gameObject());
        return;
    }
    _instance = this;
    world().KeepAcrossLoads(gameObject());
}

void GemsForAdController::OnEnable() {
    ember::Prefs& prefs = world().prefs();
    // Seeds the count on first use only; overwriting an existing key would throw away metres
    // already run.
    if (!prefs.HasKey(keys::DistanceToProposal)) prefs.SetInt(keys::DistanceToProposal, DISTANCE_TO_PROPOSAL);
}

void GemsForAdController::OnStart() {
    // UpdateDistance writes field and store together, so this read agrees with it whichever of the
    // two comes first.
    _distanceToProposal = world().prefs().GetInt(keys::DistanceToProposal, DISTANCE_TO_PROPOSAL);
}

const std::string& GemsForAdController::GetDescription() const {
    return IsAvailable() ? _availableClaimDescription : _unreachedClaimDescription;
}

void GemsForAdController::SetShopManager(ShopManager& shop) { _shopManager = &shop; }

// Settling here is harmless when repeated, as the run's distance is cleared once taken. Nothing is
// drawn until ShowUI is called.
void GemsForAdController::SetUI(ember::Ref<ember::GameObject> button, ember::Ref<ember::Text> text) {
    _claimButton = button;
    _timerText = text;
    UpdateDistance();
}

// No lower bound: a long run leaves the count below 0, and the claim resets it to the full distance.
void GemsForAdController::UpdateDistance() {
    ember::Prefs& prefs = world().prefs();
    // With 300 m left and a run of 450 m the count becomes -150 and the claim opens. Clearing
    // PrevDistance below keeps the next call from taking the same 450 m again.
    _distanceToProposal = prefs.GetInt(keys::DistanceToProposal, DISTANCE_TO_PROPOSAL) - prefs.GetInt(keys::PrevDistance, 0);
    prefs.SetInt(keys::DistanceToProposal, _distanceToProposal);
    prefs.SetInt(keys::PrevDistance, 0);
}

// Both widgets are hidden first so that button and countdown do not show together after the state
// flips.
void GemsForAdController::ShowUI() {
    ResetUI();
    if (IsAvailable()) {
        if (ember::GameObject* button = _claimButton.Get()) button->SetActive(true);
    } else if (ember::Text* timer = _timerText.Get()) {
        timer->gameObject().SetActive(true);
        timer->text = "Left: " + std::to_string(_distanceToProposal) + "M";
    }
}

void GemsForAdController::ResetUI() {
    ember::GameObject* button = _claimButton.Get();
    ember::Text* timer = _timerText.Get();
    // Needs both widgets; if one is missing, the other is left as it was.
    if (!button || !timer) return;
    button->SetActive(false);
    timer->gameObject().SetActive(false);
    timer->text.clear();
}

void GemsForAdController::LockClaim() {
    if (ember::GameObject* object = _claimButton.Get())
        if (ember::Button* button = object->GetComponent<ember::Button>()) button->interactable = false;
}

// The count is restored first, so GetDescription already gives the unreached text when the shop is
// told, and ShowUI ends on "Left: 1000M". Metres beyond the goal are dropped: from -150 the count
// returns to 1000, not 850.
void GemsForAdController::ResetWaiter() {
    _distanceToProposal = DISTANCE_TO_PROPOSAL;
    world().prefs().SetInt(keys::DistanceToProposal, DISTANCE_TO_PROPOSAL);
    if (ShopManager* shop = _shopManager.Get()) shop->ResetGemsForAdDescription();
    if (ember::GameObject* object = _claimButton.Get())
        if (ember::Button* button = object->GetComponent<ember::Button>()) button->interactable = true;
    ShowUI();
}

// UpdateDistance run from here changes the saved count as well as the field.
void GemsForAdController::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("_availableClaimDescription", _availableClaimDescription);
    d.Field("_unreachedClaimDescription", _unreachedClaimDescription);
    d.Field("DISTANCE_TO_PROPOSAL", DISTANCE_TO_PROPOSAL);
    d.Field("_distanceToProposal", _distanceToProposal);
    d.Field("_claimButton", ember::InspectValue(_claimButton));
    d.Field("_timerText", ember::InspectValue(_timerText));
    d.Field("_shopManager", ember::InspectValue(_shopManager));
    d.Field("IsAvailable", IsAvailable());
    d.Operation("UpdateDistance", [this] { UpdateDistance(); });
    d.Operation("ShowUI", [this] { ShowUI(); });
    d.Operation("ResetUI", [this] { ResetUI(); });
    d.Operation("LockClaim", [this] { LockClaim(); });
}

}  // namespace emberpath
