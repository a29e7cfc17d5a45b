/*
 * Renders strings to textures with SDL_ttf and reuses them from frame to frame until something
 * that shapes the picture changes. Labels are cached per component and then compared by key, while
 * loose lines are looked up by key alone; both get their texture from Make. A frame is drawn
 * through Render and RenderLine and closed with EndFrame, which drops what is no longer wanted.
 * Fonts stay open per size and weight until the cache is destroyed. The textures belong to the
 * renderer passed in, so the cache must go before it.
 */
#include "frontend/sdl/sdl_text.hpp"

#include <algorithm>
#include <cmath>

namespace emberpath::frontend {

namespace {

// Rounds to the nearest step, so 0.5 becomes 127.5 and then 128. Channels outside 0 to 1 are
// clamped first, since the cast would wrap them.
std::uint8_t Byte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Leaves alpha out, so that a fade does not change the cache key; (1, 0.5, 0) gives 0xFF8000.
std::uint32_t Rgb(ember::Color color) {
    return (std::uint32_t{Byte(color.r)} << 16) | (std::uint32_t{Byte(color.g)} << 8) | Byte(color.b);
}

std::uint64_t KeyOf(const ember::Text& label) {
    return (static_cast<std::uint64_t>(label.refSlot()) << 32) | label.refGeneration();
}

int WrapAlign(ember::TextAlignment alignment) {
    switch (alignment) {
        case ember::TextAlignment::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case ember::TextAlignment::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case ember::TextAlignment::Left: break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

FontFiles FontFiles::Default() {
    const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
    return {dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf"};
}

TextCache::TextCache(SDL_Renderer* renderer, const FontFiles& fonts) : _renderer(renderer), _fonts(fonts) {
    for (const auto& file : {fonts.regular, fonts.bold})
        if (!std::filesystem::is_regular_file(file))
            throw FrontendError("font " + file.string() +
                                " is missing: install the Debian package fonts-dejavu-core "
                                "(sudo apt-get install fonts-dejavu-core)");
    if (!TTF_WasInit() && TTF_Init() != 0) throw FrontendError(std::string("SDL_ttf: ") + TTF_GetError());
}

TextCache::~TextCache() {
    for (auto& [key, entry] : _entries) Free(entry.rendered);
    for (Line& line : _lines) Free(line.rendered);
    for (auto& [size, font] : _open) TTF_CloseFont(font);
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto found = _open.find(key); found != _open.end()) return found->second;
    const std::filesystem::path& file = bold ? _fonts.bold : _fonts.regular;
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!font) throw FrontendError("cannot open the font " + file.string() + ": " + TTF_GetError());
    _open[key] = font;
    return font;
}

void TextCache::Free(Rendered& rendered) {
    if (!rendered.texture) return;
    SDL_DestroyTexture(rendered.texture);
    rendered = {};
    ++_destroyed;
}

const TextCache::Rendered& TextCache::Render(const ember::Text& label, int pixelSize, int wrapWidth) {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    Key key{label.text, pixelSize, label.bold, Rgb(label.color), std::max(0, wrapWidth), label.alignment};
    Entry& entry = _entries[KeyOf(label)];
    if (entry.label == &label && entry.key == key) return entry.rendered;
    // The old texture goes before Make runs, since Make overwrites the pointer without freeing
    // what it held.
    Free(entry.rendered);
    entry.label = ember::Ref<const ember::Text>(label);
    entry.key = key;
    Make(key, label.color, entry.rendered);
    return entry.rendered;
}

// The reference points into a vector, so use it before the next RenderLine, which may move the
// elements, and before EndFrame.
const TextCache::Rendered& TextCache::RenderLine(const std::string& text, int pixelSize, bool bold,
                                                 ember::Color color) {
    const Key key{text, std::clamp(pixelSize, 1, 1000), bold, Rgb(color), 0, ember::TextAlignment::Left};
    for (Line& line : _lines)
        if (line.key == key) {
            line.drawn = true;
            return line.rendered;
        }
    Line& line = _lines.emplace_back();
    line.key = key;
    Make(key, color, line.rendered);
    return line.rendered;
}

void TextCache::Make(const Key& key, ember::Color color, Rendered& rendered) {
    if (key.text.empty()) return;
    TTF_Font* font = Font(key.pixelSize, key.bold);
    // The alignment is stored in the font, which texts of the same size and weight share, so it is
    // set again before each rendering.
    TTF_SetFontWrappedAlign(font, WrapAlign(key.alignment));
    // Alpha is applied at draw time, so a fading label keeps its texture.
    const SDL_Color sdlColor{Byte(color.r), Byte(color.g), Byte(color.b), 255};
    // Wrapped rendering also breaks at newlines; a wrap length of 0 breaks at newlines only.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), sdlColor, static_cast<Uint32>(key.wrapWidth));
    // A failure leaves the texture null, and Render does not try again until the label's key
    // changes.
    if (!surface) return;
    rendered.texture = SDL_CreateTextureFromSurface(_renderer, surface);
    rendered.width = surface->w;
    rendered.height = surface->h;
    SDL_FreeSurface(surface);
    if (rendered.texture) {
        SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
        ++_created;
    }
}

void TextCache::EndFrame(const std::vector<TextOverflow>& overflows) {
    _overflows = overflows;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.label) {
            ++it;
            continue;
        }
        Free(it->second.rendered);
        it = _entries.erase(it);
    }
    // A kept line loses its mark and has to be asked for again in the next frame: one drawn only
    // in frame 1 survives that EndFrame and is freed by the second.
    std::erase_if(_lines, [this](Line& line) {
        if (line.drawn) {
            line.drawn = false;
            return false;
        }
        Free(line.rendered);
        return true;
    });
}

}  // namespace emberpath::frontend
