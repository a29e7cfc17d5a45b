#include "game/ui/CounterTally.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace emberpath {

void CounterTally::Hold(int amount) { _held += std::max(0, amount); }

void CounterTally::Release(int amount) {
    _held = std::max(0, _held - std::max(0, amount));
    if (ember::Animator* animator = pulse.Get()) animator->SetTrigger("Landed");
}

int CounterTally::Target() const { return std::max(0, (source ? source() : 0) - _held); }

void CounterTally::OnStart() {
    _shown = Target();
    Write();
}

// Up at a pace that covers the gap to a new total within tickSeconds, at least one a frame; down
// (coins spent) at once, as the purchase is seen where it was made.
void CounterTally::OnAnimate(float delta, float unscaledDelta) {
    (void)delta;
    const int target = Target();
    if (target <= _shown) {
        _shown = target;
        _climb = 0.0f;
    } else {
        if (target != _aim) _pace = static_cast<float>(target - _shown) / std::max(tickSeconds, 1e-3f);
        _climb += _pace * unscaledDelta;
        const int step = std::max(1, static_cast<int>(_climb));
        _climb = std::max(0.0f, _climb - static_cast<float>(step));
        _shown = std::min(target, _shown + step);
    }
    _aim = target;
    Write();
}

// Every frame: the run controller writes the real value into the same label when it changes.
void CounterTally::Write() {
    ember::Text* text = label.Get();
    if (!text) return;
    std::string shown = std::to_string(_shown);
    if (text->text != shown) text->text = std::move(shown);
}

void CounterTally::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("label", ember::InspectValue(label));
    d.Field("tickSeconds", tickSeconds);
    d.Field("shown", _shown);
    d.Field("held", _held);
}

}  // namespace emberpath
