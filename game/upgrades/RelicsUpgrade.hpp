#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animator.hpp"
#include "game/core/GameTypes.hpp"
#include "game/upgrades/PassiveUpgradesBase.hpp"

namespace emberpath {

// The menu's screen of relic levels. A relic is found in a run; from then on each level is bought
// for magic stones and succeeds only by chance: a failed roll keeps the stones. Levels are stored
// from 0 (as found) to 19 and shown one higher.
class RelicsUpgrade : public PassiveUpgradesBase {
    EMBER_COMPONENT(RelicsUpgrade)
public:
    ember::Ref<ember::Animator> noSuccessAnimator;
    ember::Ref<ember::Button> upgradeButton;
    // Exactly the buttons that carry a RelicsUpgradeItem.
    std::vector<ember::Ref<ember::Button>> relicButtons;

    // By entry; the step from stored level L to L + 1 succeeds with chance entry L + 1 (percent).
    static constexpr std::array<int, 20> _upgradeSuccessChances{100, 100, 100, 100, 90, 90, 90, 80, 80, 70,
                                                                70,  60,  60,  55,  55, 50, 50, 40, 40, 30};
    static constexpr std::array<int, 20> _protectionUpgradeValues{5,  7,  9,  11, 14, 17, 20, 23, 26, 29,
                                                                  33, 37, 41, 45, 49, 54, 59, 64, 69, 75};
    static constexpr std::array<int, 20> _vampireUpgradeValues{1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                               12, 14, 16, 18, 20, 22, 24, 26, 28, 35};
    static constexpr std::array<int, 20> _powerUpgradeValues = _vampireUpgradeValues;
    static constexpr std::array<int, 20> _enduranceUpgradeValues{1,  2,  3,  4,  6,  8,  10, 12, 14, 17,
                                                                 20, 23, 26, 30, 34, 38, 42, 47, 52, 60};
    static constexpr std::array<int, 21> _necklaceUpgradeValues{5,  6,  7,  8,  10, 12, 14, 16, 18, 20, 23,
                                                                26, 29, 32, 35, 39, 43, 47, 52, 60, 60};
    static constexpr std::array<int, 20> _upgradePrices{5,  10, 10, 20, 20, 30,  30,  40,  40,  50,
                                                        60, 70, 80, 90, 100, 115, 130, 145, 160, 175};

    RelicType _relicType = RelicType::None;

    void SelectUpgradeType(RelicType selectedUpgradeType);
    // The upgrade button.
    void UpgradeStats();
    // The player left the screen: the default picture and no description; the relic stays selected.
    void ResetRelicSelection();
    bool IsRelicObtained(RelicType relicType) const;
    // A uniform draw in [0, 100) below the chance.
    bool IsUpgradeSuccessful(int chance);

    void UpdateDescriptionText() override;
    std::string GetUpgradeName(std::string_view upgradePref) const override;

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    int TopStoredLevel() const override { return UpgradeLvlLimit - 1; }
    bool RollForSuccess(int storedLevel) override;

private:
    // Null for None.
    static const ItemRules* RelicOf(RelicType type);
    void LockRelicsNotFound();
};

}  // namespace emberpath
