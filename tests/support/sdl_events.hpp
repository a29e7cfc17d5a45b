#pragma once
#include <SDL.h>

#include "engine/object.hpp"

namespace ember::testing {

// The left mouse button going down or up at a point of the window, as SDL reports a click.
inline SDL_Event MouseButtonEvent(Vec2 windowPoint, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = static_cast<int>(windowPoint.x);
    event.button.y = static_cast<int>(windowPoint.y);
    return event;
}

inline void PushMouseButton(Vec2 windowPoint, bool down) {
    SDL_Event event = MouseButtonEvent(windowPoint, down);
    SDL_PushEvent(&event);
}

// A key pressed, as SDL reports it.
inline void PushKeyDown(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

}  // namespace ember::testing
