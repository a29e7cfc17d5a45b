#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/ui.hpp"
#include "frontend/sdl/frontend_error.hpp"

namespace emberpath::frontend {

struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;
    // DejaVu Sans and DejaVu Sans Bold from Debian's fonts-dejavu-core.
    static FontFiles Default();
};

// A label drawn larger than its rect, found at the last frame.
struct TextOverflow {
    std::string path;  // of the label's object
    int textWidth = 0, textHeight = 0;  // output pixels
    int rectWidth = 0, rectHeight = 0;
};

// Rendered labels, one texture per Text component: made again only when what is rendered
// (text, pixel size, boldness, colour, wrap width, alignment) changes, freed once the label is gone.
class TextCache {
public:
    struct Rendered {
        SDL_Texture* texture = nullptr;  // null for an empty text
        int width = 0;
        int height = 0;
    };

    // Throws FrontendError naming the package when a font file is missing.
    TextCache(SDL_Renderer* renderer, const FontFiles& fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // pixelSize: the font size in output pixels; wrapWidth: 0 for no wrapping.
    const Rendered& Render(const ember::Text& label, int pixelSize, int wrapWidth);
    // A line the front-end draws of its own, not a label's (the ad overlay's); kept while it is
    // drawn every frame.
    const Rendered& RenderLine(const std::string& text, int pixelSize, bool bold, ember::Color color);
    // Ends a frame: frees the textures of labels that no longer exist and of lines not drawn in
    // it, and keeps the overflows.
    void EndFrame(const std::vector<TextOverflow>& overflows);

    std::uint64_t texturesCreated() const { return _created; }
    std::uint64_t texturesDestroyed() const { return _destroyed; }
    std::size_t live() const { return _entries.size(); }
    const std::vector<TextOverflow>& overflows() const { return _overflows; }

private:
    struct Key {
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        std::uint32_t rgb = 0;
        int wrapWidth = 0;
        ember::TextAlignment alignment = ember::TextAlignment::Left;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        ember::Ref<const ember::Text> label;
        Key key;
        Rendered rendered;
    };
    struct Line {
        Key key;
        Rendered rendered;
        bool drawn = true;
    };
    TTF_Font* Font(int pixelSize, bool bold);
    // Renders the key's text into `rendered`, which holds nothing.
    void Make(const Key& key, ember::Color color, Rendered& rendered);
    void Free(Rendered& rendered);

    SDL_Renderer* _renderer;
    FontFiles _fonts;
    std::map<std::pair<int, bool>, TTF_Font*> _open;
    // By the label's slot and generation, which a Ref checks for liveness.
    std::map<std::uint64_t, Entry> _entries;
    std::vector<Line> _lines;
    std::vector<TextOverflow> _overflows;
    std::uint64_t _created = 0;
    std::uint64_t _destroyed = 0;
};

}  // namespace emberpath::frontend
