#pragma once
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace emberpath {

class GameManager;

// A short message as the run passes the best distance of the runs before, and as it sets a new
// stage record: each once a run. Only looks: it reads the records as they stood when the run
// began, and the run controller's count, and writes nothing to the store.
class RecordToast : public ember::Component {
    EMBER_COMPONENT(RecordToast)
public:
    ember::Ref<GameManager> manager;
    ember::Ref<ember::Text> label;
    ember::Ref<ember::Animator> animator;  // "Show" plays the toast once
    std::string distanceText;
    std::string stageText;      // {0}: the stage reached
    float toastSeconds = 2.5f;  // scaled; a second toast waits for the first

    int Shown() const { return _shown; }

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
    void OnAnimate(float delta, float unscaledDelta) override;

private:
    void Queue(std::string text);

    int _distanceRecord = 0;  // 0: no run has ended yet, nothing to beat
    int _stageRecord = 1;
    bool _distanceToasted = false, _stageToasted = false;
    std::vector<std::string> _waiting;
    float _showingFor = 0.0f;
    int _shown = 0;
};

}  // namespace emberpath
