#pragma once
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/draw_list.hpp"
#include "frontend/draw_walk.hpp"
#include "frontend/sdl/letterbox.hpp"
#include "frontend/sdl/sdl_prescale.hpp"
#include "frontend/sdl/sdl_sprites.hpp"
#include "frontend/sdl/sdl_text.hpp"

namespace emberpath::frontend {

// Draws a World's whole rendering model into an SDL_Renderer: the camera's background, the
// sprites and world-space interface in sorting order, then the screen-space canvases, all in
// the reference canvas letterboxed into the output.
class SceneRenderer {
public:
    // Throws FrontendError when a font is missing.
    SceneRenderer(SDL_Renderer* renderer, const std::filesystem::path& spritesDir, ember::Log& log,
                  const FontFiles& fonts = FontFiles::Default());

    // One frame into the renderer's current output; the caller presents it.
    void Draw(const ember::World& world);

    // The control held under the pointer, shown with its pressed look.
    void SetHeld(ember::Selectable* control) { _held = control; }
    const Letterbox& letterbox() const { return _box; }
    TextCache& text() { return _text; }
    const PrescaledPictures& prescaled() const { return _prescaled; }
    SDL_Renderer* sdl() const { return _renderer; }
    // What the last frame drew.
    const DrawList& drawList() const { return _list; }

private:
    // Canvas units of one canvas to output pixels: out = origin + (x * sx, -y * sy).
    struct CanvasMap : CanvasPlacement {
        SDL_FRect ToOutput(const ember::Rect& rect) const {
            return {originX + rect.x * sx, originY - (rect.y + rect.height) * sy, rect.width * sx, rect.height * sy};
        }
    };

    void DrawBackground(const ember::Camera* camera);
    void DrawWorld(const ember::Camera& camera);
    void DrawSprite(const DrawList::Picture& picture, const ember::Camera& camera);
    void DrawLooseImage(const DrawList::Picture& picture, const ember::Camera& camera);
    void DrawCanvasTree(const DrawList::CanvasTree& tree, const CanvasMap& map);
    // control: the one on the image's object, whose look it shows.
    void DrawImage(const ember::Image& image, const ember::Selectable* control, const SDL_FRect& dest,
                   ember::Color color, float rotation, int frame, float unitPixels);
    // tint: what the label's ancestors lay over it, their fading in its alpha.
    void DrawText(const ember::Text& label, const SDL_FRect& dest, ember::Color tint, float canvasScale,
                  float animatedScale);
    PrescaledPictures::Source Prescaled(SDL_Texture* texture, const SDL_Rect& part, const SDL_FRect& dest,
                                        float rotation);
    void Missing(const SDL_FRect& dest, float alpha);
    void FillRect(const SDL_FRect& dest, ember::Color color);


    SDL_Renderer* _renderer;
    SpriteCatalogue _sprites;
    TextCache _text;
    PrescaledPictures _prescaled;
    Letterbox _box;
    DrawList _list;
    // What each step of the canvas being drawn passes down to the steps under it.
    std::vector<Inherited> _passed;
    ember::Ref<ember::Selectable> _held;
    const ember::Text* _caretLabel = nullptr;
    std::vector<TextOverflow> _overflows;
};

// Reads the renderer's whole output into a PNG; nullopt when written, else the reason.
std::optional<std::string> SavePng(SDL_Renderer* renderer, const std::filesystem::path& file);

}  // namespace emberpath::frontend
