#pragma once
#include <memory>
#include <vector>

#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/scene.hpp"

namespace emberpath {

class MobSpawner;
class StagePattern;

// The stage plan: eleven slots per stage (three mobs, merchant, three mobs, merchant, two mobs,
// boss) filled from one pattern's pool. Each ended encounter or closed safe zone hands the
// spawner the next slot; after the boss the next pattern begins and the stage banner plays.
class LevelStage : public ember::Component {
    EMBER_COMPONENT(LevelStage)
public:
    using Pool = std::vector<std::shared_ptr<const ember::Template>>;

    static constexpr int DefaultStageLength = 11;
    static constexpr int SafeZoneAppearFrequency = 4;

    std::vector<ember::Ref<StagePattern>> patterns;
    std::shared_ptr<const ember::Template> safeZoneNPC;
    ember::Ref<MobSpawner> enemySpawner;
    ember::Ref<ember::Animator> stageUIAnimator;
    int _nonRandomMobsCount = 8;
    Pool _currentStageMobPool;

    int DeployIndex() const { return _deployIndex; }
    int PoolIndex() const { return _poolIndex; }

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    void SetCurrentStageMobPool();
    std::shared_ptr<const ember::Template> GetEnemy(const Pool& pool, int arrangeIndex);
    void GetBounds(int& lowBound, int& upperBound, int arrangeIndex) const;
    void ArrangeNPCOnStage();
    void ResetStageMobs();
    void ResetDeployIndex() { _deployIndex = 0; }
    void PlayStageCompletedAnim();
    void SetNewMobTemplates();
    void SubscribeToEvents();
    void UnsubscribeFromEvents();

    int _deployIndex = 0;
    int _poolIndex = 0;
    bool _subscribed = false;
};

}  // namespace emberpath
