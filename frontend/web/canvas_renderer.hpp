#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/animator.hpp"
#include "engine/local_ads.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/draw_list.hpp"
#include "frontend/draw_walk.hpp"
#include "frontend/sdl/letterbox.hpp"
#include "frontend/sprite_manifest.hpp"

// Draws the shared draw list onto the page's 2D canvas, in the order and at the places the window
// draws it: the camera's background, the sprites and world-space interface, then the screen
// canvases, letterboxed. The pictures are the site's own PNGs, which the page loads, all at once
// as it starts; a frame that needs one still loading is not shown, and one that could not be
// loaded is drawn magenta, as in the window.

namespace emberpath::frontend {

class CanvasRenderer {
public:
    // Reads the sprites' manifest; a missing or broken one leaves every picture at the defaults.
    explicit CanvasRenderer(const std::filesystem::path& spritesDir);

    // One frame onto the canvas, whose backing store is `width` by `height` pixels: whether it
    // was shown (a frame that needed a picture or face still loading is not).
    bool Draw(const ember::World& world, int width, int height);

    void SetHeld(ember::Selectable* control) { _held = control; }

    struct Box {
        float x = 0, y = 0, w = 0, h = 0;  // output pixels, y down
    };

private:
    struct CanvasMap : CanvasPlacement {
        Box ToOutput(const ember::Rect& rect) const {
            return {originX + rect.x * sx, originY - (rect.y + rect.height) * sy, rect.width * sx,
                    rect.height * sy};
        }
    };
    // A frame of a picture the page has loaded, or a picture that could not be loaded (missing).
    struct Frame {
        int id = 0;  // the page's number for the picture
        int x = 0, width = 0, height = 0;
        int wholeWidth = 0;  // of the whole strip
        const SpriteInfo* info = nullptr;
        bool missing = false;
    };

    // A text as the page has laid it out, by what its layout depends on.
    struct TextKey {
        std::string text;
        bool bold = false;
        int size = 0;
        bool wrap = false;
        float width = 0.0f, scale = 0.0f;
        bool operator<(const TextKey& other) const {
            return std::tie(text, bold, size, wrap, width, scale) <
                   std::tie(other.text, other.bold, other.size, other.wrap, other.width,
                            other.scale);
        }
    };
    struct TextEntry {
        int id = 0;
        std::uint64_t lastFrame = 0;
    };

    int PictureId(const std::string& name);
    // Nullopt while the picture loads.
    std::optional<Frame> Resolve(const std::string& name, int frame);
    // The page's number for the text laid out so, laid out now if it has not been.
    int TextLayout(const std::string& text, bool bold, int size, bool wrap, float width,
                   float scale);
    void ForgetOldTexts();
    void DrawWorld(const ember::Camera& camera);
    void DrawSprite(const DrawList::Picture& picture, const ember::Camera& camera);
    void DrawLooseImage(const DrawList::Picture& picture, const ember::Camera& camera);
    void DrawCanvasTree(const DrawList::CanvasTree& tree, const CanvasMap& map);
    void DrawImage(const ember::Image& image, const ember::Selectable* control, const Box& whole,
                   ember::Color color, float rotation, int frame, float unitPixels);
    // The picture's frame, cut to the fractions from its left and bottom, into dest: nine slices
    // when it has them; a fill of the colour when there is no picture.
    void DrawPart(const Frame* frame, const Box& dest, ember::Color color, float cutX, float cutY,
                  float rotation, float unitPixels);
    void DrawAdOverlay(const ember::LocalAdProvider::Overlay& overlay);
    void DrawText(const ember::Text& label, const Box& dest, ember::Color tint, float canvasScale,
                  float animatedScale);

    std::map<std::string, SpriteInfo, std::less<>> _manifest;
    std::map<std::string, int, std::less<>> _pictureIds;
    std::map<TextKey, TextEntry> _texts;
    std::vector<int> _freeTextIds;
    std::uint64_t _frame = 0;
    SpriteInfo _default;
    Letterbox _box;
    DrawList _list;
    std::vector<Inherited> _passed;
    ember::Ref<ember::Selectable> _held;
    // The focused field's label, drawn with the caret after it.
    const ember::Text* _caretLabel = nullptr;
};

}  // namespace emberpath::frontend
