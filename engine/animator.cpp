/*
 * Plays keyframed clips through a state machine, producing a pose to draw and callbacks to run.
 * Clips hold sorted keys and events; the builder gathers names, and Build checks them and resolves
 * them to indices in a shared controller. Each frame OnAnimate lets TakeTransitions switch state,
 * then Advance moves the normalised time, refreshes the pose and fires the events crossed.
 * Condition indices address both the controller's parameters and the animator's _values, so
 * ResetToDefault rebuilds _values when the controller changes. Callbacks may re-enter the
 * animator; Advance compares _entries to notice a switch.
 */
#include "engine/animator.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/log.hpp"
#include "engine/number_text.hpp"

namespace ember {

namespace {

// Frame deltas are floats summed into a double: 30 frames of 1/60 s land a hair either side of
// 0.5. Every comparison against a normalised time allows this much, and the event window is
// shifted by the same amount on both ends, so nothing fires twice or a frame late.
constexpr double kTimeEpsilon = 1e-6;

// A very short looping clip at a high speed could cross thousands of loops in one frame; past
// this many, the rest of the frame is skipped over without firing.
constexpr double kMaxLoopsPerAdvance = 1000.0;

std::size_t Index(AnimatedProperty property) { return static_cast<std::size_t>(property); }

// Supplies the type names for Build's errors and the animator's warnings. The return after the
// switch is reached only by a value outside the three enumerators.
const char* TypeWord(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger:
            return "trigger";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Float:
            return "float";
    }
    return "parameter";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// AnimationClip

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool loop)
    : _name(std::move(name)), _length(std::max(lengthSeconds, 0.0f)), _loop(loop) {}

// Keeps the track sorted with distinct times, which the binary search in Sample relies on. With
// keys at 0 and 0.5, adding 0.25 finds the key at 0.5 and inserts before it. Times are not checked
// against the clip length.
AnimationClip& AnimationClip::Key(AnimatedProperty property, float timeSeconds, float value) {
    std::vector<Keyframe>& track = _tracks[Index(property)];
    auto at = std::lower_bound(track.begin(), track.end(), timeSeconds,
                               [](const Keyframe& key, float t) { return key.time < t; });
    // The match is exact float equality, so two times that differ only by rounding stay separate
    // keys.
    if (at != track.end() && at->time == timeSeconds)
        at->value = value;
    else
        track.insert(at, {timeSeconds, value});
    return *this;
}

// Writes four independent tracks, so a later Key on one channel can replace that channel's value
// here and leave the other three alone.
AnimationClip& AnimationClip::TintKey(float timeSeconds, float r, float g, float b, float a) {
    Key(AnimatedProperty::TintR, timeSeconds, r);
    Key(AnimatedProperty::TintG, timeSeconds, g);
    Key(AnimatedProperty::TintB, timeSeconds, b);
    return Key(AnimatedProperty::TintA, timeSeconds, a);
}

// At 12 frames per second the fourth frame (i = 3) gets its key at 0.25 s. The clip length is not
// extended to fit the frames, and keys already on the track at other times remain.
AnimationClip& AnimationClip::SpriteFrames(float framesPerSecond,
                                           std::initializer_list<int> frames) {
    // A zero rate would divide by zero below and a negative one would give negative times, so
    // either adds no keys.
    if (framesPerSecond <= 0.0f) return *this;
    int i = 0;
    for (int frame : frames)
        Key(AnimatedProperty::SpriteFrame, static_cast<float>(i++) / framesPerSecond,
            static_cast<float>(frame));
    return *this;
}

AnimationClip& AnimationClip::Event(float normalizedTime, std::string name) {
    const float time = std::clamp(normalizedTime, 0.0f, 1.0f);
    // upper_bound lands after events of equal time, which preserves the order they were added in;
    // lower_bound would reverse it.
    auto at = std::upper_bound(_events.begin(), _events.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(at, {time, std::move(name)});
    return *this;
}

// Finds the first key strictly later than t, so prev is the last key at or before it. With keys (0
// s, 10) and (2 s, 20), t = 0.5 gives f = 0.25 and a result of 12.5. An empty track returns
// nullopt, which is distinct from a sampled value of 0.
std::optional<float> AnimationClip::Sample(AnimatedProperty property, float t) const {
    const std::vector<Keyframe>& track = _tracks[Index(property)];
    if (track.empty()) return std::nullopt;
    auto next = std::upper_bound(track.begin(), track.end(), t,
                                 [](float time, const Keyframe& key) { return time < key.time; });
    if (next == track.begin()) return track.front().value;
    auto prev = next - 1;
    // No later key means t is at or past the last one, whose value holds. Sprite frames take the
    // same path because a blend of two frame numbers would name an unrelated frame.
    if (next == track.end() || property == AnimatedProperty::SpriteFrame) return prev->value;
    const float span = next->time - prev->time;
    const float f = span > 0.0f ? (t - prev->time) / span : 1.0f;
    return prev->value + (next->value - prev->value) * f;
}

// Starts from the neutral pose and overwrites just the fields whose track has keys, so a clip that
// animates only rotation leaves scale at 1 and spriteFrame at -1.
AnimatedPose AnimationClip::Evaluate(float t) const {
    AnimatedPose pose;
    auto apply = [&](AnimatedProperty property, float& field) {
        if (auto value = Sample(property, t)) field = *value;
    };
    apply(AnimatedProperty::OffsetX, pose.offsetX);
    apply(AnimatedProperty::OffsetY, pose.offsetY);
    apply(AnimatedProperty::Scale, pose.scale);
    apply(AnimatedProperty::Rotation, pose.rotation);
    apply(AnimatedProperty::TintR, pose.tint.r);
    apply(AnimatedProperty::TintG, pose.tint.g);
    apply(AnimatedProperty::TintB, pose.tint.b);
    apply(AnimatedProperty::TintA, pose.tint.a);
    apply(AnimatedProperty::Alpha, pose.alpha);
    // Frame numbers are stored as floats like other key values, so they are rounded back to an
    // integer rather than truncated.
    if (auto frame = Sample(AnimatedProperty::SpriteFrame, t))
        pose.spriteFrame = static_cast<int>(std::lround(*frame));
    return pose;
}

// ---------------------------------------------------------------------------------------------
// AnimatorController and its builder

std::optional<std::size_t> AnimatorController::FindState(std::string_view name) const {
    // Returns the first match in declaration order. Build depends on that to detect duplicates.
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return i;
    return std::nullopt;
}

std::optional<std::size_t> AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].name == name) return i;
    return std::nullopt;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Trigger(std::string name) {
    _parameters.push_back({std::move(name), AnimatorParameterType::Trigger});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Bool(std::string name, bool defaultValue) {
    _parameters.push_back({std::move(name), AnimatorParameterType::Bool, defaultValue});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Float(std::string name, float defaultValue) {
    // The false fills defaultBool, so that defaultValue lands in defaultFloat, the next member of
    // the aggregate.
    _parameters.push_back({std::move(name), AnimatorParameterType::Float, false, defaultValue});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::State(
    std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
    // holdLength keeps its default of 1 second, which matters only if clip is null: the state then
    // behaves like an EmptyState held for that long.
    _states.push_back({std::move(name), std::move(clip), speed});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::EmptyState(std::string name,
                                                                 float holdSeconds, float speed) {
    // A negative hold becomes 0, and Advance finishes a state of zero length in a single step.
    _states.push_back({std::move(name), nullptr, speed, std::max(holdSeconds, 0.0f)});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::DefaultState(std::string name) {
    _defaultState = std::move(name);
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Transition(std::string from, std::string to) {
    // The names are stored unchecked, so a transition may mention states that are declared later
    // in the chain; Build resolves them.
    _transitions.push_back({std::move(from), std::move(to)});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::FromAnyState(std::string to) {
    _transitions.push_back({std::nullopt, std::move(to)});
    return *this;
}

// Gives the modifier calls the transition they apply to. The reference points into _transitions
// and is invalidated when another transition is added and the vector grows, so callers use it at
// once and do not keep it.
AnimatorControllerBuilder::PendingTransition& AnimatorControllerBuilder::Last(const char* call) {
    if (_transitions.empty())
        throw std::invalid_argument(std::string("animator controller: ") + call +
                                    " before any transition");
    return _transitions.back();
}

AnimatorControllerBuilder& AnimatorControllerBuilder::WhenTrigger(std::string parameter) {
    Last("WhenTrigger")
        .conditions.push_back({AnimatorConditionKind::Trigger, std::move(parameter)});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::WhenBool(std::string parameter, bool value) {
    Last("WhenBool")
        .conditions.push_back({AnimatorConditionKind::BoolEquals, std::move(parameter), value});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::WhenGreater(std::string parameter,
                                                                  float threshold) {
    // The true is a filler for boolValue, which float conditions do not read; it puts threshold in
    // its own member.
    Last("WhenGreater")
        .conditions.push_back(
            {AnimatorConditionKind::FloatGreater, std::move(parameter), true, threshold});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::WhenLess(std::string parameter,
                                                               float threshold) {
    Last("WhenLess")
        .conditions.push_back(
            {AnimatorConditionKind::FloatLess, std::move(parameter), true, threshold});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::ExitTime(float normalizedTime) {
    Last("ExitTime").exitTime = normalizedTime;
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AllowSelf() {
    Last("AllowSelf").canTransitionToSelf = true;
    return *this;
}

// Works on copies and leaves the builder unchanged, so it can be called again for a separate
// controller that shares the same clips. Parameters and states are copied first because the
// lookups below run on the new controller. The first problem found throws, and no partly built
// controller is returned.
std::shared_ptr<const AnimatorController> AnimatorControllerBuilder::Build() const {
    auto fail = [](const std::string& what) {
        throw std::invalid_argument("animator controller: " + what);
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->_parameters = _parameters;
    controller->_states = _states;
    // Without a DefaultState call the default index stays 0, which is valid only if there is at
    // least one state.
    if (_states.empty()) fail("has no state");
    // A repeated name finds its earlier twin: with Run, Idle, Run, the lookup at i = 2 returns 0,
    // so the names differ in index and Build throws.
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (controller->FindState(_states[i].name) != i)
            fail("state \"" + _states[i].name + "\" is declared twice");
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (controller->FindParameter(_parameters[i].name) != i)
            fail("parameter \"" + _parameters[i].name + "\" is declared twice");

    // Since fail throws, the dereference is reached only with an index that was found.
    auto state = [&](const std::string& name, const std::string& where) {
        auto index = controller->FindState(name);
        if (!index) fail(where + " names no state \"" + name + "\"");
        return *index;
    };
    if (_defaultState) controller->_defaultState = state(*_defaultState, "the default state");

    for (const PendingTransition& pending : _transitions) {
        const std::string where =
            "transition " + pending.from.value_or("(any state)") + " -> " + pending.to;
        AnimatorTransition transition;
        // With no source name, from keeps its default, kAnyState. The exit time check below is
        // skipped in that case, since there is no single source state to ask whether it loops.
        if (pending.from) transition.from = state(*pending.from, where);
        transition.to = state(pending.to, where);
        // A clip that does not loop stops at 1, so a later exit time could never be reached.
        if (pending.from && pending.exitTime && *pending.exitTime > 1.0f &&
            !_states[transition.from].loop())
            fail(where + " has exit time " + ShortestText(*pending.exitTime) + " but \"" +
                 *pending.from + "\" does not loop, so it never gets past 1");
        transition.exitTime = pending.exitTime;
        transition.canTransitionToSelf = pending.canTransitionToSelf;
        for (const PendingCondition& condition : pending.conditions) {
            auto index = controller->FindParameter(condition.parameter);
            if (!index) fail(where + " names no parameter \"" + condition.parameter + "\"");
            // Both float comparisons fall through to Float. ConditionsHold picks the flag or the
            // number by condition kind without looking at the parameter type, so a mismatch has to
            // be rejected here.
            const AnimatorParameterType wanted =
                condition.kind == AnimatorConditionKind::Trigger ? AnimatorParameterType::Trigger
                : condition.kind == AnimatorConditionKind::BoolEquals
                    ? AnimatorParameterType::Bool
                    : AnimatorParameterType::Float;
            if (_parameters[*index].type != wanted)
                fail(where + " tests \"" + condition.parameter + "\" as a " + TypeWord(wanted) +
                     ", but it is a " + TypeWord(_parameters[*index].type));
            // The name is replaced by its index, which saves a string search per condition every
            // frame.
            transition.conditions.push_back(
                {condition.kind, *index, condition.boolValue, condition.threshold});
        }
        controller->_transitions.push_back(std::move(transition));
    }
    return controller;
}

// ---------------------------------------------------------------------------------------------
// Animator

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// A null controller is accepted and leaves the animator idle with a neutral pose. Event bindings
// and the record of names already warned about carry over to the new controller.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    ResetToDefault();
}

// Discards parameter values and pending triggers, then starts the default state from 0.
void Animator::ResetToDefault() {
    _values.clear();
    if (!_controller) {
        _state = 0;
        _time = 0.0;
        _entered = true;
        // This path does not go through Enter, so it bumps the counter itself; otherwise an
        // Advance whose callback removed the controller would go on firing events.
        ++_entries;
        _pose = {};
        return;
    }
    // Values are pushed in parameter order so that one index serves both lists. The flag starts
    // true only for a Bool whose default is true, so triggers start cleared.
    for (const AnimatorParameter& parameter : _controller->parameters())
        _values.push_back({parameter.type == AnimatorParameterType::Bool && parameter.defaultBool,
                           parameter.defaultFloat});
    Enter(_controller->defaultState(), 0.0);
}

// Shared by transitions, Play and resets. Negative times become 0, and a state that does not loop
// is capped at 1, while a looping one may start at 2.25. The pose is updated at once, but events
// wait for the next Advance.
void Animator::Enter(std::size_t state, double normalizedTime) {
    _state = state;
    _time = std::max(normalizedTime, 0.0);
    if (!_controller->states()[state].loop()) _time = std::min(_time, 1.0);
    _entered = true;
    // Counting entries also catches a state re-entering itself, which comparing _state before and
    // after would miss.
    ++_entries;
    UpdatePose();
}

void Animator::UpdatePose() {
    const AnimatorState& state = _controller->states()[_state];
    if (!state.clip) {
        _pose = {};
        return;
    }
    // A looping state uses the fraction of its time: 2.25 in a 2 s clip samples at 0.5 s. Exactly
    // 1.0 wraps to the start there, whereas a state that does not loop samples its end.
    const double progress = state.loop() ? _time - std::floor(_time) : std::min(_time, 1.0);
    _pose = state.clip->Evaluate(static_cast<float>(progress * state.clip->length()));
}

// Names are remembered without their kind, so a missing state and a missing parameter of the same
// name share one warning. _warned is mutable because const getters such as GetFloat end up here
// too.
void Animator::WarnOnce(std::string_view what, std::string_view name) const {
    if (_warned.contains(name)) return;
    _warned.emplace(name);
    log::Warning("Animator on \"" + gameObject().Path() + "\": no " + std::string(what) + " \"" +
                 std::string(name) + "\"; ignored");
}

// The returned index is also valid for _values, which is rebuilt with every controller change.
// Having no controller counts as not found and warns as well.
std::optional<std::size_t> Animator::Parameter(std::string_view name,
                                               AnimatorParameterType type) const {
    if (_controller)
        if (auto index = _controller->FindParameter(name))
            if (_controller->parameters()[*index].type == type) return index;
    WarnOnce(std::string(TypeWord(type)) + " parameter", name);
    return std::nullopt;
}

// The flag stays set until a transition that tests it is taken, ResetTrigger clears it or the
// animator resets; it does not expire at the end of the frame.
void Animator::SetTrigger(std::string_view name) {
    if (auto i = Parameter(name, AnimatorParameterType::Trigger)) _values[*i].flag = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto i = Parameter(name, AnimatorParameterType::Trigger)) _values[*i].flag = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    auto i = Parameter(name, AnimatorParameterType::Trigger);
    return i && _values[*i].flag;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto i = Parameter(name, AnimatorParameterType::Bool)) _values[*i].flag = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto i = Parameter(name, AnimatorParameterType::Bool);
    return i && _values[*i].flag;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (auto i = Parameter(name, AnimatorParameterType::Float)) _values[*i].number = value;
}

float Animator::GetFloat(std::string_view name) const {
    auto i = Parameter(name, AnimatorParameterType::Float);
    return i ? _values[*i].number : 0.0f;
}

// Skips the transition list and leaves parameters alone, so a pending trigger can still move the
// animator on from the new state at the next frame. Called from an event callback, it also stops
// the remaining events of that advance.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    std::optional<std::size_t> state =
        _controller ? _controller->FindState(stateName) : std::nullopt;
    if (!state) {
        WarnOnce("state", stateName);
        return;
    }
    Enter(*state, normalizedTime);
}

// The view points at the name inside the controller, so it must not be kept after that controller
// is released.
std::string_view Animator::currentState() const {
    return _controller ? std::string_view(_controller->states()[_state].name) : std::string_view();
}

void Animator::BindEvent(std::string name, std::function<void()> callback) {
    if (!callback) {
        _bindings.erase(name);
        return;
    }
    // The function is held through a shared pointer so that Advance can keep its own reference
    // while it runs, even if the callback replaces or removes this entry.
    _bindings[std::move(name)] = std::make_shared<const std::function<void()>>(std::move(callback));
}

// Checks the source state, then the exit time, then each condition. A transition with neither exit
// time nor conditions holds as soon as its source is current.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    if (transition.from == AnimatorTransition::kAnyState) {
        // Without this, an any-state transition on a Bool that stays true would restart its target
        // every frame.
        if (transition.to == _state && !transition.canTransitionToSelf) return false;
    } else if (transition.from != _state) {
        return false;
    }
    // For an any-state transition this is the time of whichever state is playing. The tolerance
    // lets an exit time of 1 pass at 0.9999995 instead of a frame later.
    if (transition.exitTime && _time + kTimeEpsilon < *transition.exitTime) return false;
    for (const AnimatorCondition& condition : transition.conditions) {
        const Value& value = _values[condition.parameter];
        switch (condition.kind) {
            case AnimatorConditionKind::Trigger:
                if (!value.flag) return false;
                break;
            case AnimatorConditionKind::BoolEquals:
                if (value.flag != condition.boolValue) return false;
                break;
            case AnimatorConditionKind::FloatGreater:
                // Written as a negated comparison so that a NaN value fails the condition; the
                // less-than case does the same.
                if (!(value.number > condition.threshold)) return false;
                break;
            case AnimatorConditionKind::FloatLess:
                if (!(value.number < condition.threshold)) return false;
                break;
        }
    }
    return true;
}

// One transition a frame at most: the state entered is advanced this same frame, and its own
// transitions wait for the next.
void Animator::TakeTransitions() {
    for (const AnimatorTransition& transition : _controller->transitions()) {
        if (!ConditionsHold(transition)) continue;
        // Only the transition taken consumes its triggers. Those tested by transitions that failed
        // stay pending for later frames.
        for (const AnimatorCondition& condition : transition.conditions)
            if (condition.kind == AnimatorConditionKind::Trigger)
                _values[condition.parameter].flag = false;
        Enter(transition.to, 0.0);
        return;
    }
}

void Animator::Advance(double dt) {
    // Callbacks may replace the controller; these keep the data of this advance alive.
    const std::shared_ptr<const AnimatorController> controller = _controller;
    // This reference points into the controller held above, so it stays valid even after a
    // callback installs another one.
    const AnimatorState& state = controller->states()[_state];
    const double rate = dt * static_cast<double>(speed) * static_cast<double>(state.speed);
    if (!(rate > 0.0)) return;  // frozen, paused, or asked to run backwards: nothing moves

    const bool loop = state.loop() && state.length() > 0.0f;
    // Converts seconds into a fraction of the state: 0.1 s at speed 2 in a 0.5 s clip is a step of
    // 0.4. Zero length would divide by zero, so such a state completes in one step, and the line
    // above treats it as not looping.
    const double step = state.length() > 0.0f ? rate / state.length() : 1.0;
    const double from = _time;
    const bool fromInclusive = _entered;
    double to = loop ? from + std::min(step, kMaxLoopsPerAdvance) : std::min(from + step, 1.0);
    // A state just entered at 1, as with Play(name, 1.0f), still passes through once so that its
    // events at 1.0 can fire.
    if (!loop && from >= 1.0 && !fromInclusive) return;  // ended: holds its last pose
    // The flag, time and pose are all stored before any callback runs. A callback that calls Play
    // sets them anew, and writing them after the loop would overwrite the state it chose.
    _entered = false;
    _time = to;
    UpdatePose();

    const std::shared_ptr<const AnimationClip> clip = state.clip;
    if (!clip || clip->events().empty()) return;
    const std::uint64_t entries = _entries;
    // Events of loop k sit at k + e. Starting a loop early catches an event at 1.0 that lands
    // exactly on the first instant of the window.
    const double lastLoop = loop ? std::floor(to + kTimeEpsilon) : 0.0;
    // Loops are visited in order and events are sorted within each, so firing is chronological.
    // Going from 0.9 to 2.1, k runs from 0 to 2: an event at 0.05 fires at 1.05 and 2.05, while
    // its 0.05 of loop 0 lies before the window.
    for (double k = loop ? std::max(0.0, std::floor(from) - 1.0) : 0.0; k <= lastLoop; k += 1.0) {
        for (const AnimationEvent& event : clip->events()) {
            const double at = k + static_cast<double>(event.time);
            // The start is normally exclusive because the previous advance already covered it. If
            // that one ended at 0.4999995, it fired an event at 0.5 within the tolerance, and here
            // 0.5 is not greater than 0.5000005, so it does not repeat. After an entry nothing has
            // covered the start, so it is included.
            const bool afterStart =
                fromInclusive ? at >= from - kTimeEpsilon : at > from + kTimeEpsilon;
            if (!afterStart || at > to + kTimeEpsilon) continue;
            // Looked up afresh for each event, since an earlier callback in this loop may have
            // changed the bindings.
            auto binding = _bindings.find(event.name);
            if (binding == _bindings.end()) continue;
            const Callback callback = binding->second;  // survives a rebind from inside itself
            (*callback)();
            // A switch of state ends this advance; so does deactivation, whose reset to the
            // default state is an entry too.
            if (_entries != entries) return;
        }
    }
}

void Animator::OnAnimate(float delta, float unscaledDelta) {
    if (!_controller) return;
    // A scaled animator waits out a pause like every scaled wait: a trigger set meanwhile stays
    // pending and the pose holds until time moves again.
    if (updateMode == AnimatorUpdateMode::Scaled && !(delta > 0.0f)) return;
    // Transitions come first, so exit times are compared with the time reached by the previous
    // frame. They are also checked when speed is 0, because that is tested in Advance; a frozen
    // animator can still change state.
    TakeTransitions();
    Advance(updateMode == AnimatorUpdateMode::Scaled ? delta : unscaledDelta);
}

// Parameters and pending triggers are lost when the component is disabled, while event bindings
// survive, so callers need to set parameters again but not rebind.
void Animator::OnDisable() { ResetToDefault(); }

void Animator::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("state", std::string(currentState()));
    inspector.Field("normalizedTime", normalizedTime());
    inspector.Field("speed", speed);
    inspector.Field("updateMode", updateMode == AnimatorUpdateMode::Scaled ? "Scaled" : "Unscaled");
    if (!_controller) return;
    const std::vector<AnimatorParameter>& parameters = _controller->parameters();
    // Parameters and _values run in parallel, so one index reads both. A trigger is shown by its
    // pending flag.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].type == AnimatorParameterType::Float)
            inspector.Field(parameters[i].name, _values[i].number);
        else
            inspector.Field(parameters[i].name, _values[i].flag);
    }
}

}  // namespace ember
