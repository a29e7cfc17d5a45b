/*
 * Turns a rise in the hero's coins or stones into pictures that burst from the last enemy and
 * glide to a counter. The payment events compare the purse with the last amounts seen, and Launch
 * holds the paid amount back from the counter and splits it among hidden pieces. OnAnimate then
 * moves each flight by its age, and Land hides the piece and releases its share. The seen amounts
 * are also brought up to date on each step, so an event measures only what changed since.
 */
#include "game/ui/RewardFlight.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"

namespace emberpath {

using EM = EventManager;

namespace {

ember::Vec2 Lerp(ember::Vec2 a, ember::Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Fast at first, then slowing: halfway in time it is 0.75 of the way, where EaseIn is at 0.25.
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
float EaseIn(float t) { return t * t; }

void Show(const ember::Ref<ember::RectTransform>& piece, bool shown) {
    if (ember::RectTransform* rect = piece.Get()) rect->gameObject().SetActive(shown);
}

}  // namespace

void RewardFlight::OnEnable() {
    EM::OnCoinsAdd.Subscribe(this, &RewardFlight::CoinsPaid);
    EM::OnStonesAdd.Subscribe(this, &RewardFlight::StonesPaid);
}

void RewardFlight::OnDisable() {
    EM::OnCoinsAdd.Unsubscribe(this, &RewardFlight::CoinsPaid);
    EM::OnStonesAdd.Unsubscribe(this, &RewardFlight::StonesPaid);
}

void RewardFlight::OnStart() {
    if (const PlayerBehavior* hero = PlayerBehavior::instance.Get()) {
        // Starting from the purse as it stands keeps coins already held from counting as a
        // payment.
        _coinsSeen = hero->CoinsCount;
        _stonesSeen = hero->MagicStonesCount;
    }
}

// Only what a fallen enemy paid flies; spending, and the hero's first showing of his purse, do not.
void RewardFlight::CoinsPaid() {
    const PlayerBehavior* hero = PlayerBehavior::instance.Get();
    if (!hero) return;
    const int paid = hero->CoinsCount - _coinsSeen;
    // Updated after a drop too: seen 40, then 25 after spending, then 35 flies 10, not nothing.
    _coinsSeen = hero->CoinsCount;
    if (paid > 0) Launch(coins, paid);
}

void RewardFlight::StonesPaid() {
    const PlayerBehavior* hero = PlayerBehavior::instance.Get();
    if (!hero) return;
    const int paid = hero->MagicStonesCount - _stonesSeen;
    _stonesSeen = hero->MagicStonesCount;
    if (paid > 0) Launch(stones, paid);
}

bool RewardFlight::FallenAt(ember::Vec2& at) const {
    const PlayerBehavior* hero = PlayerBehavior::instance.Get();
    const EnemyBehavior* enemy = hero ? hero->LastEnemy.Get() : nullptr;
    const ember::Camera* camera = ember::Camera::Main(world());
    if (!enemy || !camera) return false;
    ember::Vec3 body = enemy->transform().position();
    body.y += 0.8f;  // its middle, not its feet
    const ember::Vec2 viewport = camera->WorldToViewport(body);
    at = {viewport.x * ember::Camera::kReferenceWidth, viewport.y * ember::Camera::kReferenceHeight};
    return true;
}

void RewardFlight::Launch(Lane& lane, int amount) {
    CounterTally* counter = lane.counter.Get();
    ember::Vec2 from;
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < lane.pieces.size(); ++i) {
        const ember::RectTransform* piece = lane.pieces[i].Get();
        // A piece still shown belongs to an earlier flight, so only hidden ones are taken.
        if (piece && !piece->gameObject().activeSelf()) free.push_back(i);
    }
    // Nothing to fly with, or nowhere to fly from: the counter shows the amount at once.
    if (!counter || free.empty() || !FallenAt(from)) return;
    // The hold equals the sum of the shares below, so landing every piece releases all of it.
    counter->Hold(amount);
    // At least 1 here, since the amount is positive and a piece is free; the share's division
    // relies on it.
    const int count = std::min<int>(static_cast<int>(free.size()), amount);
    ember::Random& random = world().presentationRandom;
    for (int i = 0; i < count; ++i) {
        Flight flight;
        flight.lane = &lane;
        flight.piece = free[static_cast<std::size_t>(i)];
        flight.from = from;
        const float angle = random.Range(0.0f, 6.2831853f);
        const float reach = burstRadius * random.Range(0.4f, 1.0f);
        // Thrown up and out rather than into the ground.
        flight.burst = {from.x + reach * std::cos(angle), from.y + reach * std::abs(std::sin(angle))};
        // Departures are spaced by a negative age: at 0.05 apart the fourth piece starts at -0.15
        // and lands about 1 second after launch.
        flight.age = -stagger * static_cast<float>(i);
        // The remainder goes to the first pieces: 7 over 3 gives 3, 2, 2.
        flight.share = amount / count + (i < amount % count ? 1 : 0);
        // Placed before it is shown, or it would appear where its last flight ended.
        if (ember::RectTransform* piece = lane.pieces[flight.piece].Get()) piece->anchoredPosition = from;
        Show(lane.pieces[flight.piece], true);
        _flights.push_back(flight);
    }
}

void RewardFlight::Land(Flight& flight) {
    Show(flight.lane->pieces[flight.piece], false);
    if (CounterTally* counter = flight.lane->counter.Get()) counter->Release(flight.share);
}

void RewardFlight::OnAnimate(float delta, float unscaledDelta) {
    (void)delta;
    for (Flight& flight : _flights) {
        flight.age += unscaledDelta;
        ember::RectTransform* piece = flight.lane->pieces[flight.piece].Get();
        const ember::GameObject* target = flight.lane->target.Get();
        if (!piece || !target) {
            // Without its picture or target a flight ends at once, so its share still reaches the
            // counter.
            flight.age = burstSeconds + flightSeconds;
        } else if (flight.age <= 0.0f) {
            piece->anchoredPosition = flight.from;
        } else if (flight.age < burstSeconds) {
            piece->anchoredPosition = Lerp(flight.from, flight.burst, EaseOut(flight.age / burstSeconds));
        } else {
            const float t = flightSeconds > 0.0f ? std::min(1.0f, (flight.age - burstSeconds) / flightSeconds) : 1.0f;
            // The target's place is looked up on each step, so a piece still meets a counter that
            // moves.
            piece->anchoredPosition = Lerp(flight.burst, ember::WorldRectOf(*target).center(), EaseIn(t));
        }
        if (flight.age >= burstSeconds + flightSeconds) {
            Land(flight);
            // Only marked here and erased after the loop, because erasing now would upset the
            // iteration.
            flight.lane = nullptr;
        }
    }
    std::erase_if(_flights, [](const Flight& flight) { return flight.lane == nullptr; });
    // What was paid without a word (an ad's stones) is not taken for the next enemy's reward.
    if (const PlayerBehavior* hero = PlayerBehavior::instance.Get()) {
        _coinsSeen = hero->CoinsCount;
        _stonesSeen = hero->MagicStonesCount;
    }
}

int RewardFlight::Flying() const { return static_cast<int>(_flights.size()); }

void RewardFlight::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("burstSeconds", burstSeconds);
    d.Field("burstRadius", burstRadius);
    d.Field("flightSeconds", flightSeconds);
    d.Field("stagger", stagger);
    d.Field("flying", Flying());
}

}  // namespace emberpath
