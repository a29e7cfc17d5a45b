#pragma once
#include <memory>
#include <string_view>
#include <utility>

#include "engine/component.hpp"
#include "engine/scene.hpp"

namespace emberpath {

// Brings the enemies and the merchant into the world, to the right of the hero, a fixed delay
// after each request. It decides when and how strong, never what: the stage plan hands it the
// template. The three coefficients are the run's difficulty curve, one step per completed stage.
class MobSpawner : public ember::Component {
    EMBER_COMPONENT(MobSpawner)
public:
    static thread_local ember::Ref<MobSpawner> instance;

    float spawnDelay = 1.0f;             // scaled seconds from a request to the spawn
    float hpAndArmorUpgradeCoef = 0.0f;  // 0 to 0.4 per completed stage
    float damageUpgradeCoef = 0.0f;      // 0 to 0.35 per completed stage
    float rewardUpgradeCoef = 0.0f;      // 0 to 0.4 per completed stage
    std::shared_ptr<const ember::Template> _mobTemplate;
    float _localHpAndArmorUpgradeCoefficient = 0.0f;
    float _localDamageUpgradeCoefficient = 0.0f;
    float _localRewardUpgradeCoefficient = 0.0f;

    // The write-only MobTemplate: the stage plan sets what the next spawn copies.
    void SetMobTemplate(std::shared_ptr<const ember::Template> mobTemplate) {
        _mobTemplate = std::move(mobTemplate);
    }

    void SpawnMobInDelay();
    void InstantiateMob();
    bool IsSceneHaveActiveMob(std::string_view mobTag) const;
    void UpgradeEnemy(ember::GameObject& enemy);
    void IncreaseUpgradeCoefficient();
    void StopSpawnerRoutines();
    void ResurrectSpawnerRoutines();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void SubscribeToEvents();
    void UnsubscribeFromEvents();
};

}  // namespace emberpath
