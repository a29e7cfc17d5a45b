/*
 * Draws the shown ad from back to front: a fill over the canvas, two centred lines of text, then
 * the close control. Positions are kept in canvas units with y up and pass through the Letterbox
 * to output pixels only when drawn. AdCloseControl gives the close control's rectangle, so code
 * that tests for a press can use the same one that is drawn.
 */
#include "frontend/sdl/sdl_ad_overlay.hpp"

#include <cmath>
#include <string>

namespace emberpath::frontend {

namespace {

// The interface's own colours (assets/README.md): Night behind, Ash for words, Ember for figures.
constexpr SDL_Color kNight{24, 20, 38, 255};
constexpr SDL_Color kPanel{58, 48, 74, 255};
constexpr ember::Color kAsh = ember::Color::FromBytes(236, 228, 214);
constexpr ember::Color kEmber = ember::Color::FromBytes(255, 158, 64);

// Type sizes of the 1080 x 1920 canvas: title, heading, button.
constexpr int kTitleSize = 96;
constexpr int kHeadingSize = 72;

// The y axis flips, so the rectangle's yMax becomes its top edge. At scale 0.5 without bars, the
// close control at x 880, y 1720 to 1880 lands at 440, 20 and measures 80 by 80.
SDL_FRect ToOutput(const Letterbox& box, const ember::Rect& rect) {
    const ember::Vec2 topLeft = box.ToOutput({rect.xMin(), rect.yMax()});
    return {topLeft.x, topLeft.y, rect.width * box.scale, rect.height * box.scale};
}

void Fill(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color color) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer, &rect);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// One line centred on a canvas point.
void Line(SDL_Renderer* renderer, const Letterbox& box, TextCache& text, const std::string& line, int canvasSize,
          bool bold, ember::Color color, ember::Vec2 centre) {
    // Text is rendered at its output size instead of being stretched: size 96 at scale 0.5 asks
    // for 48 pixels.
    const int pixels = static_cast<int>(std::lround(static_cast<float>(canvasSize) * box.scale));
    const TextCache::Rendered& rendered = text.RenderLine(line, pixels, bold, color);
    if (!rendered.texture) return;
    const ember::Vec2 at = box.ToOutput(centre);
    const SDL_FRect dest{std::round(at.x - static_cast<float>(rendered.width) * 0.5f),
                         std::round(at.y - static_cast<float>(rendered.height) * 0.5f),
                         static_cast<float>(rendered.width), static_cast<float>(rendered.height)};
    // Alpha modulation stays with a texture, and this one comes from a cache, so it is set before
    // each copy.
    SDL_SetTextureAlphaMod(rendered.texture, 255);
    SDL_RenderCopyF(renderer, rendered.texture, nullptr, &dest);
}

}  // namespace

ember::Rect AdCloseControl() {
    constexpr float kSize = 160.0f, kMargin = 40.0f;
    return {ember::Camera::kReferenceWidth - kMargin - kSize, ember::Camera::kReferenceHeight - kMargin - kSize, kSize,
            kSize};
}

void DrawAdOverlay(SDL_Renderer* renderer, const Letterbox& box, TextCache& text,
                   const ember::LocalAdProvider::Overlay& overlay) {
    Fill(renderer, {box.x, box.y, box.width, box.height}, kNight);
    const float middle = ember::Camera::kReferenceWidth * 0.5f;
    Line(renderer, box, text, "Ad", kTitleSize, true, kAsh, {middle, 1060.0f});
    // Rounds up, so 4.2 s left reads 5; the small subtraction keeps 5.0000005 from reading 6.
    const int seconds = static_cast<int>(std::ceil(overlay.secondsLeft - 1e-6));
    const std::string left = seconds > 0 ? "reward in " + std::to_string(seconds) + " s" : "reward earned";
    Line(renderer, box, text, left, kHeadingSize, false, kEmber, {middle, 900.0f});

    const ember::Rect close = AdCloseControl();
    Fill(renderer, ToOutput(box, close), kPanel);
    Line(renderer, box, text, "X", kHeadingSize, true, kAsh, close.center());
}

}  // namespace emberpath::frontend
