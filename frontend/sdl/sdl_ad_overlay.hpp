#pragma once
#include <SDL.h>

#include "engine/local_ads.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/sdl/letterbox.hpp"
#include "frontend/sdl/player_input.hpp"
#include "frontend/sdl/sdl_text.hpp"

// The local ad provider's shown ad, full screen over the game: a dark screen, "Ad", the seconds
// left and a close control. While it shows it takes all input.

namespace emberpath::frontend {

// The close control, in canvas units: the top right corner, a thumb's width.
ember::Rect AdCloseControl();

void DrawAdOverlay(SDL_Renderer* renderer, const Letterbox& box, TextCache& text,
                   const ember::LocalAdProvider::Overlay& overlay);

}  // namespace emberpath::frontend
