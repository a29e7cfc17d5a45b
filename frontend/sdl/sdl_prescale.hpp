#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <tuple>

namespace emberpath::frontend {

// For the software renderer, whose scaled blits cost several times a plain one: a part of a
// picture drawn at the same size on two frames running is scaled once into a texture of that
// size, and drawn from there while it keeps being drawn so. A size seen on one frame only (a
// pulse) is drawn scaled as before, so animation makes no textures; so is a bar that is not full
// (the caller's choice).
class PrescaledPictures {
public:
    struct Source {
        SDL_Texture* texture;
        SDL_Rect rect;
    };

    // Does nothing (hands every picture back as it is) unless the renderer is the software one.
    explicit PrescaledPictures(SDL_Renderer* renderer);
    ~PrescaledPictures();
    PrescaledPictures(const PrescaledPictures&) = delete;
    PrescaledPictures& operator=(const PrescaledPictures&) = delete;

    // A copy not drawn for this many frames is freed. Long enough to keep the frames of a swing
    // that comes round every few seconds (a hero's or a boss's attack), which a shorter time made
    // again at every swing.
    static constexpr std::uint64_t kKeepFrames = 600;

    // What to draw `rect` of `texture` from at width x height output pixels.
    Source Lookup(SDL_Texture* texture, const SDL_Rect& rect, int width, int height);
    // Frees what was not drawn for a while.
    void EndFrame();

    // Copies made and kept now.
    std::size_t live() const {
        std::size_t count = 0;
        for (const auto& [key, entry] : _entries) count += entry.scaled != nullptr;
        return count;
    }
    std::uint64_t texturesCreated() const { return _created; }
    std::uint64_t texturesDestroyed() const { return _destroyed; }

private:
    using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int>;
    struct Entry {
        SDL_Texture* scaled = nullptr;
        std::uint64_t lastUsed = 0;  // 0: never drawn
    };
    SDL_Texture* Scale(SDL_Texture* texture, const SDL_Rect& rect, int width, int height);

    SDL_Renderer* _renderer;
    bool _enabled = false;
    std::map<Key, Entry> _entries;
    std::uint64_t _frame = 1;
    std::uint64_t _created = 0;
    std::uint64_t _destroyed = 0;
};

}  // namespace emberpath::frontend
