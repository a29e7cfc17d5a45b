#pragma once
#include <string>

#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace emberpath {

class ShopManager;

// The free-gems offer of the menu's shop panel: every DISTANCE_TO_PROPOSAL metres run, summed over
// runs, one rewarded ad pays free magic stones. Counts the metres still to run in the store and
// shows either the countdown or the claim button. One lives for the whole game.
class GemsForAdController : public ember::Component {
    EMBER_COMPONENT(GemsForAdController)
public:
    static constexpr int DISTANCE_TO_PROPOSAL = 1000;

    std::string _availableClaimDescription;
    std::string _unreachedClaimDescription;
    int _distanceToProposal = DISTANCE_TO_PROPOSAL;
    ember::Ref<ember::GameObject> _claimButton;
    ember::Ref<ember::Text> _timerText;
    ember::Ref<ShopManager> _shopManager;

    static GemsForAdController* Instance() { return _instance.Get(); }
    // From the ad's reward until ResetWaiter pays and restarts the countdown, the claim button takes
    // no tap: a second claim in that half second would be paid again for the same 1000 m.
    void LockClaim();

    bool IsAvailable() const { return _distanceToProposal <= 0; }
    const std::string& GetDescription() const;
    void SetShopManager(ShopManager& shop);
    void SetUI(ember::Ref<ember::GameObject> button, ember::Ref<ember::Text> text);
    // Takes the last run's distance off the metres still to run, once.
    void UpdateDistance();
    void ShowUI();
    void ResetUI();
    // After a paid claim: the countdown starts again from the full distance.
    void ResetWaiter();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;

private:
    static thread_local ember::Ref<GemsForAdController> _instance;
};

}  // namespace emberpath
