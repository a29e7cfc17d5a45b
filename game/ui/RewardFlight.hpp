#pragma once
#include <vector>

#include "engine/component.hpp"
#include "engine/ui.hpp"
#include "game/ui/CounterTally.hpp"

namespace emberpath {

// Coins and magic stones paid by a fallen enemy burst from its body and fly to their counters on
// the display, which count them in as they land. Only looks: it reads what the hero was paid
// (never changes it), draws its bursts from the presentation random stream, and flies in real
// time, so a window that stops the game (the relic found) does not hold them in the air.
class RewardFlight : public ember::Component {
    EMBER_COMPONENT(RewardFlight)
public:
    // What flies to one counter: its tally, where it lands, and the pictures that fly (hidden at
    // rest; as many fly at once as there are).
    struct Lane {
        ember::Ref<CounterTally> counter;
        ember::Ref<ember::GameObject> target;
        std::vector<ember::Ref<ember::RectTransform>> pieces;
    };
    Lane coins, stones;
    float burstSeconds = 0.25f;  // real seconds of the burst out of the body
    float burstRadius = 140.0f;  // canvas units it throws a piece at most
    float flightSeconds = 0.6f;  // real seconds from the burst to the counter
    float stagger = 0.05f;       // between two pieces' departures

    int Flying() const;

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnAnimate(float delta, float unscaledDelta) override;

private:
    struct Flight {
        Lane* lane = nullptr;
        std::size_t piece = 0;
        ember::Vec2 from, burst;
        float age = 0.0f;  // real seconds since it left; negative while it waits its turn
        int share = 0;
    };
    void CoinsPaid();
    void StonesPaid();
    void Launch(Lane& lane, int amount);
    // Where the enemy that just fell stands on the canvas, if it is still there.
    bool FallenAt(ember::Vec2& at) const;
    void Land(Flight& flight);

    int _coinsSeen = 0, _stonesSeen = 0;
    std::vector<Flight> _flights;
};

}  // namespace emberpath
