#include "game/enemies/LevelStage.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/enemies/MobSpawner.hpp"
#include "game/enemies/StagePattern.hpp"

namespace emberpath {

using EM = EventManager;

void LevelStage::OnStart() {
    _currentStageMobPool.assign(DefaultStageLength, nullptr);
    _deployIndex = 0;
    _poolIndex = 0;
    ArrangeNPCOnStage();
    SetCurrentStageMobPool();
    SetNewMobTemplates();  // the spawner's first spawn copies slot 0
    SubscribeToEvents();
}

void LevelStage::OnDisable() { UnsubscribeFromEvents(); }

// Made when it first runs, not when enabled; made again only if it first runs again.
void LevelStage::SubscribeToEvents() {
    if (_subscribed) return;
    EM::OnCombatEnd.Subscribe(this, &LevelStage::SetNewMobTemplates);
    EM::OnSafeZoneExit.Subscribe(this, &LevelStage::SetNewMobTemplates);
    _subscribed = true;
}

void LevelStage::UnsubscribeFromEvents() {
    if (!_subscribed) return;
    EM::OnCombatEnd.Unsubscribe(this, &LevelStage::SetNewMobTemplates);
    EM::OnSafeZoneExit.Unsubscribe(this, &LevelStage::SetNewMobTemplates);
    _subscribed = false;
}

// Slots 3 and 7. They keep the merchant from stage to stage.
void LevelStage::ArrangeNPCOnStage() {
    for (int i = SafeZoneAppearFrequency - 1; i < DefaultStageLength; i += SafeZoneAppearFrequency)
        _currentStageMobPool[static_cast<std::size_t>(i)] = safeZoneNPC;
}

// With no pattern there is nothing to draw from: the slots stay empty and the spawner, handed
// an empty slot, creates nothing.
void LevelStage::SetCurrentStageMobPool() {
    if (_poolIndex < 0 || _poolIndex >= static_cast<int>(patterns.size())) return;
    const StagePattern* pattern = patterns[static_cast<std::size_t>(_poolIndex)].Get();
    if (!pattern) return;
    const Pool& pool = pattern->enemiesPool;
    for (int i = 0; i < DefaultStageLength; ++i) {
        auto& slot = _currentStageMobPool[static_cast<std::size_t>(i)];
        if (!slot) slot = GetEnemy(pool, i);
    }
}

// From the fourth pattern on, the slots before _nonRandomMobsCount always take their lower bound.
// An index past the end of a too short pool gives an empty slot rather than a read out of bounds.
std::shared_ptr<const ember::Template> LevelStage::GetEnemy(const Pool& pool, int arrangeIndex) {
    if (pool.empty()) return nullptr;
    if (arrangeIndex >= DefaultStageLength - 1) return pool.back();
    int low = 0;
    int upper = 0;
    GetBounds(low, upper, arrangeIndex);
    if (arrangeIndex < _nonRandomMobsCount && _poolIndex >= 3) upper = low;
    const int index = world().random.Range(low, upper);
    if (index < 0 || index >= static_cast<int>(pool.size())) return nullptr;
    return pool[static_cast<std::size_t>(index)];
}

// Lower bound inclusive, upper bound exclusive; the merchant slots and slots past 9 get 0 and 0.
void LevelStage::GetBounds(int& lowBound, int& upperBound, int arrangeIndex) const {
    lowBound = 0;
    upperBound = 0;
    switch (arrangeIndex) {
        case 0:
        case 1:
        case 2:
            upperBound = 2;
            break;
        case 4:
        case 5:
        case 6:
            lowBound = 1;
            upperBound = 3;
            break;
        case 8:
        case 9:
            lowBound = 2;
            upperBound = 4;
            break;
        default:
            break;
    }
}

void LevelStage::ResetStageMobs() {
    for (auto& slot : _currentStageMobPool)
        if (slot && slot->tag != "SafeZoneNPC") slot = nullptr;
}

void LevelStage::PlayStageCompletedAnim() {
    if (ember::Animator* banner = stageUIAnimator.Get()) banner->SetTrigger("StageCompleted");
}

// The boss's OnCombatEnd lands here with all eleven slots handed out: the next stage begins.
void LevelStage::SetNewMobTemplates() {
    if (_deployIndex == DefaultStageLength) {
        ++_poolIndex;
        if (_poolIndex >= static_cast<int>(patterns.size())) _poolIndex = 0;
        ResetStageMobs();
        SetCurrentStageMobPool();
        ResetDeployIndex();
        PlayStageCompletedAnim();
    }
    if (MobSpawner* spawner = enemySpawner.Get())
        spawner->SetMobTemplate(_currentStageMobPool[static_cast<std::size_t>(_deployIndex)]);
    ++_deployIndex;
}

void LevelStage::Describe(ember::Inspector& d) {
    Component::Describe(d);
    nlohmann::json stagePatterns = nlohmann::json::array();
    for (const auto& pattern : patterns) stagePatterns.push_back(ember::InspectValue(pattern));
    nlohmann::json plan = nlohmann::json::array();
    for (const auto& slot : _currentStageMobPool)
        plan.push_back(slot ? nlohmann::json(slot->name) : nlohmann::json(nullptr));
    d.Field("patterns", stagePatterns);
    d.Field("safeZoneNPC",
            safeZoneNPC ? nlohmann::json(safeZoneNPC->name) : nlohmann::json(nullptr));
    d.Field("enemySpawner", ember::InspectValue(enemySpawner));
    d.Field("stageUIAnimator", ember::InspectValue(stageUIAnimator));
    d.Field("_nonRandomMobsCount", _nonRandomMobsCount);
    d.Field("_currentStageMobPool", plan);
    d.Field("DeployIndex", _deployIndex);
    d.Field("PoolIndex", _poolIndex);
    d.Field("DefaultStageLength", DefaultStageLength);
    d.Field("SafeZoneAppearFrequency", SafeZoneAppearFrequency);
}

}  // namespace emberpath
