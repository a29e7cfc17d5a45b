/*
 * Works out what a frame draws and in which order, in two stages. Rebuild walks the World's
 * drawables and caches cameras, pictures and canvas trees, which hold while the World's id and
 * tree version stay the same. Update has to run before a frame is read: it rebuilds if it must,
 * then refills and sorts the play-plane items and the screen canvases from the cached parts. Both
 * lists point into the cached vectors, so their entries are good only until the next rebuild.
 * Drawn flattens them into one sequence as the last Update left them.
 */
#include "frontend/draw_list.hpp"

#include <algorithm>
#include <unordered_map>

namespace emberpath::frontend {

using ember::GameObject;

namespace {

// Accepts null, so a picture that lacks a sprite or an image can be asked like one that has it.
template <class T>
bool Drawable(const T* component) {
    return component && component->isActiveAndEnabled();
}

}  // namespace

void DrawList::Update(const ember::World& world) {
    // The rebuild has to come before the lists are filled: it clears and regrows _pictures and
    // _trees, and the items added below keep pointers into them.
    if (world.id() != _worldId || world.treeVersion() != _treeVersion) Rebuild(world);

    _camera = ember::Camera::Main(_cameras);
    _items.clear();
    _screen.clear();
    // Without a camera nothing stands in the play plane.
    if (_camera) {
        for (const Picture& picture : _pictures) {
            // This decides for the image too: an enabled sprite that is empty adds no item, yet it
            // still keeps the image on its object from being drawn alone.
            const bool spriteOn = Drawable(picture.sprite);
            if (spriteOn && !picture.sprite->sprite.empty())
                _items.push_back({Item::Kind::Sprite, picture.sprite->sortingOrder,
                                  picture.spritePlace, &picture, nullptr});
            // An Image outside any canvas stands in the play plane: a bar over a creature's
            // head. One on a sprite's object tints that sprite instead.
            if (!spriteOn && !picture.imageInCanvas && Drawable(picture.image))
                _items.push_back({Item::Kind::LooseImage,
                                  picture.below ? picture.below->sortingOrder : 0,
                                  picture.imagePlace, &picture, nullptr});
        }
    }
    // The check on the canvas also covers the objects above it, which have no step in its tree. A
    // screen canvas is listed even when there is no camera.
    for (CanvasTree& tree : _trees) {
        if (!tree.canvas->isActiveAndEnabled()) continue;
        if (tree.canvas->renderMode != ember::Canvas::RenderMode::WorldSpace)
            _screen.push_back(&tree);
        else if (_camera)
            _items.push_back(
                {Item::Kind::Canvas, tree.canvas->sortingOrder, tree.place, nullptr, &tree});
    }
    // A place is an index into the drawables and each item comes from a different component, so no
    // two items tie completely and an unstable sort still gives one fixed order. Items with orders
    // 0, 5, 0 at places 7, 2, 3 come out as places 3, 7, 2.
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.place < b.place;
    });
    std::sort(_screen.begin(), _screen.end(), [](const CanvasTree* a, const CanvasTree* b) {
        if (a->canvas->sortingOrder != b->canvas->sortingOrder)
            return a->canvas->sortingOrder < b->canvas->sortingOrder;
        return a->place < b->place;
    });
}

// The object's own flag is enough, because a walk gets here only after the steps above were found
// shown.
bool DrawList::Shown(const Step& step) {
    return step.object->activeSelf() &&
           std::none_of(step.canvases.begin(), step.canvases.end(),
                        [](const ember::Canvas* canvas) { return !canvas->enabled(); });
}

// Goes over the drawables twice, first for cameras, pictures and outermost canvases, then for the
// graphics in those canvases. One pass would not do: an Image added to an object before its Canvas
// stands earlier in the list and would find no tree yet. Disabled components are taken in as well,
// since enabling one later causes no rebuild.
void DrawList::Rebuild(const ember::World& world) {
    _worldId = world.id();
    _treeVersion = world.treeVersion();
    ++_rebuilds;
    _cameras.clear();
    _pictures.clear();
    _trees.clear();

    const std::vector<ember::Component*>& drawables = world.Drawables();
    // What stands in the play plane, and the outermost canvases.
    std::unordered_map<const GameObject*, std::size_t> pictureOf;
    // Lets a sprite and an image on one object share a picture, whichever comes first. The map
    // holds indices because _pictures can move as it grows; for the same reason the returned
    // reference lasts only until the next picture is added.
    const auto pictureFor = [&](const GameObject& object) -> Picture& {
        auto [at, added] = pictureOf.try_emplace(&object, _pictures.size());
        if (added) _pictures.emplace_back().object = &object;
        return _pictures[at->second];
    };
    std::unordered_map<const ember::Canvas*, std::size_t> treeOf;
    for (std::size_t place = 0; place < drawables.size(); ++place) {
        ember::Component* drawn = drawables[place];
        const GameObject& object = drawn->gameObject();
        if (auto* camera = dynamic_cast<ember::Camera*>(drawn)) {
            _cameras.push_back(camera);
        } else if (auto* sprite = dynamic_cast<const ember::SpriteRenderer*>(drawn)) {
            // A further SpriteRenderer on the object must not overwrite the first one and its
            // place.
            if (object.GetComponent<ember::SpriteRenderer>() != sprite) continue;
            Picture& picture = pictureFor(object);
            picture.sprite = sprite;
            picture.spritePlace = place;
        } else if (auto* canvas = dynamic_cast<const ember::Canvas*>(drawn)) {
            // A nested canvas gets no tree of its own; where it lies on the way to a graphic, it
            // is recorded in a step of the outermost canvas's tree.
            if (ember::RootCanvasOf(object) != canvas) continue;
            treeOf.emplace(canvas, _trees.size());
            _trees.push_back({canvas, place, {}});
        } else if (auto* image = dynamic_cast<const ember::Image*>(drawn)) {
            if (object.GetComponent<ember::Image>() != image) continue;
            const bool inCanvas = ember::RootCanvasOf(object) != nullptr;
            // In a canvas it counts only as the tint of a sprite on the same object.
            if (inCanvas && !object.GetComponent<ember::SpriteRenderer>()) continue;
            Picture& picture = pictureFor(object);
            picture.image = image;
            picture.imagePlace = place;
            picture.imageInCanvas = inCanvas;
        }
    }
    for (Picture& picture : _pictures) {
        const GameObject& object = *picture.object;
        picture.rect = object.GetComponent<ember::RectTransform>();
        picture.control = object.GetComponent<ember::Selectable>();
        // Starting at the parent keeps the object's own sprite out. With no sprite above, this
        // stays null and Update uses sorting order 0.
        for (const GameObject* up = object.parent(); up && !picture.below; up = up->parent())
            picture.below = up->GetComponent<ember::SpriteRenderer>();
        for (const GameObject* up = &object; up; up = up->parent())
            if (const auto* animator = up->GetComponent<ember::Animator>())
                picture.animators.push_back(animator);
    }

    // Each canvas's graphics, with the objects on the way to them. The drawables are in tree order,
    // so each object's step is added after the steps above it.
    std::unordered_map<const GameObject*, int> stepOf;
    // Gives the index of the object's step, adding missing ones from the canvas's object
    // downwards: the recursive call comes before the push, so a parent's index is always the
    // lower. One map serves all trees because an object has a single outermost canvas.
    const auto stepFor = [&](auto& self, CanvasTree& tree, const GameObject& object) -> int {
        if (auto found = stepOf.find(&object); found != stepOf.end()) return found->second;
        const bool top = &object == &tree.canvas->gameObject();
        const int parent = top ? -1 : self(self, tree, *object.parent());
        Step step;
        step.object = &object;
        step.parent = parent;
        step.group = object.GetComponent<ember::CanvasGroup>();
        step.animator = object.GetComponent<ember::Animator>();
        step.moved = object.GetComponent<ember::AnimatedRect>();
        step.field = object.GetComponent<ember::InputField>();
        step.control = object.GetComponent<ember::Selectable>();
        for (const auto& component : object.components())
            if (const auto* canvas = dynamic_cast<const ember::Canvas*>(component.get()))
                step.canvases.push_back(canvas);
        const int index = static_cast<int>(tree.steps.size());
        tree.steps.push_back(std::move(step));
        stepOf.emplace(&object, index);
        return index;
    };
    for (ember::Component* drawn : drawables) {
        Graphic graphic;
        if (const auto* image = dynamic_cast<const ember::Image*>(drawn))
            graphic = {Graphic::Kind::Image, image};
        else if (const auto* raw = dynamic_cast<const ember::RawImage*>(drawn))
            graphic = {Graphic::Kind::RawImage, raw};
        else if (const auto* label = dynamic_cast<const ember::Text*>(drawn))
            graphic = {Graphic::Kind::Text, label};
        else
            continue;
        const ember::Canvas* root = ember::RootCanvasOf(drawn->gameObject());
        // An Image outside any canvas already became a picture in the first pass.
        if (!root) continue;
        CanvasTree& tree = _trees[treeOf.at(root)];
        const int step = stepFor(stepFor, tree, drawn->gameObject());
        tree.steps[static_cast<std::size_t>(step)].graphics.push_back(graphic);
    }
    // Going backwards, each end is final before it is passed to the parent. For a canvas 0 with
    // children 1 and 3, and 2 under 1, the ends start as 1, 2, 3, 4 and become 4, 3, 3, 4; a walk
    // that finds step 1 hidden goes on at 3.
    for (CanvasTree& tree : _trees) {
        for (std::size_t index = 0; index < tree.steps.size(); ++index)
            tree.steps[index].end = index + 1;
        // Each step comes after the one above it.
        for (std::size_t index = tree.steps.size(); index-- > 0;) {
            const Step& step = tree.steps[index];
            if (step.parent < 0) continue;
            std::size_t& above = tree.steps[static_cast<std::size_t>(step.parent)].end;
            above = std::max(above, step.end);
        }
    }
}

std::vector<const ember::Component*> DrawList::Drawn() const {
    std::vector<const ember::Component*> drawn;
    for (const Item& item : _items) {
        switch (item.kind) {
            case Item::Kind::Sprite:
                // An image that tints this sprite is not listed separately.
                drawn.push_back(item.picture->sprite);
                break;
            case Item::Kind::LooseImage:
                drawn.push_back(item.picture->image);
                break;
            case Item::Kind::Canvas:
                AppendDrawn(*item.tree, drawn);
                break;
        }
    }
    for (const CanvasTree* tree : _screen) AppendDrawn(*tree, drawn);
    return drawn;
}

void DrawList::AppendDrawn(const CanvasTree& tree,
                           std::vector<const ember::Component*>& out) const {
    for (std::size_t index = 0; index < tree.steps.size();) {
        const Step& step = tree.steps[index];
        if (!Shown(step)) {
            index = step.end;
            continue;
        }
        // Only the component's own flag is left to ask, since its object and those above it have
        // passed.
        for (const Graphic& graphic : step.graphics)
            if (graphic.component->enabled()) out.push_back(graphic.component);
        ++index;
    }
}

}  // namespace emberpath::frontend
