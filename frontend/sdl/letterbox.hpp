#pragma once
#include <algorithm>

#include "engine/object.hpp"
#include "engine/render.hpp"

namespace emberpath::frontend {

// The reference canvas fitted whole into an output of any size, centred, bars on the long
// side. Output pixels have y down; canvas units have y up.
struct Letterbox {
    float scale = 1.0f;  // output pixels per canvas unit
    float x = 0.0f;      // the canvas's top-left corner, in output pixels
    float y = 0.0f;
    float width = ember::Camera::kReferenceWidth;
    float height = ember::Camera::kReferenceHeight;

    static Letterbox Fit(int outputWidth, int outputHeight) {
        Letterbox box;
        box.scale = std::min(static_cast<float>(outputWidth) / ember::Camera::kReferenceWidth,
                             static_cast<float>(outputHeight) / ember::Camera::kReferenceHeight);
        box.width = ember::Camera::kReferenceWidth * box.scale;
        box.height = ember::Camera::kReferenceHeight * box.scale;
        box.x = (static_cast<float>(outputWidth) - box.width) * 0.5f;
        box.y = (static_cast<float>(outputHeight) - box.height) * 0.5f;
        return box;
    }

    ember::Vec2 ToOutput(ember::Vec2 canvas) const {
        return {x + canvas.x * scale, y + (ember::Camera::kReferenceHeight - canvas.y) * scale};
    }
    ember::Vec2 ToCanvas(ember::Vec2 output) const {
        return {(output.x - x) / scale, ember::Camera::kReferenceHeight - (output.y - y) / scale};
    }
    // A point in the bars lies outside the canvas: a tap there touches nothing.
    bool Inside(ember::Vec2 output) const {
        return output.x >= x && output.x < x + width && output.y >= y && output.y < y + height;
    }
};

}  // namespace emberpath::frontend
