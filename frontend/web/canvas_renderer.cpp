#include "frontend/web/canvas_renderer.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/input_gate.hpp"
#include "engine/ui_animation.hpp"
#include "frontend/ad_overlay_layout.hpp"
#include "frontend/draw_walk.hpp"

// The canvas side: the page's 2D context, its pictures by name, loaded from the site. A tinted
// picture is multiplied by its colour in a scratch canvas, its own alpha kept.
// While a picture or a text face is still loading, a frame is drawn aside and shown only when it
// needed none of them: the page never shows a frame with a part left out, say the sky without
// the ground in front of it.
// clang-format off
EM_JS(void, ep_setup, (), {
    const screen = Module.canvas.getContext("2d");
    const state = Module.emberpathCanvas = {screen, ctx: screen, pictures: {}, pending: 0, fontsReady: false,
                                            missed: false, aside: document.createElement("canvas"),
                                            scratch: document.createElement("canvas")};
    state.asideCtx = state.aside.getContext("2d");
    state.pending++;
    Promise.all([document.fonts.load("16px EmberpathSans"), document.fonts.load("bold 16px EmberpathSans")])
        .catch(() => {})
        .then(() => { state.fontsReady = true; state.pending--; });
});
// Starts loading the picture unless the page has it or is loading it.
EM_JS(void, ep_load_picture, (const char* name), {
    const state = Module.emberpathCanvas;
    const key = UTF8ToString(name);
    if (state.pictures[key]) return;
    const picture = state.pictures[key] = new Image();
    state.pending++;
    picture.onload = () => { picture.ready = true; state.pending--; };
    picture.onerror = () => { picture.failed = true; state.pending--; };
    picture.src = "assets/sprites/" + key + ".png";
});
EM_JS(void, ep_begin, (int width, int height), {
    const state = Module.emberpathCanvas;
    state.missed = false;
    state.ctx = state.screen;
    if (state.pending > 0) {
        if (state.aside.width !== width) state.aside.width = width;
        if (state.aside.height !== height) state.aside.height = height;
        state.ctx = state.asideCtx;
    }
    const ctx = state.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, width, height);
    ctx.imageSmoothingEnabled = false;
});
// A frame drawn aside is shown when it is whole.
EM_JS(void, ep_present, (), {
    const state = Module.emberpathCanvas;
    if (state.ctx === state.screen || state.missed) return;
    const screen = state.screen;
    screen.setTransform(1, 0, 0, 1, 0, 0);
    screen.globalAlpha = 1;
    screen.globalCompositeOperation = "copy";
    screen.drawImage(state.aside, 0, 0);
    screen.globalCompositeOperation = "source-over";
});
EM_JS(void, ep_clip, (float x, float y, float w, float h), {
    const ctx = Module.emberpathCanvas.ctx;
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
});
EM_JS(void, ep_end, (), { Module.emberpathCanvas.ctx.restore(); });
// What follows until ep_end shows only the fan from the rect's centre, clockwise from straight up.
EM_JS(void, ep_fan, (float x, float y, float w, float h, float fill), {
    const ctx = Module.emberpathCanvas.ctx;
    const cx = x + w / 2, cy = y + h / 2;
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
    ctx.beginPath();
    ctx.moveTo(cx, cy);
    ctx.arc(cx, cy, Math.hypot(w, h), -Math.PI / 2, -Math.PI / 2 + fill * 2 * Math.PI);
    ctx.closePath();
    ctx.clip();
});
EM_JS(void, ep_fill, (float x, float y, float w, float h, float r, float g, float b, float a), {
    const ctx = Module.emberpathCanvas.ctx;
    ctx.globalAlpha = a;
    ctx.fillStyle = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
    ctx.fillRect(x, y, w, h);
    ctx.globalAlpha = 1;
});
// The picture's width (which = 0) or height (1) once the page has it; 0 while it loads (the frame
// is then not shown), -1 when it could not be loaded.
EM_JS(int, ep_picture_size, (const char* name, int which), {
    ep_load_picture(name);
    const state = Module.emberpathCanvas;
    const picture = state.pictures[UTF8ToString(name)];
    if (picture.failed || (picture.ready && picture.naturalWidth === 0)) return -1;
    if (!picture.ready) {
        state.missed = true;
        return 0;
    }
    return which === 0 ? picture.naturalWidth : picture.naturalHeight;
});
EM_JS(void, ep_picture, (const char* name, int sx, int sy, int sw, int sh, float dx, float dy, float dw, float dh,
                         float r, float g, float b, float a, float turn, float cx, float cy, int flip), {
    const state = Module.emberpathCanvas;
    const picture = state.pictures[UTF8ToString(name)];
    if (!picture || !picture.ready || sw <= 0 || sh <= 0) return;
    let source = picture;
    if (r < 1 || g < 1 || b < 1) {
        const scratch = state.scratch;
        if (scratch.width < sw) scratch.width = sw;
        if (scratch.height < sh) scratch.height = sh;
        const s = scratch.getContext("2d");
        s.globalCompositeOperation = "copy";
        s.drawImage(picture, sx, sy, sw, sh, 0, 0, sw, sh);
        s.globalCompositeOperation = "multiply";
        s.fillStyle = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
        s.fillRect(0, 0, sw, sh);
        s.globalCompositeOperation = "destination-in";
        s.drawImage(picture, sx, sy, sw, sh, 0, 0, sw, sh);
        source = scratch;
        sx = 0;
        sy = 0;
    }
    const ctx = state.ctx;
    ctx.globalAlpha = a;
    // Turned clockwise by `turn` degrees about (cx, cy) from the corner, mirrored within its rect.
    if (turn !== 0 || flip) {
        ctx.save();
        ctx.translate(dx + cx, dy + cy);
        ctx.rotate(-turn * Math.PI / 180);
        ctx.translate(-cx, -cy);
        if (flip) {
            ctx.translate(dw, 0);
            ctx.scale(-1, 1);
        }
        ctx.drawImage(source, sx, sy, sw, sh, 0, 0, dw, dh);
        ctx.restore();
    } else {
        ctx.drawImage(source, sx, sy, sw, sh, dx, dy, dw, dh);
    }
    ctx.globalAlpha = 1;
});
// Text in the page's DejaVu faces, wrapped to the rect's width when asked, centred on its height;
// gives where its last line ends. Laid out as SDL_ttf lays it out in the window: each character at
// its advance rounded to a whole pixel, no kerning, so that the page's text stands on the same
// pixels as the window's.
EM_JS(float, ep_text, (const char* text, int bold, int size, float x, float y, float w, float h, int align,
                      int wrap, float scale, float r, float g, float b, float a), {
    const state = Module.emberpathCanvas;
    if (!state.fontsReady) state.missed = true;
    const ctx = state.ctx;
    ctx.font = (bold ? "bold " : "") + size + "px EmberpathSans, sans-serif";
    if (!state.advances) state.advances = new Map();
    const advance = (character) => {
        const key = ctx.font + "|" + character;
        let width = state.advances.get(key);
        if (width === undefined) {
            width = Math.round(ctx.measureText(character).width);
            // Measured with a face not yet loaded, it would be kept wrong.
            if (state.fontsReady) state.advances.set(key, width);
        }
        return width;
    };
    const widthOf = (line) => {
        let width = 0;
        for (const character of line) width += advance(character);
        return width;
    };
    const lines = [];
    const wrapWidth = Math.max(1, Math.round(w / scale));
    for (const paragraph of UTF8ToString(text).split("\n")) {
        if (!wrap) { lines.push(paragraph); continue; }
        let line = "";
        for (const word of paragraph.split(" ")) {
            const tried = line ? line + " " + word : word;
            if (line && widthOf(tried) > wrapWidth) {
                lines.push(line);
                line = word;
            } else {
                line = tried;
            }
        }
        lines.push(line);
    }
    // DejaVu Sans' line skip and ascent (2384 and 1901 of its 2048 units), in whole pixels as
    // SDL_ttf works them out with FreeType: scaled in 64ths of a pixel, rounded, then up.
    const pixels = (units) => Math.ceil(Math.round(units * size / 32) / 64);
    const lineHeight = pixels(2384);
    const ascent = pixels(1901);
    const height = lines.length * lineHeight * scale;
    ctx.save();
    ctx.globalAlpha = a;
    ctx.fillStyle = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
    ctx.textBaseline = "alphabetic";
    // On whole pixels, as the window puts its text, worked out as it does in single precision:
    // where a text's place falls on half a pixel, the two must round it alike.
    const f = Math.fround;
    let top = f(y + f(f(h - height) * 0.5));
    const place = (width) => Math.round(align === 1 ? f(x + f(f(w - width) * 0.5)) : align === 2 ? f(x + f(w - width)) : x);
    // The lines are a block as wide as the wrap, or as the widest line when there is none, placed
    // as a whole; each line is set in it as SDL_ttf sets it: centred on half the block's width
    // less half its own, each halved to a whole pixel.
    const widths = lines.map(widthOf);
    const block = Math.max(wrap ? wrapWidth : 0, ...widths);
    const origin = place(f(block * scale));
    let right = x;
    for (const [index, line] of lines.entries()) {
        const own = widths[index];
        const inBlock = align === 1 ? Math.floor(block / 2) - Math.floor(own / 2) : align === 2 ? block - own : 0;
        const left = origin + inBlock * scale;
        const width = own * scale;
        ctx.setTransform(scale, 0, 0, scale, left, Math.round(top));
        let pen = 0;
        for (const character of line) {
            ctx.fillText(character, pen, ascent);
            pen += advance(character);
        }
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        top += lineHeight * scale;
        right = left + width;
    }
    ctx.restore();
    return right;
});
// clang-format on

namespace emberpath::frontend {

using ember::Color;
using ember::Vec2;

namespace {

using Box = CanvasRenderer::Box;

constexpr Color kMissing{1.0f, 0.0f, 1.0f, 1.0f};

// Fills and pictures land on whole pixels, those the window covers (Snapped).
void Fill(const Box& at, Color color) {
    if (color.a <= 0.0f) return;
    const Box pixels = Snapped(at);
    ep_fill(pixels.x, pixels.y, pixels.w, pixels.h, color.r, color.g, color.b, color.a);
}

// The part (sx, sy, sw, sh) of the picture onto dest, turned clockwise by `turn` degrees about
// (cx, cy) from dest's corner, mirrored when flipped.
void Picture(const char* name, int sx, int sy, int sw, int sh, const Box& dest, Color color,
             float turn = 0.0f, float cx = 0.0f, float cy = 0.0f, bool flip = false) {
    const Box pixels = Snapped(dest);
    ep_picture(name, sx, sy, sw, sh, pixels.x, pixels.y, pixels.w, pixels.h, color.r, color.g,
               color.b, color.a, turn, cx, cy, flip ? 1 : 0);
}

// A picture that could not be loaded, as the window shows it.
void Missing(const Box& at, float alpha) { Fill(at, kMissing.WithAlpha(alpha)); }

}  // namespace

CanvasRenderer::CanvasRenderer(const std::filesystem::path& spritesDir) {
    ep_setup();
    // Every picture the game has, asked for at once: by the time the menu shows, they are there.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(spritesDir, error))
        if (entry.path().extension() == ".png")
            ep_load_picture(entry.path().stem().string().c_str());
    std::ifstream in(spritesDir / "manifest.json");
    if (!in) return;
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    if (!manifest.is_object()) return;
    try {
        for (const auto& [name, entry] : manifest.items())
            if (entry.is_object()) _manifest[name] = ParseSpriteInfo(entry);
    } catch (const nlohmann::json::exception&) {
        // A field of the wrong type: the pictures after it keep the defaults, as in the window.
    }
}

std::optional<CanvasRenderer::Frame> CanvasRenderer::Resolve(const std::string& name, int frame) {
    const int width = ep_picture_size(name.c_str(), 0);
    if (width == 0) return std::nullopt;
    if (width < 0) {
        Frame missing;
        missing.missing = true;
        return missing;
    }
    const auto found = _manifest.find(name);
    const SpriteInfo* info = found != _manifest.end() ? &found->second : &_default;
    const int frameWidth = std::max(1, width / info->frames);
    frame = std::clamp(frame, 0, info->frames - 1);
    return Frame{&name, frame * frameWidth, frameWidth, ep_picture_size(name.c_str(), 1), width,
                 info};
}

void CanvasRenderer::Draw(const ember::World& world, int width, int height) {
    _box = Letterbox::Fit(width, height);
    ep_begin(width, height);
    ep_clip(_box.x, _box.y, _box.width, _box.height);
    _caretLabel = nullptr;
    _list.Update(world);
    const ember::Camera* camera = _list.camera();
    Fill({_box.x, _box.y, _box.width, _box.height},
         camera ? camera->backgroundColor : Color::black);
    if (camera) DrawWorld(*camera);
    for (const DrawList::CanvasTree* tree : _list.screenCanvases())
        DrawCanvasTree(*tree, {CanvasPlacement::OnScreen(*tree->canvas, _box)});
    if (const ember::LocalAdProvider* ads = ember::ShowingAdProvider(world))
        DrawAdOverlay(*ads->overlay());
    ep_end();
    ep_present();
}

void CanvasRenderer::DrawAdOverlay(const ember::LocalAdProvider::Overlay& overlay) {
    Fill({_box.x, _box.y, _box.width, _box.height}, kAdNight);
    const ember::Rect close = AdCloseControl();
    const Vec2 corner = _box.ToOutput({close.xMin(), close.yMax()});
    const std::vector<AdOverlayLine> lines = AdOverlayLines(overlay);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const AdOverlayLine& line = lines[index];
        // The close control's panel under its X.
        if (index + 1 == lines.size())
            Fill({corner.x, corner.y, close.width * _box.scale, close.height * _box.scale},
                 kAdPanel);
        const Vec2 at = _box.ToOutput(line.centre);
        const int size =
            static_cast<int>(std::lround(static_cast<float>(line.canvasSize) * _box.scale));
        ep_text(line.text.c_str(), line.bold ? 1 : 0, size, at.x, at.y, 0.0f, 0.0f, 1, 0, 1.0f,
                line.color.r, line.color.g, line.color.b, line.color.a);
    }
}

void CanvasRenderer::DrawWorld(const ember::Camera& camera) {
    const WorldView view{camera, _box};
    for (const DrawList::Item& item : _list.items()) {
        if (item.kind == DrawList::Item::Kind::Sprite) {
            DrawSprite(*item.picture, camera);
        } else if (item.kind == DrawList::Item::Kind::LooseImage) {
            DrawLooseImage(*item.picture, camera);
        } else if (item.kind == DrawList::Item::Kind::Canvas) {
            DrawCanvasTree(*item.tree, {CanvasPlacement::InWorld(*item.tree->canvas, view)});
        }
    }
}

void CanvasRenderer::DrawSprite(const DrawList::Picture& picture, const ember::Camera& camera) {
    const ember::SpriteRenderer& renderer = *picture.sprite;
    const ember::AnimatedPose pose = WorldPose(picture.animators);
    Color color = Tinted(renderer.tint(), pose.tint);
    color.a *= pose.alpha;
    if (const auto* image = Enabled(picture.image)) color = ember::Multiply(color, image->color);
    if (color.a <= 0.0f || renderer.sprite.empty()) return;
    const int wanted = pose.spriteFrame >= 0 ? pose.spriteFrame : renderer.sprite.frame.value_or(0);
    const std::optional<Frame> frame = Resolve(renderer.sprite.name, wanted);
    if (!frame) return;
    const WorldView view{camera, _box};
    if (frame->missing) {
        // A one-unit box standing on the object's position, as in the window.
        const Vec2 pivot = view.Pivot(*picture.object, pose);
        const float size = view.PixelsPerUnit() * pose.scale;
        return Missing({pivot.x - size * 0.5f, pivot.y - size, size, size}, color.a);
    }
    const SpriteInfo& info = *frame->info;
    const SpritePlace place = PlaceSprite(view, picture, pose, frame->width, frame->height,
                                          info.ppu, info.pivotX, info.pivotY);
    Picture(frame->name->c_str(), frame->x, 0, frame->width, frame->height,
            {place.x, place.y, place.width, place.height}, color, pose.rotation, place.fromLeft,
            place.fromTop, place.flip);
}

void CanvasRenderer::DrawLooseImage(const DrawList::Picture& picture, const ember::Camera& camera) {
    const ember::Image& image = *picture.image;
    const ember::AnimatedPose pose = WorldPose(picture.animators);
    const LooseImagePlace place = PlaceLooseImage(WorldView{camera, _box}, picture, pose);
    Color color = Tinted(image.color, pose.tint);
    color.a *= pose.alpha;
    DrawImage(image, picture.control, {place.x, place.y, place.width, place.height}, color,
              pose.rotation, pose.spriteFrame, place.unitPixels);
}

void CanvasRenderer::DrawCanvasTree(const DrawList::CanvasTree& tree, const CanvasMap& map) {
    WalkCanvas(tree, _passed, [&](const PlacedStep& placed) {
        const DrawList::Step& step = placed.step;
        const Inherited& inherited = placed.inherited;
        const ember::Rect& rect = placed.rect;
        const float rotation = placed.rotation;
        const int frame = placed.frame;
        const Box dest = map.ToOutput(rect);
        const float unitPixels = map.sx * inherited.scale;
        for (const DrawList::Graphic& graphic : step.graphics) {
            if (!graphic.component->enabled()) continue;
            switch (graphic.kind) {
                case DrawList::Graphic::Kind::Image: {
                    const auto& image = static_cast<const ember::Image&>(*graphic.component);
                    const Color color = InheritedColor(image.color, inherited);
                    DrawImage(image, step.control, dest, color, rotation, frame, unitPixels);
                    break;
                }
                case DrawList::Graphic::Kind::RawImage: {
                    const auto& raw = static_cast<const ember::RawImage&>(*graphic.component);
                    const Color color = InheritedColor(raw.color, inherited);
                    if (raw.texture.empty()) {
                        Fill(dest, color);
                    } else if (const std::optional<Frame> whole = Resolve(raw.texture, 0);
                               whole && whole->missing) {
                        Missing(dest, color.a);
                    } else if (whole) {
                        Picture(whole->name->c_str(), 0, 0, whole->wholeWidth, whole->height, dest,
                                color);
                    }
                    break;
                }
                case DrawList::Graphic::Kind::Text:
                    DrawText(static_cast<const ember::Text&>(*graphic.component), dest,
                             inherited.tint.WithAlpha(inherited.tint.a * inherited.alpha), map.sx,
                             inherited.scale);
                    break;
            }
        }
        if (const auto* field = Enabled(step.field); field && field->focused())
            _caretLabel = field->textComponent.Get();
    });
}

void CanvasRenderer::DrawImage(const ember::Image& image, const ember::Selectable* control,
                               const Box& whole, Color color, float rotation, int frameOverride,
                               float unitPixels) {
    ember::Sprite sprite = image.sprite;
    if (control) {
        const ember::Selectable::Look* look = nullptr;
        if (!ember::IsPressable(*control))
            look = &control->disabledLook;
        else if (_held == control)
            look = &control->pressedLook;
        if (look) {
            color = ember::Multiply(color, look->tint);
            if (!look->sprite.empty()) sprite = look->sprite;
        }
    }
    if (color.a <= 0.0f || whole.w <= 0.0f || whole.h <= 0.0f) return;
    const float fill = image.fillMethod == ember::FillMethod::None ? 1.0f : image.fillAmount();
    if (fill <= 0.0f) return;
    std::optional<Frame> frame;
    if (!sprite.empty()) {
        frame = Resolve(sprite.name, frameOverride >= 0 ? frameOverride : sprite.frame.value_or(0));
        if (!frame) return;
        if (frame->missing) return Missing(whole, color.a);
    }
    const Frame* picture = frame ? &*frame : nullptr;
    if (image.fillMethod == ember::FillMethod::Radial && fill < 1.0f) {
        ep_fan(whole.x, whole.y, whole.w, whole.h, fill);
        DrawPart(picture, whole, color, 1.0f, 1.0f, rotation, unitPixels);
        ep_end();
        return;
    }
    const auto [dest, cutX, cutY] = CutByFill(whole, image.fillMethod, fill);
    DrawPart(picture, dest, color, cutX, cutY, rotation, unitPixels);
}

void CanvasRenderer::DrawPart(const Frame* frame, const Box& dest, Color color, float cutX,
                              float cutY, float rotation, float unitPixels) {
    if (!frame) return Fill(dest, color);
    const SpriteInfo& info = *frame->info;
    const char* name = frame->name->c_str();
    if (!info.slice) {
        const int width = std::max(1, static_cast<int>(std::lround(frame->width * cutX)));
        const int height = std::max(1, static_cast<int>(std::lround(frame->height * cutY)));
        Picture(name, frame->x, frame->height - height, width, height, dest, color, rotation,
                dest.w * 0.5f, dest.h * 0.5f);
        return;
    }
    // Nine slices, the corners scaled by a whole factor as in the window.
    const SpriteSlice& border = *info.slice;
    const int factor = NineSliceFactor(info, border, unitPixels, dest.w, dest.h);
    const int sx[4] = {frame->x, frame->x + border.left, frame->x + frame->width - border.right,
                       frame->x + frame->width};
    const int sy[4] = {0, border.top, frame->height - border.bottom, frame->height};
    const float f = static_cast<float>(factor);
    const float dx[4] = {dest.x, dest.x + border.left * f, dest.x + dest.w - border.right * f,
                         dest.x + dest.w};
    const float dy[4] = {dest.y, dest.y + border.top * f, dest.y + dest.h - border.bottom * f,
                         dest.y + dest.h};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int pw = sx[column + 1] - sx[column], ph = sy[row + 1] - sy[row];
            const float w = dx[column + 1] - dx[column], h = dy[row + 1] - dy[row];
            if (pw <= 0 || ph <= 0 || w <= 0.0f || h <= 0.0f) continue;
            Picture(name, sx[column], sy[row], pw, ph, {dx[column], dy[row], w, h}, color);
        }
}

void CanvasRenderer::DrawText(const ember::Text& label, const Box& dest, Color tint,
                              float canvasScale, float animatedScale) {
    const bool caret = _caretLabel == &label;
    if (caret) _caretLabel = nullptr;
    const float opacity = label.color.a * tint.a;
    if (opacity <= 0.0f || animatedScale <= 0.0f) return;
    const int pixelSize =
        static_cast<int>(std::lround(static_cast<float>(label.fontSize) * canvasScale));
    if (pixelSize <= 0) return;
    const int align = label.alignment == ember::TextAlignment::Center  ? 1
                      : label.alignment == ember::TextAlignment::Right ? 2
                                                                       : 0;
    const Color color = ember::Multiply(label.color, tint);
    const float right =
        ep_text(label.text.c_str(), label.bold ? 1 : 0, pixelSize, dest.x, dest.y, dest.w, dest.h,
                align, label.wrap ? 1 : 0, animatedScale, color.r, color.g, color.b, opacity);
    // The focused field's caret, blinking twice a second, as in the window.
    if (caret && static_cast<long long>(emscripten_get_now() / 500.0) % 2 == 0) {
        const float height = static_cast<float>(pixelSize) * animatedScale;
        Fill({right + 2.0f, dest.y + (dest.h - height) * 0.5f, std::max(2.0f, height * 0.08f),
              height},
             color.WithAlpha(opacity));
    }
}

}  // namespace emberpath::frontend
