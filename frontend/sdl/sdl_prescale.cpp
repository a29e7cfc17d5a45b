/*
 * Keeps scaled copies of picture parts, so that a software renderer can blit them unscaled. A
 * caller asks Lookup before setting tint or blending, since making a copy resets both on the
 * picture, and calls EndFrame once a frame, since the frame counter decides both when a copy is
 * made and when it is freed.
 */
#include "frontend/sdl/sdl_prescale.hpp"

namespace emberpath::frontend {

namespace {

// Bigger copies would cost more memory than their blits save.
constexpr int kLargestSide = 4096;

}  // namespace

PrescaledPictures::PrescaledPictures(SDL_Renderer* renderer) : _renderer(renderer) {
    SDL_RendererInfo info{};
    _enabled = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
               (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

PrescaledPictures::~PrescaledPictures() {
    for (auto& [key, entry] : _entries)
        if (entry.scaled) SDL_DestroyTexture(entry.scaled);
}

PrescaledPictures::Source PrescaledPictures::Lookup(SDL_Texture* texture, const SDL_Rect& rect, int width,
                                                    int height) {
    if (!_enabled || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide ||
        (width == rect.w && height == rect.h))
        return {texture, rect};
    Entry& entry = _entries[Key{texture, rect.x, rect.y, rect.w, rect.h, width, height}];
    // Drawn first in frame 7, a size leaves lastUsed 7 and gets the picture back; in frame 8, 7 +
    // 1 matches and the copy is made. A second draw within frame 7 does not count. A failed copy
    // is tried again on later consecutive frames.
    const bool drawnLastFrame = entry.lastUsed != 0 && entry.lastUsed + 1 == _frame;
    if (!entry.scaled && drawnLastFrame) entry.scaled = Scale(texture, rect, width, height);
    entry.lastUsed = _frame;
    if (!entry.scaled) return {texture, rect};
    return {entry.scaled, SDL_Rect{0, 0, width, height}};
}

SDL_Texture* PrescaledPictures::Scale(SDL_Texture* texture, const SDL_Rect& rect, int width, int height) {
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    SDL_Texture* scaled = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!scaled) return nullptr;
    // A plain copy of the pixels, whatever the picture was last drawn with; the caller sets
    // the tint and blending of the copy as it would have of the picture.
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    if (SDL_SetRenderTarget(_renderer, scaled) != 0 || SDL_RenderCopy(_renderer, texture, &rect, nullptr) != 0) {
        SDL_SetRenderTarget(_renderer, previous);
        SDL_DestroyTexture(scaled);
        return nullptr;
    }
    // The target goes back on success and on failure alike, or the rest of the frame would land in
    // the copy.
    SDL_SetRenderTarget(_renderer, previous);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
    ++_created;
    return scaled;
}

void PrescaledPictures::EndFrame() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        // With 600 frames kept, a copy last drawn in frame 10 survives the end of frame 610 and
        // goes at the end of 611.
        if (it->second.lastUsed + kKeepFrames >= _frame) {
            ++it;
            continue;
        }
        if (it->second.scaled) {
            SDL_DestroyTexture(it->second.scaled);
            ++_destroyed;
        }
        it = _entries.erase(it);
    }
    ++_frame;
}

}  // namespace emberpath::frontend
