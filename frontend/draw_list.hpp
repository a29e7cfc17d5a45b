#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/animator.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"
#include "engine/ui_animation.hpp"
#include "engine/world.hpp"

// What a frame draws and in which order, for any back-end: through the main camera, the sprites,
// the images outside any canvas and the world-space canvases by sorting order, then the screen
// canvases by theirs, each canvas's graphics in tree order. It is worked out from the World's
// drawables only when the World's tree has changed; between two changes a frame only reads what
// play changes without touching the tree (enabling, activation, sprites, sorting orders, render
// modes, tags).

namespace emberpath::frontend {

class DrawList {
public:
    // What a canvas draws on an object, and which kind it is.
    struct Graphic {
        enum class Kind { Image, RawImage, Text };
        Kind kind = Kind::Image;
        const ember::Graphic* component = nullptr;
    };
    // An object on the way from a canvas to the graphics it draws, with what its components do to
    // that drawing. A canvas's steps are in tree order, so a step's parent comes before it.
    struct Step {
        const ember::GameObject* object = nullptr;
        int parent = -1;  // the step of the object above, or -1 for the canvas's own object
        // The first of each on the object, as the drawing reads them.
        const ember::CanvasGroup* group = nullptr;
        const ember::Animator* animator = nullptr;
        const ember::AnimatedRect* moved = nullptr;
        const ember::InputField* field = nullptr;
        // An Image on the object shows this control's look.
        const ember::Selectable* control = nullptr;
        // Every Canvas on the object: a disabled one hides it and all under it.
        std::vector<const ember::Canvas*> canvases;
        // Its Images, RawImages and Texts, in the order they were added.
        std::vector<Graphic> graphics;
        // One past the last step under it: where a walk goes on when it leaves the object out.
        std::size_t end = 0;
    };
    // An outermost canvas and the objects it draws.
    struct CanvasTree {
        const ember::Canvas* canvas = nullptr;
        std::size_t place = 0;  // among the drawables: tree order, for ties of sorting order
        std::vector<Step> steps;
    };
    // An object with a SpriteRenderer, or with an Image outside any canvas: what it shows in the
    // play plane.
    struct Picture {
        const ember::GameObject* object = nullptr;
        // The first of each on the object. The sprite is drawn tinted by the image; the image is
        // drawn on its own while the sprite is not enabled.
        const ember::SpriteRenderer* sprite = nullptr;
        const ember::Image* image = nullptr;
        bool imageInCanvas = false;
        std::size_t spritePlace = 0, imagePlace = 0;
        // The image's size, its control's look, and the sorting order it takes: that of the
        // nearest object above with a SpriteRenderer.
        const ember::RectTransform* rect = nullptr;
        const ember::Selectable* control = nullptr;
        const ember::SpriteRenderer* below = nullptr;
        // The first animator on the object and on each above it, the nearest first.
        std::vector<const ember::Animator*> animators;
    };
    struct Item {
        enum class Kind { Sprite, LooseImage, Canvas };
        Kind kind = Kind::Sprite;
        int order = 0;
        std::size_t place = 0;
        const Picture* picture = nullptr;  // Sprite and LooseImage
        const CanvasTree* tree = nullptr;  // Canvas
    };

    // Whether a step's object is drawn this frame, given that the one above it is: it is active
    // and no Canvas on it is disabled.
    static bool Shown(const Step& step);

    // Brings the list to the World's state for the frame about to be drawn.
    void Update(const ember::World& world);

    // Null when no camera is active: then nothing stands in the play plane.
    const ember::Camera* camera() const { return _camera; }
    // In the play plane, by sorting order, ties in tree order.
    const std::vector<Item>& items() const { return _items; }
    // Over the screen, by sorting order, ties in tree order.
    const std::vector<const CanvasTree*>& screenCanvases() const { return _screen; }

    // The sprites and graphics drawn this frame, in the order drawn (those faded out entirely
    // included: the drawing passes over them).
    std::vector<const ember::Component*> Drawn() const;
    // How many times the list was worked out from the World's drawables.
    std::uint64_t rebuilds() const { return _rebuilds; }

private:
    void Rebuild(const ember::World& world);
    void AppendDrawn(const CanvasTree& tree, std::vector<const ember::Component*>& out) const;

    std::uint32_t _worldId = 0;
    std::uint64_t _treeVersion = 0;
    std::uint64_t _rebuilds = 0;
    std::vector<ember::Camera*> _cameras;
    std::vector<Picture> _pictures;
    std::vector<CanvasTree> _trees;

    const ember::Camera* _camera = nullptr;
    std::vector<Item> _items;
    std::vector<const CanvasTree*> _screen;
};

}  // namespace emberpath::frontend
