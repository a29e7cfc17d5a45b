#pragma once
#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "engine/sprite.hpp"
#include "frontend/sprite_manifest.hpp"

namespace emberpath::frontend {

// One frame of a loaded picture, ready to draw.
struct SpriteFrame {
    SDL_Texture* texture = nullptr;
    SDL_Rect source{};
    const SpriteInfo* info = nullptr;
    bool opaque = false;  // no transparent pixel: drawn without blending when not faded
};

// The pictures of assets/sprites: those of the manifest loaded at once, any other on first use,
// all kept for the renderer's life. A name with no picture resolves to nothing after one warning,
// and the renderer draws it magenta.
class SpriteCatalogue {
public:
    // Reads the manifest at once; a missing manifest leaves every picture at the defaults, a
    // broken one is warned about.
    SpriteCatalogue(SDL_Renderer* renderer, std::filesystem::path folder, ember::Log& log);
    ~SpriteCatalogue();
    SpriteCatalogue(const SpriteCatalogue&) = delete;
    SpriteCatalogue& operator=(const SpriteCatalogue&) = delete;

    // frameOverride, when 0 or more, wins over the sprite's own frame; frames past the strip's
    // last one are held at the last.
    std::optional<SpriteFrame> Resolve(const ember::Sprite& sprite, int frameOverride = -1);
    // A whole picture, for RawImage.
    std::optional<SpriteFrame> Whole(std::string_view name);

private:
    struct Loaded {
        SDL_Texture* texture = nullptr;  // null: missing, warned about once
        int width = 0;
        int height = 0;
        bool opaque = false;
        SpriteInfo info;
    };
    Loaded& Load(std::string_view name);
    void ReadManifest();

    SDL_Renderer* _renderer;
    std::filesystem::path _folder;
    ember::Log& _log;
    std::map<std::string, SpriteInfo, std::less<>> _manifest;
    std::map<std::string, Loaded, std::less<>> _loaded;
};

}  // namespace emberpath::frontend
