#pragma once
#include <SDL.h>

#include "engine/local_ads.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/ad_overlay_layout.hpp"
#include "frontend/sdl/letterbox.hpp"
#include "frontend/sdl/player_input.hpp"
#include "frontend/sdl/sdl_text.hpp"

// The local ad provider's shown ad as the window draws it (frontend/ad_overlay_layout.hpp).

namespace emberpath::frontend {

void DrawAdOverlay(SDL_Renderer* renderer, const Letterbox& box, TextCache& text,
                   const ember::LocalAdProvider::Overlay& overlay);

}  // namespace emberpath::frontend
