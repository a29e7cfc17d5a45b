#include "frontend/web/canvas_renderer.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/input_gate.hpp"
#include "engine/ui_animation.hpp"
#include "frontend/ad_overlay_layout.hpp"
#include "frontend/draw_walk.hpp"

// The canvas side: the page's 2D context, its pictures by number, loaded from the site. A tinted
// picture is the picture multiplied by its colour, its own alpha kept, made once in a canvas of its
// own and kept (one scratch canvas tinted afresh at each draw is far slower: a canvas drawn from
// right after it was drawn into cost frames of 35 ms). Colours, fonts and laid-out texts are kept
// too, and the numbers of a call come through the program's memory (`at`, see Pass), not as float
// arguments, which the engine would box; pictures are placed by the transform, as fractional
// arguments to drawImage would be boxed too. So a steady frame makes next to no garbage.
// While a picture or a text face is still loading, a frame is drawn aside and shown only when it
// needed none of them: the page never shows a frame with a part left out, say the sky without
// the ground in front of it.
// clang-format off
EM_JS(void, ep_setup, (), {
    const screen = Module.canvas.getContext("2d");
    const state = Module.emberpathCanvas = {
        screen,
        ctx: screen,
        width: 0,
        height: 0,
        aside: document.createElement("canvas"),
        pending: 0,  // pictures and faces still loading
        fontsReady: false,
        missed: false,  // this frame needed something still loading
        pictures: [],
        tinted: [],  // by picture, a Map from the colour to its tinted copy
        currentFont: "",
        colours: new Map(),
        fonts: [],
        texts: [],
        // Starts loading picture `id` under its name.
        load(id, name) {
            const picture = this.pictures[id] = new Image();
            this.pending++;
            picture.onload = () => { picture.ready = true; this.pending--; };
            picture.onerror = () => { picture.failed = true; this.pending--; };
            picture.src = "assets/sprites/" + name + ".png";
        },
        // "rgb(...)" of 0xRRGGBB, made once.
        colour(rgb) {
            let colour = this.colours.get(rgb);
            if (colour === undefined) {
                if (this.colours.size >= 4096) this.colours.clear();
                colour = "rgb(" + (rgb >> 16) + "," + ((rgb >> 8) & 255) + "," + (rgb & 255) + ")";
                this.colours.set(rgb, colour);
            }
            return colour;
        },
        font(bold, size) {
            const key = size * 2 + (bold ? 1 : 0);
            return this.fonts[key] || (this.fonts[key] = (bold ? "bold " : "") + size + "px EmberpathSans, sans-serif");
        },
        // A text's lines as SDL_ttf lays them out in the window: each character at its advance
        // rounded to a whole pixel, no kerning, so that the page's text stands on the same pixels
        // as the window's. Each line's characters and where each starts are kept for drawing.
        layOut(text) {
            const ctx = this.ctx;
            ctx.font = text.font;
            this.currentFont = text.font;
            const advances = new Map();
            const advance = (character) => {
                let width = advances.get(character);
                if (width === undefined) {
                    width = Math.round(ctx.measureText(character).width);
                    advances.set(character, width);
                }
                return width;
            };
            const widthOf = (line) => {
                let width = 0;
                for (const character of line) width += advance(character);
                return width;
            };
            const lines = [];
            const wrapWidth = Math.max(1, Math.round(text.w / text.scale));
            for (const paragraph of text.source.split("\n")) {
                if (!text.wrap) { lines.push(paragraph); continue; }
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
            text.characters = lines.map((line) => Array.from(line));
            text.pens = text.characters.map((characters) => {
                let pen = 0;
                return characters.map((character) => { const at = pen; pen += advance(character); return at; });
            });
            text.widths = lines.map(widthOf);
            // The lines are a block as wide as the wrap, or as the widest line when there is none.
            text.block = Math.max(text.wrap ? wrapWidth : 0, ...text.widths);
            // Measured with a face not yet loaded, it is laid out again once the faces are there.
            text.exact = this.fontsReady;
        },
    };
    state.asideCtx = state.aside.getContext("2d");
    state.pending++;
    Promise.all([document.fonts.load("16px EmberpathSans"), document.fonts.load("bold 16px EmberpathSans")])
        .catch(() => {})
        .then(() => { state.fontsReady = true; state.pending--; });
});
// Starts loading picture `id` unless the page has it or is loading it.
EM_JS(void, ep_load_picture, (int id, const char* name), {
    const state = Module.emberpathCanvas;
    if (!state.pictures[id]) state.load(id, UTF8ToString(name));
});
EM_JS(void, ep_begin, (int width, int height), {
    const state = Module.emberpathCanvas;
    state.missed = false;
    const ctx = state.pending > 0 ? state.asideCtx : state.screen;
    if (ctx === state.asideCtx) {
        if (state.aside.width !== width) state.aside.width = width;
        if (state.aside.height !== height) state.aside.height = height;
    }
    // Another context, or a canvas resized (which resets its context): its font is not known.
    if (ctx !== state.ctx || width !== state.width || height !== state.height) state.currentFont = "";
    state.ctx = ctx;
    state.width = width;
    state.height = height;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, width, height);
    ctx.imageSmoothingEnabled = false;
    ctx.textBaseline = "alphabetic";
});
// A frame drawn aside is shown when it is whole. Gives whether the frame is shown.
EM_JS(int, ep_present, (), {
    const state = Module.emberpathCanvas;
    if (state.ctx === state.screen) return 1;
    if (state.missed) return 0;
    const screen = state.screen;
    screen.setTransform(1, 0, 0, 1, 0, 0);
    screen.globalAlpha = 1;
    screen.globalCompositeOperation = "copy";
    screen.drawImage(state.aside, 0, 0);
    screen.globalCompositeOperation = "source-over";
    return 1;
});
// at: x, y, w, h.
EM_JS(void, ep_clip, (const float* at), {
    const ctx = Module.emberpathCanvas.ctx;
    const v = HEAPF32, i = at >> 2;
    ctx.save();
    ctx.beginPath();
    ctx.rect(v[i], v[i + 1], v[i + 2], v[i + 3]);
    ctx.clip();
});
EM_JS(void, ep_end, (), { Module.emberpathCanvas.ctx.restore(); });
// What follows until ep_end shows only the fan from the rect's centre, clockwise from straight up.
// at: x, y, w, h, fill.
EM_JS(void, ep_fan, (const float* at), {
    const ctx = Module.emberpathCanvas.ctx;
    const v = HEAPF32, i = at >> 2;
    const x = v[i], y = v[i + 1], w = v[i + 2], h = v[i + 3], fill = v[i + 4];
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
// at: x, y, w, h, r, g, b, a.
EM_JS(void, ep_fill, (const float* at), {
    const state = Module.emberpathCanvas;
    const ctx = state.ctx;
    const v = HEAPF32, i = at >> 2;
    ctx.globalAlpha = v[i + 7];
    ctx.fillStyle = state.colour((Math.round(v[i + 4] * 255) << 16) | (Math.round(v[i + 5] * 255) << 8) |
                                 Math.round(v[i + 6] * 255));
    ctx.fillRect(v[i], v[i + 1], v[i + 2], v[i + 3]);
    ctx.globalAlpha = 1;
});
// Picture number `id`'s width (which = 0) or height (1) once the page has it; 0 while it loads (the
// frame is then not shown), -1 when it could not be loaded. Asked for under its name the first time.
EM_JS(int, ep_picture_size, (int id, const char* name, int which), {
    const state = Module.emberpathCanvas;
    if (!state.pictures[id]) state.load(id, UTF8ToString(name));
    const picture = state.pictures[id];
    if (picture.failed || (picture.ready && picture.naturalWidth === 0)) return -1;
    if (!picture.ready) {
        state.missed = true;
        return 0;
    }
    return which === 0 ? picture.naturalWidth : picture.naturalHeight;
});
// The part (sx, sy, sw, sh) of picture `id`, mirrored within its rect when `flip`. at: dx, dy, dw, dh,
// r, g, b, a, then turn (clockwise degrees about cx, cy from the rect's corner), cx, cy.
EM_JS(void, ep_picture, (int id, int sx, int sy, int sw, int sh, int flip, const float* at), {
    const state = Module.emberpathCanvas;
    const picture = state.pictures[id];
    if (!picture || !picture.ready || sw <= 0 || sh <= 0) return;
    const v = HEAPF32, i = at >> 2;
    const dx = v[i], dy = v[i + 1], dw = v[i + 2], dh = v[i + 3], r = v[i + 4], g = v[i + 5], b = v[i + 6];
    const turn = v[i + 8];
    let source = picture;
    if (r < 1 || g < 1 || b < 1) {
        const rgb = (Math.round(r * 255) << 16) | (Math.round(g * 255) << 8) | Math.round(b * 255);
        const kept = state.tinted[id] || (state.tinted[id] = new Map());
        source = kept.get(rgb);
        if (source === undefined) {
            // A fading flash makes a copy a frame; the oldest go when there are many.
            if (kept.size >= 64) kept.delete(kept.keys().next().value);
            source = document.createElement("canvas");
            source.width = picture.naturalWidth;
            source.height = picture.naturalHeight;
            kept.set(rgb, source);
            const s = source.getContext("2d");
            s.globalCompositeOperation = "copy";
            s.drawImage(picture, 0, 0);
            s.globalCompositeOperation = "multiply";
            s.fillStyle = state.colour(rgb);
            s.fillRect(0, 0, picture.naturalWidth, picture.naturalHeight);
            s.globalCompositeOperation = "destination-in";
            s.drawImage(picture, 0, 0);
        }
    }
    const ctx = state.ctx;
    ctx.globalAlpha = v[i + 7];
    if (turn !== 0) {
        const cx = v[i + 9], cy = v[i + 10];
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
        // The same pixels as drawImage to (dx, dy, dw, dh), mirrored or not.
        if (flip)
            ctx.setTransform(-dw, 0, 0, dh, dx + dw, dy);
        else
            ctx.setTransform(dw, 0, 0, dh, dx, dy);
        ctx.drawImage(source, sx, sy, sw, sh, 0, 0, 1, 1);
        ctx.setTransform(1, 0, 0, 1, 0, 0);
    }
    ctx.globalAlpha = 1;
});
// Lays text number `id` out in the page's DejaVu faces, wrapped to the width w at the scale when
// asked (at: w, scale), kept until ep_text_forget.
EM_JS(void, ep_text_layout, (int id, const char* text, int bold, int size, int wrap, const float* at), {
    const state = Module.emberpathCanvas;
    // DejaVu Sans' line skip and ascent (2384 and 1901 of its 2048 units), in whole pixels as
    // SDL_ttf works them out with FreeType: scaled in 64ths of a pixel, rounded, then up.
    const pixels = (units) => Math.ceil(Math.round(units * size / 32) / 64);
    const laid = state.texts[id] = {source: UTF8ToString(text), font: state.font(bold, size), wrap: wrap !== 0,
                                    w: HEAPF32[at >> 2], scale: HEAPF32[(at >> 2) + 1],
                                    lineHeight: pixels(2384), ascent: pixels(1901)};
    state.layOut(laid);
});
EM_JS(void, ep_text_forget, (int id), { Module.emberpathCanvas.texts[id] = undefined; });
// Text number `id` centred on the rect's height, aligned in its width, at the scale; at: x, y, w, h,
// scale, r, g, b, a, and where its last line ends is written over the first.
EM_JS(void, ep_text, (int id, int align, float* at), {
    const state = Module.emberpathCanvas;
    const ctx = state.ctx;
    const text = state.texts[id];
    if (!state.fontsReady) state.missed = true;
    else if (!text.exact) state.layOut(text);
    const v = HEAPF32, i = at >> 2;
    const x = v[i], y = v[i + 1], w = v[i + 2], h = v[i + 3], scale = v[i + 4];
    // No save and restore, and the font set only when it changes: either makes garbage for the
    // browser's own collector.
    if (state.currentFont !== text.font) {
        ctx.font = text.font;
        state.currentFont = text.font;
    }
    ctx.globalAlpha = v[i + 8];
    ctx.fillStyle = state.colour((Math.round(v[i + 5] * 255) << 16) | (Math.round(v[i + 6] * 255) << 8) |
                                 Math.round(v[i + 7] * 255));
    const characters = text.characters, pens = text.pens, widths = text.widths, block = text.block;
    // On whole pixels, as the window puts its text, worked out as it does in single precision:
    // where a text's place falls on half a pixel, the two must round it alike. The block is placed
    // as a whole; each line is set in it as SDL_ttf sets it: centred on half the block's width
    // less half its own, each halved to a whole pixel.
    const f = Math.fround;
    let top = f(y + f(f(h - characters.length * text.lineHeight * scale) * 0.5));
    const blockWidth = f(block * scale);
    const origin = Math.round(align === 1 ? f(x + f(f(w - blockWidth) * 0.5)) : align === 2 ? f(x + f(w - blockWidth)) : x);
    let right = x;
    for (let index = 0; index < characters.length; ++index) {
        const own = widths[index];
        const inBlock = align === 1 ? Math.floor(block / 2) - Math.floor(own / 2) : align === 2 ? block - own : 0;
        const left = origin + inBlock * scale;
        ctx.setTransform(scale, 0, 0, scale, left, Math.round(top));
        const line = characters[index], pen = pens[index];
        for (let k = 0; k < line.length; ++k) ctx.fillText(line[k], pen[k], text.ascent);
        top += text.lineHeight * scale;
        right = left + own * scale;
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    v[i] = right;
});
// clang-format on

namespace emberpath::frontend {

using ember::Color;
using ember::Vec2;

namespace {

using Box = CanvasRenderer::Box;

constexpr Color kMissing{1.0f, 0.0f, 1.0f, 1.0f};

// The numbers of one call into the canvas side, which reads them from memory: filled right before
// the call they are for, so never two Pass in one statement.
float numbers[16];

template <typename... Values>
float* Pass(Values... values) {
    static_assert(sizeof...(values) <= std::size(numbers));
    std::size_t at = 0;
    ((numbers[at++] = static_cast<float>(values)), ...);
    return numbers;
}

// Fills and pictures land on whole pixels, those the window covers (Snapped).
void Fill(const Box& at, Color color) {
    if (color.a <= 0.0f) return;
    const Box pixels = Snapped(at);
    ep_fill(Pass(pixels.x, pixels.y, pixels.w, pixels.h, color.r, color.g, color.b, color.a));
}

// The part (sx, sy, sw, sh) of picture `id` onto dest, turned clockwise by `turn` degrees about
// (cx, cy) from dest's corner, mirrored when flipped.
void Picture(int id, int sx, int sy, int sw, int sh, const Box& dest, Color color,
             float turn = 0.0f, float cx = 0.0f, float cy = 0.0f, bool flip = false) {
    const Box pixels = Snapped(dest);
    ep_picture(id, sx, sy, sw, sh, flip ? 1 : 0,
               Pass(pixels.x, pixels.y, pixels.w, pixels.h, color.r, color.g, color.b, color.a,
                    turn, cx, cy));
}

// A picture that could not be loaded, as the window shows it.
void Missing(const Box& at, float alpha) { Fill(at, kMissing.WithAlpha(alpha)); }

}  // namespace

CanvasRenderer::CanvasRenderer(const std::filesystem::path& spritesDir) {
    ep_setup();
    // Every picture the game has, asked for at once: by the time the menu shows, they are there.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(spritesDir, error))
        if (entry.path().extension() == ".png") {
            const std::string name = entry.path().stem().string();
            ep_load_picture(PictureId(name), name.c_str());
        }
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

int CanvasRenderer::PictureId(const std::string& name) {
    const auto found = _pictureIds.find(name);
    if (found != _pictureIds.end()) return found->second;
    const int id = static_cast<int>(_pictureIds.size());
    _pictureIds.emplace(name, id);
    return id;
}

std::optional<CanvasRenderer::Frame> CanvasRenderer::Resolve(const std::string& name, int frame) {
    const int id = PictureId(name);
    const int width = ep_picture_size(id, name.c_str(), 0);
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
    return Frame{id,  frame * frameWidth, frameWidth, ep_picture_size(id, name.c_str(), 1), width,
                 info};
}

int CanvasRenderer::TextLayout(const std::string& text, bool bold, int size, bool wrap, float width,
                               float scale) {
    // Unwrapped text is laid out the same at any width and scale.
    const TextKey key{text, bold, size, wrap, wrap ? width : 0.0f, wrap ? scale : 0.0f};
    auto found = _texts.find(key);
    if (found == _texts.end()) {
        int id = static_cast<int>(_texts.size()) + static_cast<int>(_freeTextIds.size());
        if (!_freeTextIds.empty()) {
            id = _freeTextIds.back();
            _freeTextIds.pop_back();
        }
        ep_text_layout(id, text.c_str(), bold ? 1 : 0, size, wrap ? 1 : 0, Pass(width, scale));
        found = _texts.emplace(key, TextEntry{id, _frame}).first;
    }
    found->second.lastFrame = _frame;
    return found->second.id;
}

// Texts not drawn for a while (damage numbers, counts that have moved on) are let go.
void CanvasRenderer::ForgetOldTexts() {
    constexpr std::uint64_t kKeepFrames = 600;
    if (_frame % kKeepFrames != 0) return;
    for (auto it = _texts.begin(); it != _texts.end();) {
        if (_frame - it->second.lastFrame < kKeepFrames) {
            ++it;
            continue;
        }
        ep_text_forget(it->second.id);
        _freeTextIds.push_back(it->second.id);
        it = _texts.erase(it);
    }
}

bool CanvasRenderer::Draw(const ember::World& world, int width, int height) {
    _box = Letterbox::Fit(width, height);
    ++_frame;
    ForgetOldTexts();
    ep_begin(width, height);
    ep_clip(Pass(_box.x, _box.y, _box.width, _box.height));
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
    return ep_present() != 0;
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
        const int layout = TextLayout(line.text, line.bold, size, false, 0.0f, 1.0f);
        ep_text(layout, 1,
                Pass(at.x, at.y, 0.0f, 0.0f, 1.0f, line.color.r, line.color.g, line.color.b,
                     line.color.a));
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
    Picture(frame->id, frame->x, 0, frame->width, frame->height,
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
        ForEachGraphic(
            step, inherited,
            [&](const ember::Image& image, Color color) {
                DrawImage(image, step.control, dest, color, rotation, frame, unitPixels);
            },
            [&](const ember::RawImage& raw, Color color) {
                if (raw.texture.empty()) {
                    Fill(dest, color);
                } else if (const std::optional<Frame> whole = Resolve(raw.texture, 0);
                           whole && whole->missing) {
                    Missing(dest, color.a);
                } else if (whole) {
                    Picture(whole->id, 0, 0, whole->wholeWidth, whole->height, dest, color);
                }
            },
            [&](const ember::Text& text, Color color) {
                DrawText(text, dest, color, map.sx, inherited.scale);
            });
        if (const auto* field = Enabled(step.field); field && field->focused())
            _caretLabel = field->textComponent.Get();
    });
}

void CanvasRenderer::DrawImage(const ember::Image& image, const ember::Selectable* control,
                               const Box& whole, Color color, float rotation, int frameOverride,
                               float unitPixels) {
    // By pointer: a copy to destroy would put every call below behind the JS glue's exception
    // trampoline, which boxes its float arguments.
    const ember::Sprite* sprite = &image.sprite;
    if (control) {
        const ember::Selectable::Look* look = nullptr;
        if (!ember::IsPressable(*control))
            look = &control->disabledLook;
        else if (_held == control)
            look = &control->pressedLook;
        if (look) {
            color = ember::Multiply(color, look->tint);
            if (!look->sprite.empty()) sprite = &look->sprite;
        }
    }
    if (color.a <= 0.0f || whole.w <= 0.0f || whole.h <= 0.0f) return;
    const float fill = image.fillMethod == ember::FillMethod::None ? 1.0f : image.fillAmount();
    if (fill <= 0.0f) return;
    std::optional<Frame> frame;
    if (!sprite->empty()) {
        frame =
            Resolve(sprite->name, frameOverride >= 0 ? frameOverride : sprite->frame.value_or(0));
        if (!frame) return;
        if (frame->missing) return Missing(whole, color.a);
    }
    const Frame* picture = frame ? &*frame : nullptr;
    if (image.fillMethod == ember::FillMethod::Radial && fill < 1.0f) {
        ep_fan(Pass(whole.x, whole.y, whole.w, whole.h, fill));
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
    const int picture = frame->id;
    if (!info.slice) {
        const int width = std::max(1, static_cast<int>(std::lround(frame->width * cutX)));
        const int height = std::max(1, static_cast<int>(std::lround(frame->height * cutY)));
        Picture(picture, frame->x, frame->height - height, width, height, dest, color, rotation,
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
            Picture(picture, sx[column], sy[row], pw, ph, {dx[column], dy[row], w, h}, color);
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
    const int layout =
        TextLayout(label.text, label.bold, pixelSize, label.wrap, dest.w, animatedScale);
    float* at =
        Pass(dest.x, dest.y, dest.w, dest.h, animatedScale, color.r, color.g, color.b, opacity);
    ep_text(layout, align, at);
    const float right = at[0];  // where the text's last line ends
    // The focused field's caret, blinking twice a second, as in the window.
    if (caret && static_cast<long long>(emscripten_get_now() / 500.0) % 2 == 0) {
        const float height = static_cast<float>(pixelSize) * animatedScale;
        Fill({right + 2.0f, dest.y + (dest.h - height) * 0.5f, std::max(2.0f, height * 0.08f),
              height},
             color.WithAlpha(opacity));
    }
}

}  // namespace emberpath::frontend
