/*
 * Compares the run controller's distance and stage with the records read at start, and queues a
 * message the first time each is passed. One scaled-time countdown then hands the queue, oldest
 * first, to a single label and animator, spacing the messages by toastSeconds.
 */
#include "game/ui/RecordToast.hpp"

#include "engine/world.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SavedKeys.hpp"
#include "game/upgrades/PassiveUpgradesBase.hpp"

namespace emberpath {

void RecordToast::OnStart() {
    ember::Prefs& prefs = world().prefs();
    _distanceRecord = prefs.GetInt(keys::DistanceRecord, 0);
    _stageRecord = prefs.GetInt(keys::StageRecord, 1);
}

void RecordToast::Queue(std::string text) { _waiting.push_back(std::move(text)); }

// The stage record counts as the run controller keeps it: from stage 3 on, above the stored one.
void RecordToast::OnAnimate(float delta, float unscaledDelta) {
    (void)unscaledDelta;
    if (const GameManager* run = manager.Get()) {
        if (!_distanceToasted && _distanceRecord > 0 && run->_distanceCompleted > _distanceRecord) {
            _distanceToasted = true;
            Queue(distanceText);
        }
        const int stage = run->_currentStageIndex;
        // With a stored record of 1, stage 2 stays silent and stage 3 is announced; with 5 stored,
        // stage 6 is the first.
        if (!_stageToasted && stage >= 3 && stage > _stageRecord) {
            _stageToasted = true;
            Queue(PassiveUpgradesBase::FormatText(stageText, {std::to_string(stage)}));
        }
    }
    _showingFor -= delta;
    // The countdown runs on below zero while idle, so a message queued then shows in the same
    // step.
    if (_waiting.empty() || _showingFor > 0.0f) return;
    if (ember::Text* text = label.Get()) text->text = _waiting.front();
    if (ember::Animator* toast = animator.Get()) toast->SetTrigger("Show");
    _waiting.erase(_waiting.begin());
    _showingFor = toastSeconds;
    ++_shown;
}

void RecordToast::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("distanceRecord", _distanceRecord);
    d.Field("stageRecord", _stageRecord);
    d.Field("shown", _shown);
}

}  // namespace emberpath
