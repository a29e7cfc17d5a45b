/*
 * Paints one frame of a World through an SDL_Renderer. Draw fits the letterbox, refreshes the draw
 * list, then paints the background, the world items in list order, the screen canvases and a
 * showing ad, all clipped to the box. Sprites are placed and copied directly, while loose images
 * and canvas images meet in DrawImage, which handles control looks, fills and nine slices. Colour
 * and blending are state of the shared textures, so they are set right before a copy. The caches
 * are told of the frame's end only after the last draw. SavePng stands apart and reads back what
 * the renderer holds.
 */
#include "frontend/sdl/sdl_scene_renderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui_animation.hpp"
#include "frontend/draw_walk.hpp"
#include "frontend/sdl/sdl_ad_overlay.hpp"

namespace emberpath::frontend {

using ember::Color;
using ember::GameObject;
using ember::Vec2;

namespace {

constexpr Color kMissing{1.0f, 0.0f, 1.0f, 1.0f};

// Clamping comes before the cast because a Uint8 would wrap: 1.2 would give 306 and end up as 50.
// Rounding makes 0.5 into 128.
Uint8 Byte(float channel) { return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

void SetModulation(SDL_Texture* texture, Color color, bool opaque = false) {
    // These settings stay on the texture after the draw, and cached textures are used by many
    // pictures, so all three are set each time. Blending is switched off only when the caller says
    // the picture is opaque and the tint does not fade it.
    SDL_SetTextureColorMod(texture, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(texture, Byte(color.a));
    SDL_SetTextureBlendMode(texture, opaque && color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// Where a ray from the rect's centre at `angle` (radians, clockwise from straight up) leaves it.
SDL_FPoint RectEdge(const SDL_FRect& rect, float angle) {
    const float dx = std::sin(angle), dy = -std::cos(angle);
    const float hw = rect.w * 0.5f, hh = rect.h * 0.5f;
    // An axis the ray hardly moves along gets a huge distance, which avoids a division by zero and
    // lets the other axis win below.
    const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f;
    const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f;
    // The nearer side is the one the ray leaves through. For a 200 x 100 rect at 45 degrees, tx is
    // about 141 and ty about 71, so the ray ends on the top edge, 50 right of the centre and 50
    // above it.
    const float t = std::min(tx, ty);
    return {rect.x + hw + dx * t, rect.y + hh + dy * t};
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::filesystem::path& spritesDir, ember::Log& log,
                             const FontFiles& fonts)
    : _renderer(renderer), _sprites(renderer, spritesDir, log), _text(renderer, fonts),
      _prescaled(renderer) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::Draw(const ember::World& world) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    _box = Letterbox::Fit(width, height);
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Black over the whole output makes the bars beside the letterbox; the clip set next keeps the
    // later draws off them.
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    const SDL_Rect clip{static_cast<int>(std::lround(_box.x)), static_cast<int>(std::lround(_box.y)),
                        static_cast<int>(std::lround(_box.width)), static_cast<int>(std::lround(_box.height))};
    SDL_RenderSetClipRect(_renderer, &clip);

    // The camera, items and canvases read below all come from this list, so it has to be brought
    // up to date first.
    _list.Update(world);
    const ember::Camera* camera = _list.camera();
    DrawBackground(camera);
    // Without a camera the world items are skipped, but the screen canvases are still drawn over a
    // black background.
    if (camera) DrawWorld(*camera);
    for (const DrawList::CanvasTree* tree : _list.screenCanvases())
        DrawCanvasTree(*tree, {CanvasPlacement::OnScreen(*tree->canvas, _box)});
    if (const ember::LocalAdProvider* ads = ember::ShowingAdProvider(world))
        DrawAdOverlay(_renderer, _box, _text, *ads->overlay());
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Both caches count a frame as finished here, so every draw must come before. The overflows
    // DrawText gathered are handed over and then cleared, so that the next frame reports only its
    // own.
    _prescaled.EndFrame();
    _text.EndFrame(_overflows);
    _overflows.clear();
}

void SceneRenderer::DrawBackground(const ember::Camera* camera) {
    FillRect({_box.x, _box.y, _box.width, _box.height}, camera ? camera->backgroundColor : Color::black);
}

void SceneRenderer::DrawWorld(const ember::Camera& camera) {
    const WorldView view{camera, _box};
    // Later items cover earlier ones, and world canvases are drawn at their place in the same
    // order as sprites.
    for (const DrawList::Item& item : _list.items()) {
        switch (item.kind) {
            case DrawList::Item::Kind::Sprite: DrawSprite(*item.picture, camera); break;
            case DrawList::Item::Kind::LooseImage: DrawLooseImage(*item.picture, camera); break;
            case DrawList::Item::Kind::Canvas:
                DrawCanvasTree(*item.tree, {CanvasPlacement::InWorld(*item.tree->canvas, view)});
                break;
        }
    }
}

void SceneRenderer::DrawSprite(const DrawList::Picture& picture, const ember::Camera& camera) {
    const ember::SpriteRenderer& renderer = *picture.sprite;
    const ember::AnimatedPose pose = WorldPose(picture.animators);
    Color color = Tinted(renderer.tint(), pose.tint);
    color.a *= pose.alpha;
    // An enabled Image on the same picture lends its colour to the sprite, on top of the
    // renderer's tint and the animated pose.
    if (const auto* image = Enabled(picture.image)) color = ember::Multiply(color, image->color);

    const WorldView view{camera, _box};
    const std::optional<SpriteFrame> frame = _sprites.Resolve(renderer.sprite, pose.spriteFrame);
    if (!frame) {
        // A one-unit box standing on the object's position.
        const Vec2 pivot = view.Pivot(*picture.object, pose);
        const float size = view.PixelsPerUnit() * pose.scale;
        Missing({pivot.x - size * 0.5f, pivot.y - size, size, size}, color.a);
        return;
    }
    const SpriteInfo& info = *frame->info;
    const SpritePlace place =
        PlaceSprite(view, picture, pose, frame->source.w, frame->source.h, info.ppu, info.pivotX, info.pivotY);
    const bool flip = place.flip;
    const SDL_FRect dest{place.x, place.y, place.width, place.height};
    // SDL takes the turning point as an offset from the destination's top left corner, so the
    // sprite turns about its pivot and not its middle.
    const SDL_FPoint centre{place.fromLeft, place.fromTop};
    const SDL_FRect snapped = Snapped(dest);
    // The lookup needs the snapped size, since a scaled copy only fits the size it is drawn at. It
    // may return another texture with its own rect, so the modulation and the copy below must use
    // the returned pair, not the frame's.
    const PrescaledPictures::Source source = Prescaled(frame->texture, frame->source, snapped, pose.rotation);
    SetModulation(source.texture, color, frame->opaque);
    // SDL turns clockwise for positive angles; the minus makes a positive pose rotation turn
    // counter-clockwise.
    SDL_RenderCopyExF(_renderer, source.texture, &source.rect, &snapped, -pose.rotation, &centre,
                      flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SceneRenderer::DrawLooseImage(const DrawList::Picture& picture, const ember::Camera& camera) {
    const ember::Image& image = *picture.image;
    const ember::AnimatedPose pose = WorldPose(picture.animators);
    const LooseImagePlace place = PlaceLooseImage(WorldView{camera, _box}, picture, pose);
    const SDL_FRect dest{place.x, place.y, place.width, place.height};
    Color color = Tinted(image.color, pose.tint);
    color.a *= pose.alpha;
    // From here a loose image shares the path of canvas images, so control looks, fills and nine
    // slices work the same in the world.
    DrawImage(image, picture.control, dest, color, pose.rotation, pose.spriteFrame, place.unitPixels);
}

void SceneRenderer::DrawCanvasTree(const DrawList::CanvasTree& tree, const CanvasMap& map) {
    WalkCanvas(tree, _passed, [&](const PlacedStep& placed) {
        const DrawList::Step& step = placed.step;
        const Inherited& inherited = placed.inherited;
        const float rotation = placed.rotation;
        const int frame = placed.frame;
        const ember::Rect& rect = placed.rect;
        const SDL_FRect dest = map.ToOutput(rect);
        // Output pixels per canvas unit, with the inherited scale included: a map scale of 0.5 and
        // an inherited 1.2 give 0.6. DrawImage sizes nine-slice corners from it.
        const float unitPixels = map.sx * inherited.scale;
        ForEachGraphic(
            step, inherited,
            [&](const ember::Image& image, Color color) {
                DrawImage(image, step.control, dest, color, rotation, frame, unitPixels);
            },
            [&](const ember::RawImage& raw, Color color) {
                if (auto whole = _sprites.Whole(raw.texture)) {
                    SetModulation(whole->texture, color);
                    const SDL_FRect snapped = Snapped(dest);
                    SDL_RenderCopyF(_renderer, whole->texture, &whole->source, &snapped);
                } else if (raw.texture.empty()) {
                    // A RawImage that names no texture is a plain coloured rectangle; one whose
                    // named texture cannot be found gets the missing colour instead.
                    FillRect(dest, color);
                } else {
                    Missing(dest, color.a);
                }
            },
            [&](const ember::Text& text, Color color) { DrawText(text, dest, color, map.sx, inherited.scale); });
        // Notes which label belongs to the focused field. DrawText compares the labels it draws
        // afterwards with this pointer, and the matching one takes the caret and clears it.
        if (const auto* field = Enabled(step.field); field && field->focused()) _caretLabel = field->textComponent.Get();
    });
}

// Picks the sprite and tint from the control's state, resolves the frame, and then draws in one of
// four ways: a fan for a partial radial fill, a flat rectangle when no sprite is named, a single
// stretched copy, or nine slices.
void SceneRenderer::DrawImage(const ember::Image& image, const ember::Selectable* control, const SDL_FRect& whole,
                              Color color, float rotation, int frameOverride, float unitPixels) {
    // A control's own Image shows its look: disabled when a tap would not press it, pressed while held.
    ember::Sprite sprite = image.sprite;
    if (control) {
        const ember::Selectable::Look* look = nullptr;
        if (!ember::IsPressable(*control)) look = &control->disabledLook;
        else if (_held == control) look = &control->pressedLook;
        if (look) {
            color = ember::Multiply(color, look->tint);
            // A look without a sprite keeps the image's own and changes only the tint.
            if (!look->sprite.empty()) sprite = look->sprite;
        }
    }
    // Beyond saving work, this keeps the divisions by whole.w and whole.h in the fan from meeting
    // a zero.
    if (color.a <= 0.0f || whole.w <= 0.0f || whole.h <= 0.0f) return;

    // Without a fill method the image counts as full, whatever its fill amount says.
    const float fill = image.fillMethod == ember::FillMethod::None ? 1.0f : image.fillAmount();
    if (fill <= 0.0f) return;
    std::optional<SpriteFrame> frame;
    if (!sprite.empty()) {
        frame = _sprites.Resolve(sprite, frameOverride);
        if (!frame) return Missing(whole, color.a);
    }

    if (image.fillMethod == ember::FillMethod::Radial && fill < 1.0f) {
        // A fan from the centre, clockwise from straight up.
        int textureWidth = 1, textureHeight = 1;
        if (frame) SDL_QueryTexture(frame->texture, nullptr, nullptr, &textureWidth, &textureHeight);
        // The fan carries its tint in the vertices, where the other ways set it on the texture.
        const SDL_Color vertexColor{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
        const auto vertex = [&](SDL_FPoint p) {
            SDL_FPoint uv{0.0f, 0.0f};
            if (frame) {
                // Texture coordinates run from 0 to 1 over the whole texture, while the frame may
                // be just a part of it. For a frame 32 wide at x 32 in a texture 128 wide, the
                // middle of the rect maps to (32 + 16) / 128 = 0.375.
                uv.x = (frame->source.x + (p.x - whole.x) / whole.w * frame->source.w) / textureWidth;
                uv.y = (frame->source.y + (p.y - whole.y) / whole.h * frame->source.h) / textureHeight;
            }
            return SDL_Vertex{p, vertexColor, uv};
        };
        constexpr int kSteps = 64;
        const float end = fill * 2.0f * std::numbers::pi_v<float>;
        const SDL_Vertex centre = vertex({whole.x + whole.w * 0.5f, whole.y + whole.h * 0.5f});
        std::vector<SDL_Vertex> triangles;
        float from = 0.0f;
        // Each turn adds one triangle of at most a 64th of a circle, and the last is cut to end
        // exactly at the fill: 0.3 spans 19.2 steps, so 19 whole triangles and a narrower one.
        while (from < end) {
            const float to = std::min(end, from + 2.0f * std::numbers::pi_v<float> / kSteps);
            triangles.push_back(centre);
            triangles.push_back(vertex(RectEdge(whole, from)));
            triangles.push_back(vertex(RectEdge(whole, to)));
            from = to;
        }
        SDL_RenderGeometry(_renderer, frame ? frame->texture : nullptr, triangles.data(),
                           static_cast<int>(triangles.size()), nullptr, 0);
        return;
    }

    const auto [dest, cutX, cutY] = CutByFill(whole, image.fillMethod, fill);
    // A sprite that was named but not found has already returned above, so no frame here means a
    // plain coloured image.
    if (!frame) return FillRect(dest, color);
    // A bar that is not full changes its size as it fills or drains, often holding one size a
    // few dozen frames: a scaled copy of each size would be made and dropped again and again.
    const bool filling = cutX < 1.0f || cutY < 1.0f;
    const auto source = [&](const SDL_Rect& part, const SDL_FRect& snapped, float turn) {
        return filling ? PrescaledPictures::Source{frame->texture, part}
                       : Prescaled(frame->texture, part, snapped, turn);
    };

    const SpriteInfo& info = *frame->info;
    if (!info.slice) {
        SDL_Rect part = frame->source;
        // The source is cut by the same share as the destination, so the picture is uncovered
        // rather than squeezed. Width is kept from the left and height from the bottom: for a part
        // 40 x 20, a cutX of 0.25 keeps the left 10 columns, and a cutY of 0.5 keeps the lower 10
        // rows by moving y down 10. At least one pixel stays, as a tiny fill would otherwise round
        // to an empty source.
        part.w = std::max(1, static_cast<int>(std::lround(part.w * cutX)));
        const int height = std::max(1, static_cast<int>(std::lround(part.h * cutY)));
        part.y += part.h - height;
        part.h = height;
        const SDL_FPoint centre{dest.w * 0.5f, dest.h * 0.5f};
        const SDL_FRect snapped = Snapped(dest);
        const PrescaledPictures::Source from = source(part, snapped, rotation);
        SetModulation(from.texture, color, frame->opaque);
        SDL_RenderCopyExF(_renderer, from.texture, &from.rect, &snapped, -rotation, &centre, SDL_FLIP_NONE);
        return;
    }

    // Nine slices: the corners keep their shape, scaled by a whole factor so that art pixels stay
    // square; the edges and the middle stretch. A world unit is 100 canvas units.
    const SpriteSlice& border = *info.slice;
    const int factor = NineSliceFactor(info, border, unitPixels, dest.w, dest.h);
    // Unlike the single copy above, the source is not cut here: a partly filled bar gets a shorter
    // destination, so its middle shrinks while both end caps remain.
    const SDL_Rect& s = frame->source;
    const int sx[4] = {s.x, s.x + border.left, s.x + s.w - border.right, s.x + s.w};
    const int sy[4] = {s.y, s.y + border.top, s.y + s.h - border.bottom, s.y + s.h};
    const float f = static_cast<float>(factor);
    // The four cuts on each axis bound three pieces. A source 32 wide with borders of 8 is cut at
    // 0, 8, 24 and 32; with factor 2 and a destination at x 100, 200 wide, the matching cuts are
    // 100, 116, 284 and 300. The corners double and the middle 16 pixels stretch over 168.
    const float dx[4] = {dest.x, dest.x + border.left * f, dest.x + dest.w - border.right * f, dest.x + dest.w};
    const float dy[4] = {dest.y, dest.y + border.top * f, dest.y + dest.h - border.bottom * f, dest.y + dest.h};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const SDL_Rect part{sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]};
            const SDL_FRect piece{dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]};
            // A border of zero, or borders that meet, leave pieces with no area, which are passed
            // over.
            if (part.w <= 0 || part.h <= 0 || piece.w <= 0.0f || piece.h <= 0.0f) continue;
            const SDL_FRect snapped = Snapped(piece);
            const PrescaledPictures::Source from = source(part, snapped, 0.0f);
            SetModulation(from.texture, color, frame->opaque);
            SDL_RenderCopyF(_renderer, from.texture, &from.rect, &snapped);
        }
}

// The text is rendered at the canvas's own scale and stretched by what an animator adds (a pulse),
// so that a pulsing label keeps its texture.
void SceneRenderer::DrawText(const ember::Text& label, const SDL_FRect& dest, Color tint, float canvasScale,
                             float animatedScale) {
    // The caret is claimed before the early returns, so a label too faint or too small to draw
    // still clears the pointer.
    const bool caret = _caretLabel == &label;
    if (caret) _caretLabel = nullptr;
    const float opacity = label.color.a * tint.a;
    if (opacity <= 0.0f || animatedScale <= 0.0f) return;
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(label.fontSize) * canvasScale));
    if (pixelSize <= 0) return;
    // The destination already includes the animator's scale, so it is divided out: 240 wide at a
    // scale of 1.2 wraps at 200, the same as at rest, and the line breaks hold through a pulse.
    // Zero means no wrapping, so a very narrow wrapping label is held at 1 or more.
    const int wrapWidth = label.wrap ? std::max(1, static_cast<int>(std::lround(dest.w / animatedScale))) : 0;
    const TextCache::Rendered& text = _text.Render(label, pixelSize, wrapWidth);
    const float width = static_cast<float>(text.width) * animatedScale;
    const float height = static_cast<float>(text.height) * animatedScale;
    float x = dest.x;
    if (label.alignment == ember::TextAlignment::Center) x += (dest.w - width) * 0.5f;
    else if (label.alignment == ember::TextAlignment::Right) x += dest.w - width;
    const float y = dest.y + (dest.h - height) * 0.5f;
    if (text.texture) {
        // The label's own colour is in the texture; an animator's tint is laid over it.
        SetModulation(text.texture, tint.WithAlpha(opacity));
        const SDL_FRect at = Snapped(SDL_FRect{x, y, width, height});
        SDL_RenderCopyF(_renderer, text.texture, nullptr, &at);
        // One pixel of slack absorbs rounding: text 120.8 wide in a box of 120 passes, 121.5 is
        // reported. The text is drawn in full either way.
        if (width > dest.w + 1.0f || height > dest.h + 1.0f)
            _overflows.push_back({label.gameObject().Path(), static_cast<int>(width), static_cast<int>(height),
                                  static_cast<int>(dest.w), static_cast<int>(dest.h)});
    }
    // The caret blinks once a second, shown for 500 ms and hidden for 500. It stands 2 pixels
    // after the text and is 8% of its height wide, but at least 2: a height of 40 gives 3.2, and
    // 20 gives 2. The label's colour is multiplied in here because a plain fill has no texture
    // carrying it.
    if (caret && (SDL_GetTicks() / 500) % 2 == 0) {
        const float caretHeight = static_cast<float>(pixelSize) * animatedScale;
        FillRect({x + width + 2.0f, dest.y + (dest.h - caretHeight) * 0.5f, std::max(2.0f, caretHeight * 0.08f),
                  caretHeight},
                 ember::Multiply(label.color, tint).WithAlpha(opacity));
    }
}

PrescaledPictures::Source SceneRenderer::Prescaled(SDL_Texture* texture, const SDL_Rect& part,
                                                   const SDL_FRect& dest, float rotation) {
    // A turned picture is scaled by the turning blit anyway.
    if (rotation != 0.0f) return {texture, part};
    // Callers pass a rect that is already snapped, so the size looked up matches the copy that
    // follows.
    return _prescaled.Lookup(texture, part, static_cast<int>(dest.w), static_cast<int>(dest.h));
}

void SceneRenderer::Missing(const SDL_FRect& dest, float alpha) { FillRect(dest, kMissing.WithAlpha(alpha)); }

void SceneRenderer::FillRect(const SDL_FRect& dest, Color color) {
    if (color.a <= 0.0f) return;
    // An opaque fill overwrites: much cheaper than a blend for the software renderer.
    SDL_SetRenderDrawBlendMode(_renderer, color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    const SDL_FRect snapped = Snapped(dest);
    SDL_RenderFillRectF(_renderer, &snapped);
}

// Reads the renderer's current target, so it belongs after drawing and before the present, which
// leaves SDL's back buffer undefined. Returns nullopt on success, else the reason.
std::optional<std::string> SavePng(SDL_Renderer* renderer, const std::filesystem::path& file) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return std::string(SDL_GetError());
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine. The read below must name
    // the same format, as it writes straight into this surface's pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return std::string(SDL_GetError());
    std::optional<std::string> error;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0)
        error = std::string("cannot read the frame: ") + SDL_GetError();
    else if (IMG_SavePNG(surface, file.string().c_str()) != 0)
        error = "cannot write " + file.string() + ": " + IMG_GetError();
    // Both failures above only fill in the error, so the surface is freed on every way out after
    // its creation, and the message is copied before this call.
    SDL_FreeSurface(surface);
    return error;
}

}  // namespace emberpath::frontend
