#pragma once
#include <functional>
#include <string>

#include "engine/input_gate.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

// What a player does in the window that changes play, at the level the window hands it to the
// World. The window applies every such input through ApplyInput, and a recording of the window
// plays back through it too, so that the two cannot come apart. No SDL here.

namespace emberpath::frontend {

struct PlayerInput {
    enum class Kind {
        Tap,        // a tap at `point`, a canvas point, as given to World::QueueTap
        Back,       // Esc or the platform's back key
        Backspace,  // into the focused text field
        Text,       // `text` typed into the focused text field
        Pause,      // focus lost, minimised or sent to the background
        Close,      // the window was closed
        AdClose,    // the shown ad's close control
    };
    PlayerInput() = default;
    PlayerInput(Kind kind, ember::Vec2 point = {}, std::string text = {})
        : kind(kind), point(point), text(std::move(text)) {}
    bool operator==(const PlayerInput&) const = default;

    Kind kind = Kind::Tap;
    ember::Vec2 point{};
    std::string text;
};

// Told of each input just before it is applied, while the World's frame count is still the
// number of frames played before it.
using InputObserver = std::function<void(const PlayerInput&)>;

// What the input does to the game now, as the input gate (engine/input_gate.hpp) lets it: while
// the local provider shows an ad, back and its close control close it, and taps, typing and the
// pause of a lost focus do not reach the game.
void ApplyInput(ember::World& world, const PlayerInput& input);

// True while a text field has the focus: the window asks the system for typed text then.
bool HasFocusedField(const ember::World& world);

// Presses the topmost control with that role that a tap would press now, through the same queue
// as a tap at its centre. False when there is none.
bool PressRole(ember::World& world, ember::Selectable::BackRole role);

}  // namespace emberpath::frontend
