#pragma once
#include <string_view>
#include <type_traits>

#include "engine/inspect.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"

namespace ember {

class Component;

// The per-frame hooks a component type overrides, and whether a front-end reads it when it draws
// the frame. The World calls a hook only on the components that have it: most components of a
// scene (labels, pictures, buttons) have none, and walking them all three times a frame was most
// of the cost of a frame. It keeps the drawn ones in a list of their own (World::Drawables), so
// that a front-end walks only those. A type is drawn when it declares
// `static constexpr bool kDrawn = true;` (its subclasses with it).
struct FrameHooks {
    bool fixedStep = true, frame = true, animate = true;
    bool drawn = false;
};

namespace detail {
template <class Type>
constexpr bool Drawn() {
    if constexpr (requires { Type::kDrawn; }) return Type::kDrawn;
    else return false;
}
template <class Type, class FixedStep, class Frame, class Animate>
constexpr FrameHooks FrameHooksOf(void (FixedStep::*)(float), void (Frame::*)(float), void (Animate::*)(float, float)) {
    return {!std::is_same_v<FixedStep, Component>, !std::is_same_v<Frame, Component>,
            !std::is_same_v<Animate, Component>, Drawn<Type>()};
}
}  // namespace detail

// Declares the type name the inspector and the driver use, and which per-frame hooks the type
// has. Put it first in the class body of every component type that can be added, a subclass of
// another component included.
#define EMBER_COMPONENT(Type)                                                                      \
public:                                                                                            \
    static constexpr std::string_view kTypeName = #Type;                                           \
    std::string_view TypeName() const override { return kTypeName; }                              \
    ::ember::FrameHooks frameHooks() const override {                                              \
        return ::ember::detail::FrameHooksOf<Type>(&Type::OnFixedStep, &Type::OnFrame,             \
                                                   &Type::OnAnimate);                              \
    }                                                                                              \
                                                                                                   \
private:

class Component : public Object {
public:
    ~Component() override = default;

    virtual std::string_view TypeName() const = 0;
    // Without EMBER_COMPONENT a type is taken to have every hook.
    virtual FrameHooks frameHooks() const { return {}; }
    // Fields and operations for the inspector; the default shows nothing but "enabled".
    virtual void Describe(Inspector& inspector);

    GameObject& gameObject() const { return *_owner; }
    Transform& transform() const { return _owner->transform; }
    World& world() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an active object, and its OnEnable has run.
    bool isActiveAndEnabled() const { return _enabledNow; }

    // Runs the routine at once up to its first wait. A routine belongs to this component: it
    // stops when the object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls method once after that many scaled seconds, due by the same rule as WaitSeconds
    // (World::ScaledDue): never at time scale 0, never in the frame it was asked for. Not a
    // routine: StopAllRoutines keeps it; destroying the component cancels it.
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        ScheduleInvoke([this, method] { (static_cast<T*>(this)->*method)(); }, seconds);
    }

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFixedStep(float fixedDelta) { (void)fixedDelta; }
    virtual void OnFrame(float delta) { (void)delta; }
    // After the frame's routines: animators advance here.
    virtual void OnAnimate(float delta, float unscaledDelta) {
        (void)delta;
        (void)unscaledDelta;
    }
    virtual void OnCollisionBegin(GameObject& other) { (void)other; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class World;
    friend class GameObject;
    friend class Physics2D;  // delivers OnCollisionBegin
    void ScheduleInvoke(std::function<void()> call, float seconds);

    GameObject* _owner = nullptr;
    bool _enabled = true;
    bool _enabledNow = false;
    bool _created = false;
    bool _started = false;
    bool _dead = false;  // destroyed in the sweep; memory freed right after
};

}  // namespace ember
