#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/animator.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"
#include "engine/ui_animation.hpp"
#include "frontend/draw_list.hpp"
#include "frontend/sdl/letterbox.hpp"

// How the draw list's entries are posed and placed, for every back-end: the animators' poses
// folded into a world sprite's, where the play plane's pictures stand, and the walk of a canvas's
// steps with what each object's ancestors pass down to it. A back-end only turns what these give
// into its own drawing.

namespace emberpath::frontend {

inline ember::Color Tinted(ember::Color color, const ember::AnimatedPose::Tint& tint) {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

inline const ember::Animator* Running(const ember::Animator* animator) {
    return animator && animator->enabled() && animator->controller() ? animator : nullptr;
}

template <class T>
const T* Enabled(const T* component) {
    return component && component->enabled() ? component : nullptr;
}

// The animators on an object and above it, nearest first, folded into one pose for a world
// sprite. The sprite frame is the nearest animator's that picks one.
inline ember::AnimatedPose WorldPose(const std::vector<const ember::Animator*>& animators) {
    ember::AnimatedPose total;
    bool framePicked = false;
    for (const ember::Animator* each : animators) {
        const ember::Animator* animator = Running(each);
        if (!animator) continue;
        const ember::AnimatedPose& pose = animator->pose();
        total.offsetX += pose.offsetX;
        total.offsetY += pose.offsetY;
        total.scale *= pose.scale;
        total.rotation += pose.rotation;
        total.tint = {total.tint.r * pose.tint.r, total.tint.g * pose.tint.g,
                      total.tint.b * pose.tint.b, total.tint.a * pose.tint.a};
        total.alpha *= pose.alpha;
        if (!framePicked && pose.spriteFrame >= 0) {
            total.spriteFrame = pose.spriteFrame;
            framePicked = true;
        }
    }
    return total;
}

// The main camera's view of the play plane, letterboxed into the output: output pixels, y down.
struct WorldView {
    const ember::Camera& camera;
    const Letterbox& box;

    // Through the camera as drawn: everything moved by its drawn shake.
    ember::Vec2 ToOutput(ember::Vec3 world) const {
        world.x += camera.drawnShake.x;
        world.y += camera.drawnShake.y;
        const ember::Vec2 viewport = camera.WorldToViewport(world);
        return box.ToOutput({viewport.x * ember::Camera::kReferenceWidth,
                             viewport.y * ember::Camera::kReferenceHeight});
    }
    float PixelsPerUnit() const { return box.height / (2.0f * camera.orthographicSize); }
    // Where an object of the play plane stands: its position, moved by its pose.
    ember::Vec2 Pivot(const ember::GameObject& object, const ember::AnimatedPose& pose) const {
        ember::Vec3 at = object.transform.position();
        at.x += pose.offsetX;
        at.y += pose.offsetY;
        return ToOutput(at);
    }
};

// Where a world sprite's frame is drawn, in output pixels: the frame's size at its art pixels
// per unit, scaled by the object and its pose, its pivot on the object's place moved by the
// renderer's draw offset, mirrored when flipped (by the renderer or a negative scale). Turns are
// about (fromLeft, fromTop).
struct SpritePlace {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float fromLeft = 0.0f, fromTop = 0.0f;
    bool flip = false;
};
inline SpritePlace PlaceSprite(const WorldView& view, const DrawList::Picture& picture,
                               const ember::AnimatedPose& pose, int frameWidth, int frameHeight,
                               float ppu, float pivotX, float pivotY) {
    const ember::Vec2 lossy = picture.object->transform.lossyScale();
    const float perUnit = view.PixelsPerUnit();
    ember::Vec2 pivot = view.Pivot(*picture.object, pose);
    pivot.x += picture.sprite->drawOffset.x * perUnit;
    pivot.y -= picture.sprite->drawOffset.y * perUnit;  // the output's y goes down
    SpritePlace place;
    place.width = static_cast<float>(frameWidth) / ppu * std::abs(lossy.x) * pose.scale * perUnit;
    place.height = static_cast<float>(frameHeight) / ppu * std::abs(lossy.y) * pose.scale * perUnit;
    place.flip = picture.sprite->flipX != (lossy.x < 0.0f);
    place.fromLeft = (place.flip ? 1.0f - pivotX : pivotX) * place.width;
    place.fromTop = (1.0f - pivotY) * place.height;
    place.x = pivot.x - place.fromLeft;
    place.y = pivot.y - place.fromTop;
    return place;
}

// Where an Image outside any canvas is drawn, in output pixels (y down): its rect's size at 100
// canvas units a world unit, scaled by the object and its pose, its pivot on the object's place.
struct LooseImagePlace {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float unitPixels = 0.0f;  // output pixels per canvas unit
};
inline LooseImagePlace PlaceLooseImage(const WorldView& view, const DrawList::Picture& picture,
                                       const ember::AnimatedPose& pose) {
    constexpr float kUnitsPerCanvasUnit = 0.01f;
    ember::Vec2 size{1.0f, 1.0f}, pivotFraction{0.5f, 0.5f};
    if (const auto* rect = picture.rect) {
        size = {rect->sizeDelta.x * kUnitsPerCanvasUnit, rect->sizeDelta.y * kUnitsPerCanvasUnit};
        pivotFraction = rect->pivot;
    }
    const ember::Vec2 lossy = picture.object->transform.lossyScale();
    const float perUnit = view.PixelsPerUnit();
    LooseImagePlace place;
    place.width = size.x * std::abs(lossy.x) * pose.scale * perUnit;
    place.height = size.y * std::abs(lossy.y) * pose.scale * perUnit;
    const ember::Vec2 pivot = view.Pivot(*picture.object, pose);
    place.x = pivot.x - pivotFraction.x * place.width;
    place.y = pivot.y - (1.0f - pivotFraction.y) * place.height;
    place.unitPixels = perUnit * kUnitsPerCanvasUnit;
    return place;
}

// Where a canvas's units land in output pixels: x = originX + u * sx, y = originY - v * sy (the
// canvas's y goes up, the output's down).
struct CanvasPlacement {
    float originX = 0.0f, originY = 0.0f, sx = 1.0f, sy = 1.0f;

    // A screen canvas fills the letterbox.
    static CanvasPlacement OnScreen(const ember::Canvas& canvas, const Letterbox& box) {
        return {box.x, box.y + box.height, box.width / canvas.referenceWidth, box.height / canvas.referenceHeight};
    }
    // A world canvas stands centred on its object in the play plane, at its units per world unit.
    static CanvasPlacement InWorld(const ember::Canvas& canvas, const WorldView& view) {
        const ember::Vec2 at = view.ToOutput(canvas.transform().position());
        const float scale = canvas.worldUnitsPerUnit * view.PixelsPerUnit();
        return {at.x - canvas.referenceWidth * 0.5f * scale, at.y + canvas.referenceHeight * 0.5f * scale, scale, scale};
    }
};

// What an object's ancestors pass down: fade, tint and the animators' moves.
struct Inherited {
    float alpha = 1.0f;
    ember::Color tint = ember::Color::white;
    // Canvas units after layout: p * scale + offset.
    float scale = 1.0f;
    ember::Vec2 offset;
};

// A graphic's colour as drawn: its own, under its ancestors' tint and fade.
inline ember::Color InheritedColor(ember::Color own, const Inherited& inherited) {
    ember::Color color = ember::Multiply(own, inherited.tint);
    color.a *= inherited.alpha;
    return color;
}

// The part of an image's rect that a horizontal or vertical fill shows, and the share of the
// picture it shows across and down (1 where it shows all). `Box` is any {x, y, w, h} of floats.
template <class Box>
struct FilledPart {
    Box dest;
    float cutX = 1.0f, cutY = 1.0f;
};
template <class Box>
FilledPart<Box> CutByFill(Box whole, ember::FillMethod method, float fill) {
    FilledPart<Box> part{whole};
    if (method == ember::FillMethod::Horizontal) {
        part.dest.w *= fill;
        part.cutX = fill;
    } else if (method == ember::FillMethod::Vertical) {
        part.dest.y += part.dest.h * (1.0f - fill);
        part.dest.h *= fill;
        part.cutY = fill;
    }
    return part;
}

// Whole pixels, edges rounded, where a back-end puts a picture, a fill or a text: SDL's software
// renderer would truncate each of x, y, w and h, leaving a seam of a pixel or two between
// pictures that should meet, and the page then covers the same pixels as the window. `Box` is
// any {x, y, w, h} of floats.
template <class Box>
Box Snapped(const Box& rect) {
    const float x0 = std::round(rect.x), y0 = std::round(rect.y);
    return {x0, y0, std::round(rect.x + rect.w) - x0, std::round(rect.y + rect.h) - y0};
}

// A step of a canvas that is drawn this frame, where it stands in canvas units and how.
struct PlacedStep {
    const DrawList::Step& step;
    ember::Rect rect;
    const Inherited& inherited;
    float rotation = 0.0f;
    int frame = -1;  // the sprite frame its animator picks, or -1
};

// Each enabled graphic of a step, with the colour it is drawn in: `image(Image&, Color)`,
// `raw(RawImage&, Color)` and `text(Text&, Color)`. A text takes the inherited tint and alpha
// alone (its own colour is its label's, drawn by the text back-end).
template <class OnImage, class OnRaw, class OnText>
void ForEachGraphic(const DrawList::Step& step, const Inherited& inherited, OnImage&& image, OnRaw&& raw,
                    OnText&& text) {
    for (const DrawList::Graphic& graphic : step.graphics) {
        if (!graphic.component->enabled()) continue;
        switch (graphic.kind) {
            case DrawList::Graphic::Kind::Image: {
                const auto& picture = static_cast<const ember::Image&>(*graphic.component);
                image(picture, InheritedColor(picture.color, inherited));
                break;
            }
            case DrawList::Graphic::Kind::RawImage: {
                const auto& picture = static_cast<const ember::RawImage&>(*graphic.component);
                raw(picture, InheritedColor(picture.color, inherited));
                break;
            }
            case DrawList::Graphic::Kind::Text:
                text(static_cast<const ember::Text&>(*graphic.component),
                     inherited.tint.WithAlpha(inherited.tint.a * inherited.alpha));
                break;
        }
    }
}

// Gives `draw` each step of the canvas that is drawn, in tree order. A step left out (hidden, or
// faded out entirely) takes the steps under it along, so each step reached has its parent drawn.
// `passed` is the walk's own scratch, kept by the caller from frame to frame.
template <class Draw>
void WalkCanvas(const DrawList::CanvasTree& tree, std::vector<Inherited>& passed, Draw&& draw) {
    passed.resize(tree.steps.size());
    for (std::size_t index = 0; index < tree.steps.size();) {
        const DrawList::Step& step = tree.steps[index];
        if (!DrawList::Shown(step)) {
            index = step.end;
            continue;
        }
        Inherited inherited =
            step.parent >= 0 ? passed[static_cast<std::size_t>(step.parent)] : Inherited{};
        const ember::CanvasGroup* group = Enabled(step.group);
        if (group) inherited.alpha *= group->alpha();

        const auto place = [&](const ember::Rect& rect) {
            return ember::Rect{rect.x * inherited.scale + inherited.offset.x,
                               rect.y * inherited.scale + inherited.offset.y,
                               rect.width * inherited.scale, rect.height * inherited.scale};
        };
        const ember::Rect laidOut = ember::WorldRectOf(*step.object);
        ember::Rect rect = place(laidOut);
        float rotation = 0.0f;
        int frame = -1;
        if (const ember::Animator* animator = Running(step.animator)) {
            const ember::AnimatedPose& pose = animator->pose();
            const auto* moved = Enabled(step.moved);
            const bool fadedByGroup = moved && moved->drivesAlpha && group;
            // Scale about the rect's centre, then the offset, for this object and everything
            // under it.
            const ember::Vec2 c = rect.center();
            const ember::Vec2 offset =
                moved ? ember::Vec2{} : ember::Vec2{pose.offsetX, pose.offsetY};
            inherited.offset = {(inherited.offset.x - c.x) * pose.scale + c.x + offset.x,
                                (inherited.offset.y - c.y) * pose.scale + c.y + offset.y};
            inherited.scale *= pose.scale;
            inherited.tint = Tinted(inherited.tint, pose.tint);
            if (!fadedByGroup) inherited.alpha *= pose.alpha;
            rotation = pose.rotation;
            frame = pose.spriteFrame;
            rect = place(laidOut);
        }
        if (inherited.alpha <= 0.0f) {
            index = step.end;
            continue;
        }
        draw(PlacedStep{step, rect, inherited, rotation, frame});
        passed[index++] = inherited;
    }
}

}  // namespace emberpath::frontend
