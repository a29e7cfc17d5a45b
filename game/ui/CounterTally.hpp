#pragma once
#include <functional>

#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace emberpath {

// The number a display counter shows: the real value (read from `source`) less what is still on
// its way to the counter, ticking up to it as the rest arrives. Only looks: whatever writes the
// label first, the real value is never changed here, and an amount nobody holds back (a purchase,
// an ad's stones) shows at once.
class CounterTally : public ember::Component {
    EMBER_COMPONENT(CounterTally)
public:
    ember::Ref<ember::Text> label;
    std::function<int()> source;
    // Real seconds the shown number takes to climb to a new total.
    float tickSeconds = 0.3f;
    // Plays "Landed" as each share arrives; may be empty.
    ember::Ref<ember::Animator> pulse;

    // An amount already in the real value that is still flying to the counter.
    void Hold(int amount);
    // Part of it has arrived.
    void Release(int amount);
    int Shown() const { return _shown; }
    int Held() const { return _held; }

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
    void OnAnimate(float delta, float unscaledDelta) override;

private:
    int Target() const;
    void Write();

    int _held = 0;
    int _shown = 0;
    int _aim = 0;         // the target the pace was set for
    float _pace = 0.0f;   // units a real second
    float _climb = 0.0f;  // the fraction of a unit carried from frame to frame while climbing
};

}  // namespace emberpath
