/*
 * Moves a layer left on each fixed step and returns it to the start point once it reaches the end
 * point. Events do not halt the step; they set the speed to 0 or restore the one saved at start,
 * so whoever reads the speed sees the stop too.
 */
#include "game/ui/Parallax.hpp"

#include "game/core/EventManager.hpp"

namespace emberpath {

using EM = EventManager;

thread_local ember::Ref<Parallax> Parallax::instance;

// Subscribed when it first runs, not when enabled: a layer that was disabled stays still.
void Parallax::OnStart() {
    instance = this;
    // Saved before the handlers are subscribed, because ContinueScroll restores this value.
    _defaultSpeed = scrollSpeed;
    // Stops are not counted: a single ContinueScroll resumes the layer after several of them.
    EM::OnCombatStart.Subscribe(this, &Parallax::StopScroll);
    EM::OnCombatEnd.Subscribe(this, &Parallax::ContinueScroll);
    EM::OnGameOver.Subscribe(this, &Parallax::StopScroll);
    EM::OnSafeZoneEnter.Subscribe(this, &Parallax::StopScroll);
    EM::OnSafeZoneExit.Subscribe(this, &Parallax::ContinueScroll);
    EM::OnRessurected.Subscribe(this, &Parallax::ContinueScroll);
    _subscribed = true;
}

void Parallax::OnDisable() { Unsubscribe(); }

void Parallax::Unsubscribe() {
    // The layer can be disabled before OnStart has subscribed it.
    if (!_subscribed) return;
    EM::OnCombatStart.Unsubscribe(this, &Parallax::StopScroll);
    EM::OnCombatEnd.Unsubscribe(this, &Parallax::ContinueScroll);
    EM::OnGameOver.Unsubscribe(this, &Parallax::StopScroll);
    EM::OnSafeZoneEnter.Unsubscribe(this, &Parallax::StopScroll);
    EM::OnSafeZoneExit.Unsubscribe(this, &Parallax::ContinueScroll);
    EM::OnRessurected.Unsubscribe(this, &Parallax::ContinueScroll);
    _subscribed = false;
}

bool Parallax::IsPartReachedBound() const {
    const ember::GameObject* end = endPoint.Get();
    // Without an end point the layer never loops.
    return end && transform().position().x <= end->transform.position().x;
}

void Parallax::OnFixedStep(float fixedDelta) {
    ember::Vec3 position = transform().position();
    // At speed 2, a step of 0.02 seconds moves the layer 0.04 units.
    position.x -= scrollSpeed * fixedDelta;
    position.z = 0.0f;
    transform().SetPosition(position);
    if (IsPartReachedBound())
        if (const ember::GameObject* start = startPoint.Get())
            transform().SetPosition({start->transform.position().x, position.y, 0.0f});
}

void Parallax::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("startPoint", ember::InspectValue(startPoint));
    d.Field("endPoint", ember::InspectValue(endPoint));
    d.Field("scrollSpeed", scrollSpeed);
    d.Field("_defaultSpeed", _defaultSpeed);
    d.Field("IsPartReachedBound", IsPartReachedBound());
    d.Operation("StopScroll", [this] { StopScroll(); });
    d.Operation("ContinueScroll", [this] { ContinueScroll(); });
}

}  // namespace emberpath
