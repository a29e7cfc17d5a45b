#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "engine/color.hpp"
#include "engine/local_ads.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"

// What the local ad provider's shown ad looks like, full screen over the game, for every back-end:
// a dark screen, "Ad", the seconds left and a close control, in canvas units. While it shows it
// takes all input.

namespace emberpath::frontend {

// The interface's own colours (assets/README.md): Night behind, the panel of the close control,
// Ash for words, Ember for figures.
inline constexpr ember::Color kAdNight = ember::Color::FromBytes(24, 20, 38);
inline constexpr ember::Color kAdPanel = ember::Color::FromBytes(58, 48, 74);
inline constexpr ember::Color kAdAsh = ember::Color::FromBytes(236, 228, 214);
inline constexpr ember::Color kAdEmber = ember::Color::FromBytes(255, 158, 64);

// The close control: the top right corner, a thumb's width.
inline ember::Rect AdCloseControl() {
    constexpr float kSize = 160.0f, kMargin = 40.0f;
    return {ember::Camera::kReferenceWidth - kMargin - kSize,
            ember::Camera::kReferenceHeight - kMargin - kSize, kSize, kSize};
}

// One line of the overlay, centred on a canvas point, in a type size of the 1080 x 1920 canvas.
struct AdOverlayLine {
    std::string text;
    int canvasSize = 0;
    bool bold = false;
    ember::Color color;
    ember::Vec2 centre;
};

// The title, the seconds left and the close control's X, drawn over the Night screen and the
// close control's panel.
inline std::vector<AdOverlayLine> AdOverlayLines(const ember::LocalAdProvider::Overlay& overlay) {
    constexpr int kTitleSize = 96, kHeadingSize = 72;
    const float middle = ember::Camera::kReferenceWidth * 0.5f;
    const int seconds = static_cast<int>(std::ceil(overlay.secondsLeft - 1e-6));
    std::string left =
        seconds > 0 ? "reward in " + std::to_string(seconds) + " s" : "reward earned";
    return {{"Ad", kTitleSize, true, kAdAsh, {middle, 1060.0f}},
            {std::move(left), kHeadingSize, false, kAdEmber, {middle, 900.0f}},
            {"X", kHeadingSize, true, kAdAsh, AdCloseControl().center()}};
}

}  // namespace emberpath::frontend
