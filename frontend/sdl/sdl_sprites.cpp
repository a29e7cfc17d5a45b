/*
 * Loads PNG pictures from a folder into SDL textures and cuts strips into frames. The manifest is
 * read first, and Load copies each picture's settings from it into a cache keyed by name. Resolve
 * and Whole both go through Load and hand out the texture with a pointer into that cache, so their
 * results hold only while the catalogue lives.
 */
#include "frontend/sdl/sdl_sprites.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace emberpath::frontend {

namespace {

// Every pixel fully covers what is under it (an RGBA32 surface).
bool Opaque(const SDL_Surface& surface) {
    // Rows are stepped by pitch, not by w * 4, because a surface may pad them. RGBA32 keeps the
    // bytes in R, G, B, A order on any machine, so byte 3 is the alpha.
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
        for (int x = 0; x < surface.w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

}  // namespace

SpriteCatalogue::SpriteCatalogue(SDL_Renderer* renderer, std::filesystem::path folder, ember::Log& log)
    : _renderer(renderer), _folder(std::move(folder)), _log(log) {
    // Must run before the loads below: Load copies a picture's info out of _manifest once, when it
    // first makes the entry.
    ReadManifest();
    // Every picture of the manifest is made now, so that a boss's first entrance reads no file
    // mid-fight and the memory holds still from the first frame on.
    for (const auto& [name, info] : _manifest) Load(name);
}

SpriteCatalogue::~SpriteCatalogue() {
    for (auto& [name, loaded] : _loaded)
        if (loaded.texture) SDL_DestroyTexture(loaded.texture);
}

void SpriteCatalogue::ReadManifest() {
    const std::filesystem::path path = _folder / "manifest.json";
    std::ifstream in(path);
    if (!in) return;
    try {
        const nlohmann::json manifest = nlohmann::json::parse(in);
        for (const auto& [name, entry] : manifest.items())
            if (entry.is_object()) _manifest[name] = ParseSpriteInfo(entry);
    } catch (const nlohmann::json::exception& error) {
        _log.Warning("sprites: " + path.string() + " is broken (" + error.what() +
                     "); every picture is drawn with the default frames, ppu and pivot");
    }
}

SpriteCatalogue::Loaded& SpriteCatalogue::Load(std::string_view name) {
    if (auto found = _loaded.find(name); found != _loaded.end()) return found->second;
    // The entry is made before the file is opened, so a failure is remembered as a null texture
    // and is neither retried nor warned about again. Map nodes do not move, so the returned
    // reference survives later loads.
    Loaded& loaded = _loaded[std::string(name)];
    if (auto info = _manifest.find(name); info != _manifest.end()) loaded.info = info->second;
    const std::filesystem::path path = _folder / (std::string(name) + ".png");
    SDL_Surface* file = IMG_Load(path.string().c_str());
    // Opaque needs four bytes a pixel, whatever the file's own format. SDL_FreeSurface accepts the
    // null of a failed load.
    SDL_Surface* surface = file ? SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(file);
    if (!surface) {
        _log.Warning("sprites: no picture '" + std::string(name) + "' (" + path.string() + "); drawn magenta");
        return loaded;
    }
    loaded.texture = SDL_CreateTextureFromSurface(_renderer, surface);
    loaded.opaque = Opaque(*surface);
    loaded.width = surface->w;
    loaded.height = surface->h;
    SDL_FreeSurface(surface);
    if (!loaded.texture) {
        _log.Warning("sprites: cannot make a texture of '" + std::string(name) + "': " + SDL_GetError());
        return loaded;
    }
    // Pixel art stays crisp at any scale.
    SDL_SetTextureScaleMode(loaded.texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(loaded.texture, SDL_BLENDMODE_BLEND);
    return loaded;
}

std::optional<SpriteFrame> SpriteCatalogue::Resolve(const ember::Sprite& sprite, int frameOverride) {
    if (sprite.empty()) return std::nullopt;
    Loaded& loaded = Load(sprite.name);
    if (!loaded.texture) return std::nullopt;
    const int frames = loaded.info.frames;
    // A strip 96 pixels wide with 4 frames has frames of 24; asking for frame 7 is held at 3, so
    // the source starts at x = 72.
    const int frameWidth = std::max(1, loaded.width / frames);
    int frame = frameOverride >= 0 ? frameOverride : sprite.frame.value_or(0);
    frame = std::clamp(frame, 0, frames - 1);
    return SpriteFrame{loaded.texture, SDL_Rect{frame * frameWidth, 0, frameWidth, loaded.height}, &loaded.info,
                       loaded.opaque};
}

std::optional<SpriteFrame> SpriteCatalogue::Whole(std::string_view name) {
    if (name.empty()) return std::nullopt;
    Loaded& loaded = Load(name);
    if (!loaded.texture) return std::nullopt;
    return SpriteFrame{loaded.texture, SDL_Rect{0, 0, loaded.width, loaded.height}, &loaded.info, loaded.opaque};
}

}  // namespace emberpath::frontend
