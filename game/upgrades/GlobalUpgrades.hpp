#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "game/core/GameTypes.hpp"
#include "game/upgrades/PassiveUpgradesBase.hpp"

namespace emberpath {

// The menu's screen of permanent stat levels: health, damage, armor and bonus coins per enemy,
// 20 levels each, bought for magic stones. The run reads the stored values.
class GlobalUpgrades : public PassiveUpgradesBase {
    EMBER_COMPONENT(GlobalUpgrades)
public:
    static constexpr int HEALTH_START_VALUE = 500;
    static constexpr int DAMAGE_START_VALUE = 100;
    static constexpr int REWARD_START_VALUE = 0;
    static constexpr int ARMOR_START_VALUE = 10;

    // By stored level: entry 0 is the start value, entry L the bonus over it at level L.
    static constexpr std::array<int, 21> _damageUpgradeValues{DAMAGE_START_VALUE, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55,
                                                              60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
    static constexpr std::array<int, 21> _healthUpgradeValues{HEALTH_START_VALUE, 50, 100, 150, 200, 250, 300,
                                                              350, 400, 450, 500, 600, 700, 800, 900, 1000,
                                                              1100, 1200, 1300, 1400, 1500};
    static constexpr std::array<int, 21> _rewardUpgradeValues{REWARD_START_VALUE, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55,
                                                              60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
    static constexpr std::array<int, 21> _armorUpgradeValues{ARMOR_START_VALUE, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55,
                                                             60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
    // Entry L is the price of the step from L to L + 1; nothing is sold past 20.
    static constexpr std::array<int, 21> _upgradePrices{5,  10, 10, 20,  20,  30,  30,  40,  40,  50, 60,
                                                        70, 80, 90, 100, 115, 130, 145, 160, 175, 0};

    UpgradeType _upgradeType = UpgradeType::None;

    void SelectUpgradeType(UpgradeType selectedUpgradeType);
    // The upgrade button.
    void UpgradeStats();
    // The player left the screen: the default picture and no description; the stat stays selected.
    void ResetGlobalUpgradeSelection();

    void UpdateDescriptionText() override;
    void SetUpgradeValueOnStart(std::string_view valuePref, std::string_view lvlPref, std::string_view pricePref,
                                std::span<const int> upgradeValues, std::span<const int> upgradePrices) override;
    int UpdateUpgradeValuesOnChange(std::string_view valuePref, std::string_view lvlPref, std::string_view pricePref,
                                    std::span<const int> upgradeValues, std::span<const int> upgradePrices) override;
    std::string GetUpgradeName(std::string_view upgradePref) const override;

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    // What the screen sells for each stat; null for a type it does not sell.
    static const ItemRules* StatOf(UpgradeType type);
};

}  // namespace emberpath
