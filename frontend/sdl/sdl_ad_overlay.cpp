/*
 * Paints the ad over the letterboxed canvas, back to front: background, two lines, the close
 * control's panel and its label. Layout comes in canvas units and is turned into output pixels
 * here; the bars are left untouched.
 */
#include "frontend/sdl/sdl_ad_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace emberpath::frontend {

namespace {

SDL_FRect ToOutput(const Letterbox& box, const ember::Rect& rect) {
    // Canvas y goes up, so the rect's top edge is yMax.
    const ember::Vec2 topLeft = box.ToOutput({rect.xMin(), rect.yMax()});
    return {topLeft.x, topLeft.y, rect.width * box.scale, rect.height * box.scale};
}

// Clamping first keeps the result within 0 to 255; 0.5 gives 128.
Uint8 Byte(float channel) { return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

void Fill(SDL_Renderer* renderer, const SDL_FRect& rect, ember::Color color) {
    // Without blending the colour replaces what is beneath, whatever its alpha; blending is
    // switched back on for later draws.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    SDL_RenderFillRectF(renderer, &rect);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// One line centred on a canvas point.
void Line(SDL_Renderer* renderer, const Letterbox& box, TextCache& text, const AdOverlayLine& line) {
    const int pixels = static_cast<int>(std::lround(static_cast<float>(line.canvasSize) * box.scale));
    const TextCache::Rendered& rendered = text.RenderLine(line.text, pixels, line.bold, line.color);
    if (!rendered.texture) return;
    const ember::Vec2 at = box.ToOutput(line.centre);
    const SDL_FRect dest{std::round(at.x - static_cast<float>(rendered.width) * 0.5f),
                         std::round(at.y - static_cast<float>(rendered.height) * 0.5f),
                         static_cast<float>(rendered.width), static_cast<float>(rendered.height)};
    // Alpha modulation stays with a texture between draws, so it is set to opaque each time.
    SDL_SetTextureAlphaMod(rendered.texture, 255);
    SDL_RenderCopyF(renderer, rendered.texture, nullptr, &dest);
}

}  // namespace

void DrawAdOverlay(SDL_Renderer* renderer, const Letterbox& box, TextCache& text,
                   const ember::LocalAdProvider::Overlay& overlay) {
    Fill(renderer, {box.x, box.y, box.width, box.height}, kAdNight);
    const std::vector<AdOverlayLine> lines = AdOverlayLines(overlay);
    Line(renderer, box, text, lines[0]);
    Line(renderer, box, text, lines[1]);
    // Filled before its label, which it would otherwise cover.
    Fill(renderer, ToOutput(box, AdCloseControl()), kAdPanel);
    Line(renderer, box, text, lines[2]);
}

}  // namespace emberpath::frontend
