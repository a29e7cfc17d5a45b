#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.hpp"

namespace ember {

// ---------------------------------------------------------------------------------------------
// Clips

enum class AnimatedProperty : std::uint8_t {
    OffsetX,
    OffsetY,
    Scale,
    Rotation,  // degrees, counter-clockwise
    TintR,
    TintG,
    TintB,
    TintA,
    Alpha,
    SpriteFrame,  // stepped: holds each key's frame until the next key
};
inline constexpr std::size_t kAnimatedPropertyCount = 10;

struct Keyframe {
    float time = 0.0f;  // seconds from the start of the clip
    float value = 0.0f;
};

struct AnimationEvent {
    float time = 0.0f;  // normalised, 0..1 through the clip
    std::string name;
};

// What the animator asks of the drawn object this frame. The front-end combines it with the
// object's own transform and colour; a property the current clip has no track for keeps the
// neutral value below.
struct AnimatedPose {
    struct Tint {
        float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
        bool operator==(const Tint&) const = default;
    };
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scale = 1.0f;
    float rotation = 0.0f;
    Tint tint;
    float alpha = 1.0f;
    int spriteFrame = -1;  // -1: the clip picks no frame, the renderer keeps its own sprite
    bool operator==(const AnimatedPose&) const = default;
};

// Keyframed properties and named events over a length in seconds. Built once by the scene and
// shared read-only by every state and animator that plays it.
class AnimationClip {
public:
    AnimationClip(std::string name, float lengthSeconds, bool loop = false);

    const std::string& name() const { return _name; }
    float length() const { return _length; }
    bool loop() const { return _loop; }

    // Adds a key; keys may come in any order. A key at a time that already has one replaces it.
    AnimationClip& Key(AnimatedProperty property, float timeSeconds, float value);
    AnimationClip& TintKey(float timeSeconds, float r, float g, float b, float a = 1.0f);
    // A flipbook: frames[i] from i / framesPerSecond on.
    AnimationClip& SpriteFrames(float framesPerSecond, std::initializer_list<int> frames);
    // Events at the same time fire in the order they were added.
    AnimationClip& Event(float normalizedTime, std::string name);

    const std::vector<Keyframe>& Track(AnimatedProperty property) const {
        return _tracks[static_cast<std::size_t>(property)];
    }
    const std::vector<AnimationEvent>& events() const { return _events; }

    // Linear between keys (stepped for SpriteFrame), the end keys' values outside them.
    std::optional<float> Sample(AnimatedProperty property, float timeSeconds) const;
    AnimatedPose Evaluate(float timeSeconds) const;

private:
    std::string _name;
    float _length;
    bool _loop;
    std::array<std::vector<Keyframe>, kAnimatedPropertyCount> _tracks;
    std::vector<AnimationEvent> _events;  // sorted by time, stable
};

// ---------------------------------------------------------------------------------------------
// Controllers

enum class AnimatorParameterType : std::uint8_t { Trigger, Bool, Float };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool defaultBool = false;
    float defaultFloat = 0.0f;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: holds the neutral pose for holdLength
    float speed = 1.0f;
    float holdLength = 1.0f;  // seconds, for a state with no clip

    float length() const { return clip ? clip->length() : holdLength; }
    bool loop() const { return clip && clip->loop(); }
};

enum class AnimatorConditionKind : std::uint8_t { Trigger, BoolEquals, FloatGreater, FloatLess };

struct AnimatorCondition {
    AnimatorConditionKind kind = AnimatorConditionKind::Trigger;
    std::size_t parameter = 0;  // index into the controller's parameters
    bool boolValue = true;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    static constexpr std::size_t kAnyState = static_cast<std::size_t>(-1);
    std::size_t from = kAnyState;  // a state index, or kAnyState
    std::size_t to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    // Normalised time the source state must have reached (past 1 counts loops of a looping clip).
    std::optional<float> exitTime;
    // Only for any-state transitions: may it fire while its target is already playing?
    bool canTransitionToSelf = false;
};

class AnimatorControllerBuilder;

// Parameters, states and transitions; immutable once built, shared by every animator that runs
// it (std::shared_ptr<const AnimatorController>).
class AnimatorController {
public:
    const std::vector<AnimatorParameter>& parameters() const { return _parameters; }
    const std::vector<AnimatorState>& states() const { return _states; }
    // In the order they were added; the first whose conditions hold is taken, whether it starts
    // at a state or at any state.
    const std::vector<AnimatorTransition>& transitions() const { return _transitions; }
    std::size_t defaultState() const { return _defaultState; }

    std::optional<std::size_t> FindState(std::string_view name) const;
    std::optional<std::size_t> FindParameter(std::string_view name) const;

private:
    friend class AnimatorControllerBuilder;
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _transitions;
    std::size_t _defaultState = 0;
};

// Lets a scene write a controller the way it reads:
//
//   auto controller = AnimatorControllerBuilder()
//       .Trigger("Attack").Bool("Dead")
//       .State("Run", runClip)
//       .State("Attack", attackClip)
//       .Transition("Run", "Attack").WhenTrigger("Attack")
//       .Transition("Attack", "Run").ExitTime(1.0f)
//       .FromAnyState("Die").WhenBool("Dead", true)
//       .Build();
//
// The first state added is the default unless DefaultState names another. The When* and
// ExitTime/AllowSelf calls apply to the transition added last. Build throws
// std::invalid_argument naming the first name that does not resolve, so a mistyped controller
// fails when the scene is assembled, not silently in play.
class AnimatorControllerBuilder {
public:
    AnimatorControllerBuilder& Trigger(std::string name);
    AnimatorControllerBuilder& Bool(std::string name, bool defaultValue = false);
    AnimatorControllerBuilder& Float(std::string name, float defaultValue = 0.0f);

    AnimatorControllerBuilder& State(std::string name, std::shared_ptr<const AnimationClip> clip,
                                     float speed = 1.0f);
    AnimatorControllerBuilder& EmptyState(std::string name, float holdSeconds = 1.0f,
                                          float speed = 1.0f);
    AnimatorControllerBuilder& DefaultState(std::string name);

    AnimatorControllerBuilder& Transition(std::string from, std::string to);
    AnimatorControllerBuilder& FromAnyState(std::string to);
    AnimatorControllerBuilder& WhenTrigger(std::string parameter);
    AnimatorControllerBuilder& WhenBool(std::string parameter, bool value);
    AnimatorControllerBuilder& WhenGreater(std::string parameter, float threshold);
    AnimatorControllerBuilder& WhenLess(std::string parameter, float threshold);
    AnimatorControllerBuilder& ExitTime(float normalizedTime);
    AnimatorControllerBuilder& AllowSelf();

    std::shared_ptr<const AnimatorController> Build() const;

private:
    struct PendingCondition {
        AnimatorConditionKind kind;
        std::string parameter;
        bool boolValue = true;
        float threshold = 0.0f;
    };
    struct PendingTransition {
        std::optional<std::string> from;  // none: any state
        std::string to;
        std::vector<PendingCondition> conditions{};
        std::optional<float> exitTime{};
        bool canTransitionToSelf = false;
    };
    PendingTransition& Last(const char* call);

    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<PendingTransition> _transitions;
    std::optional<std::string> _defaultState;
};

// ---------------------------------------------------------------------------------------------
// Animator component

enum class AnimatorUpdateMode : std::uint8_t {
    Scaled,    // stops while the game is paused
    Unscaled,  // real time: windows that animate over a paused game
};

// Runs one controller on its object. Each frame (step 8): the first transition that holds is
// taken, then the state advances and fires the events it crosses through the bound callbacks.
class Animator : public Component {
    EMBER_COMPONENT(Animator)

public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Replaces the controller and starts over in its default state with default parameters.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return _controller; }

    // Unknown names (or a name of another parameter type) are ignored, with one warning per name.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // Switches at once, without waiting for a transition; an unknown state is ignored. Events at
    // or after normalizedTime fire from the next advance on.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    // Empty when there is no controller.
    std::string_view currentState() const;
    // Progress through the current state: 0..1 through its clip, counting on past 1 while a
    // looping clip repeats (2.25 = a quarter into its third loop); a clip that does not loop
    // stays at 1 once it has ended.
    float normalizedTime() const { return static_cast<float>(_time); }

    // The callback runs whenever a playing clip crosses an event of that name. Binding the same
    // name again replaces it; an empty function unbinds. Events with no binding are skipped.
    void BindEvent(std::string name, std::function<void()> callback);

    const AnimatedPose& pose() const { return _pose; }

    float speed = 1.0f;  // playback speed; 0 freezes the clip (negative plays nothing either)
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Scaled;

    void Describe(Inspector& inspector) override;

protected:
    void OnDisable() override;
    void OnAnimate(float delta, float unscaledDelta) override;

private:
    struct Value {
        bool flag = false;  // a trigger's pending flag or a bool's value
        float number = 0.0f;
    };
    using Callback = std::shared_ptr<const std::function<void()>>;

    void ResetToDefault();
    void Enter(std::size_t state, double normalizedTime);
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void TakeTransitions();
    void Advance(double dt);
    void UpdatePose();
    // Index of the parameter of that name and type, or none (after warning once).
    std::optional<std::size_t> Parameter(std::string_view name, AnimatorParameterType type) const;
    void WarnOnce(std::string_view what, std::string_view name) const;

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<Value> _values;
    std::size_t _state = 0;
    double _time = 0.0;  // normalised, see normalizedTime()
    // The next advance also fires events at exactly _time (the state was just entered).
    bool _entered = true;
    // Bumped on every entry into a state, so that firing can tell a callback switched it.
    std::uint64_t _entries = 0;
    std::map<std::string, Callback, std::less<>> _bindings;
    AnimatedPose _pose;
    mutable std::set<std::string, std::less<>> _warned;
};

}  // namespace ember
