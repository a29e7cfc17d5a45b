/*
 * Lays out canvas objects, finds the control under a point, presses it, and describes the UI
 * components to the inspector. A player's tap enters at DispatchTap, which goes from the point to
 * the topmost target, then to the control on or above it, and presses that only if it is eligible.
 * TapControl and TypeInto start from an object instead: WhyNotTappable runs the same hit test at
 * the control's centre and gives a reason when a tap there would miss. Presses from these three
 * end in UiInput::Tap, which takes the focus from other fields first. Layout and draw order are
 * worked out anew for each query, so nothing here has to be refreshed when the tree changes.
 */
#include "engine/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input.hpp"
#include "engine/input_gate.hpp"
#include "engine/world.hpp"

namespace ember {

namespace {

nlohmann::json Json(Vec2 v) { return {{"x", v.x}, {"y", v.y}}; }

// NaN needs its own test: both comparisons in std::clamp are false for it, so it would come back
// unchanged and be stored.
float Clamp01(float value) {
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

// The cast also matches derived classes, so asking for Selectable finds a Button or a Toggle. With
// enabledOnly a disabled match is passed over and the search goes on to the next component. The
// object keeps ownership of what is returned.
template <class T>
T* FirstComponent(const GameObject& object, bool enabledOnly) {
    for (const auto& component : object.components())
        if (auto* match = dynamic_cast<T*>(component.get()))
            if (!enabledOnly || match->isActiveAndEnabled()) return match;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Layout. One step, from a parent's layout to a child's, serves both the upward WorldRect of a
// single object and the downward walk of a tap, so that the two always agree.

// An object's rect in its parent's unscaled space, and the map from that space to the canvas
// (per axis: canvas = p * scale + offset) once the object's own scale is applied.
struct Layout {
    Rect local;
    Vec2 scale{1.0f, 1.0f};
    Vec2 offset;

    // Example of the flip: local x 10 and width 20, with scale -1 and offset 100, give x0 = 90 and
    // w = -20, which becomes x0 = 70 and w = 20. Without it Contains would miss every point of a
    // mirrored control.
    Rect World() const {
        float x0 = local.x * scale.x + offset.x;
        float y0 = local.y * scale.y + offset.y;
        float w = local.width * scale.x;
        float h = local.height * scale.y;
        // A mirroring scale flips the rect; a negative size stays negative (contains nothing).
        if (scale.x < 0.0f) {
            x0 += w;
            w = -w;
        }
        if (scale.y < 0.0f) {
            y0 += h;
            h = -h;
        }
        return {x0, y0, w, h};
    }
};

// The map starts as the identity, so the canvas's own rect is already in canvas units. The
// localScale of the canvas object is not applied.
Layout CanvasLayout(const Canvas& canvas) {
    Layout layout;
    layout.local = canvas.rect();
    return layout;
}

// Anchors are fractions of the parent's rect, and sizeDelta is added to the span between them.
// With a parent 100 wide at x 0, anchors 0 and 1, sizeDelta -20, pivot 0.5 and no
// anchoredPosition, the width is 80, the pivot point 50 and the left edge 10.
Layout ChildLayout(const Layout& parent, const GameObject& child) {
    Layout out;
    Vec2 pivotPoint;
    if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
        const Rect& p = parent.local;
        const float minX = p.x + rt->anchorMin.x * p.width;
        const float maxX = p.x + rt->anchorMax.x * p.width;
        const float minY = p.y + rt->anchorMin.y * p.height;
        const float maxY = p.y + rt->anchorMax.y * p.height;
        const float width = (maxX - minX) + rt->sizeDelta.x;
        const float height = (maxY - minY) + rt->sizeDelta.y;
        pivotPoint = {minX + (maxX - minX) * rt->pivot.x + rt->anchoredPosition.x,
                      minY + (maxY - minY) * rt->pivot.y + rt->anchoredPosition.y};
        out.local = {pivotPoint.x - rt->pivot.x * width, pivotPoint.y - rt->pivot.y * height, width,
                     height};
    } else {
        // Without a RectTransform the child fills its parent's rect and scales about the centre,
        // so a plain grouping object does not disturb the layout of what is below it.
        out.local = parent.local;
        pivotPoint = out.local.center();
    }
    // The child's scale about its pivot, then the parent's map.
    const Vec2 s = child.transform.localScale;
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // Scaling p about the pivot gives p * s + pivot * (1 - s), and the parent's map is applied to
    // that. With parent scale 2 and offset 5, pivot 10 and s 0.5, the scale is 1 and the offset
    // 15: the pivot lands on 25, just where the parent alone would put it.
    out.offset = {parent.scale.x * pivotPoint.x * (1.0f - s.x) + parent.offset.x,
                  parent.scale.y * pivotPoint.y * (1.0f - s.y) + parent.offset.y};
    return out;
}

Layout LayoutOf(const GameObject& object) {
    std::vector<const GameObject*> chain;  // the object first, its root last
    for (const GameObject* up = &object; up; up = up->parent()) chain.push_back(up);
    // Stays at the chain's size when no Canvas is found, so the last loop then runs from the root
    // itself, beginning with the empty layout.
    std::size_t start = chain.size();
    Layout layout;  // no Canvas above: an empty rect at the origin
    // Searches from the root down, so the outermost Canvas wins. A Canvas nested below it is laid
    // out like any other child, by its RectTransform if it has one.
    for (std::size_t i = chain.size(); i-- > 0;)
        if (const Canvas* canvas = chain[i]->GetComponent<Canvas>()) {
            layout = CanvasLayout(*canvas);
            start = i;
            break;
        }
    // Starts one below the canvas. When the object is itself the outermost canvas, start is 0 and
    // the canvas layout is returned as it is.
    for (std::size_t i = start; i-- > 0;) layout = ChildLayout(layout, *chain[i]);
    return layout;
}

// ---------------------------------------------------------------------------------------------
// Hit testing

// A group on the object or above it that makes its subtree transparent to taps.
const CanvasGroup* PassThroughGroupOn(const GameObject& object) {
    // Looks at this one object only; callers cover the ancestors by their own walk. Alpha 0 lets
    // taps through even when blocksRaycasts is set.
    for (const auto& component : object.components())
        if (auto* group = dynamic_cast<const CanvasGroup*>(component.get()))
            if (group->isActiveAndEnabled() && (group->alpha() <= 0.0f || !group->blocksRaycasts))
                return group;
    return nullptr;
}

bool HasDisabledCanvas(const GameObject& object) {
    for (const auto& component : object.components())
        if (auto* canvas = dynamic_cast<const Canvas*>(component.get()))
            if (!canvas->enabled()) return true;
    return false;
}

// An enabled control counts even when it is not interactable, so a locked button still absorbs the
// tap instead of letting it reach what lies behind.
bool IsRaycastTarget(const GameObject& object) {
    if (FirstComponent<Selectable>(object, true)) return true;
    for (const auto& component : object.components())
        if (auto* graphic = dynamic_cast<const Graphic*>(component.get()))
            if (graphic->raycastTarget && graphic->isActiveAndEnabled()) return true;
    return false;
}

struct RootCanvas {
    Canvas* canvas;
    std::size_t treeIndex;
};

// Active, enabled outermost canvases, the one drawn on top first.
std::vector<RootCanvas> RootCanvasesTopFirst(const World& world) {
    std::vector<RootCanvas> roots;
    const std::vector<GameObject*> order = world.TreeOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        Canvas* canvas = order[i]->GetComponent<Canvas>();
        if (!canvas || !canvas->isActiveAndEnabled() || HasDisabledCanvas(*order[i])) continue;
        if (canvas->renderMode == Canvas::RenderMode::WorldSpace) continue;
        // Nested canvases are left out because FindTopmost reaches them while walking their root.
        // Their own sortingOrder therefore has no say in which target is hit.
        if (RootCanvasOf(*order[i]) != canvas) continue;
        roots.push_back({canvas, i});
    }
    // The tree index settles equal orders, which std::sort alone would leave in no fixed sequence.
    // Canvases with order 0 at index 0, and order 5 at indexes 3 and 7, come out as 7, 3, 0.
    std::sort(roots.begin(), roots.end(), [](const RootCanvas& a, const RootCanvas& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder > b.canvas->sortingOrder;
        return a.treeIndex > b.treeIndex;  // drawn later, on top
    });
    return roots;
}

// Tree order is draw order, so the last target containing the point is the topmost.
void FindTopmost(GameObject& object, const Layout& layout, Vec2 point, GameObject*& topmost) {
    // Returning here leaves out the whole subtree, not just this object.
    if (HasDisabledCanvas(object) || PassThroughGroupOn(object)) return;
    if (IsRaycastTarget(object) && layout.World().Contains(point)) topmost = &object;
    // Children are walked even when the point is outside this object's rect, since a child may
    // stick out of its parent. The caller must pass topmost as null, for it is only ever
    // overwritten by a hit.
    for (GameObject* child : object.children())
        if (child->activeSelf()) FindTopmost(*child, ChildLayout(layout, *child), point, topmost);
}

struct Hit {
    GameObject* target = nullptr;  // the topmost raycast target under the point
    GameObject* canvasObject = nullptr;
};

// The first canvas with a target under the point ends the search. A canvas with none there lets
// the point through to the one drawn beneath it.
Hit HitTest(const World& world, Vec2 point) {
    for (const RootCanvas& root : RootCanvasesTopFirst(world)) {
        GameObject& canvasObject = root.canvas->gameObject();
        GameObject* topmost = nullptr;
        FindTopmost(canvasObject, CanvasLayout(*root.canvas), point, topmost);
        if (topmost) return {topmost, &canvasObject};
    }
    return {};
}

// The control a tap on the target presses: the target's own, or its nearest ancestor's within
// the canvas. Null when the tap lands on a plain graphic, which absorbs it.
Selectable* HandlerOf(const Hit& hit) {
    for (GameObject* up = hit.target; up; up = up->parent()) {
        // A disabled control is passed over in favour of one further up, but one that is merely
        // not interactable is returned and stops the climb. Whether it may be pressed is for the
        // caller to check.
        if (Selectable* control = FirstComponent<Selectable>(*up, true)) return control;
        // Tested after the lookup, so a control on the canvas object itself still counts.
        if (up == hit.canvasObject) break;
    }
    return nullptr;
}

// Climbs from the object to the root of the hierarchy, past any canvas. One locking group is
// enough: an interactable group further in does not lift the lock.
const CanvasGroup* LockingGroupAbove(const GameObject& object) {
    for (const GameObject* up = &object; up; up = up->parent())
        for (const auto& component : up->components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(component.get()))
                if (group->isActiveAndEnabled() && !group->interactable) return group;
    return nullptr;
}

// Covers state only. Whether the control is on screen or covered by something else is left to the
// hit test.
bool Eligible(const Selectable& control) {
    return control.isActiveAndEnabled() && control.interactable &&
           !LockingGroupAbove(control.gameObject());
}

std::string Label(const Component& component) {
    return std::string(component.TypeName()) + " on " + component.gameObject().Path();
}

std::string Format(Vec2 p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%g, %g)", static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return buffer;
}

}  // namespace

// Presses a control the way a player's tap does; the caller has checked that it may.
struct UiInput {
    // A null control stands for a tap that pressed nothing, and it still takes the focus from
    // every field. Focus is cleared before Press, so whatever the press does to it is left
    // standing.
    static void Tap(World& world, Selectable* pressed) {
        for (GameObject* object : world.TreeOrder())
            for (const auto& component : object->components())
                if (auto* field = dynamic_cast<InputField*>(component.get()))
                    if (field != pressed) field->_focused = false;
        if (pressed) pressed->Press();
    }
};

// ---------------------------------------------------------------------------------------------

Rect WorldRectOf(const GameObject& object) { return LayoutOf(object).World(); }

// Each Canvas found on the way up replaces the one before, so the highest is returned, or the
// object's own if there is none above it. Null means the object is under no Canvas.
Canvas* RootCanvasOf(const GameObject& object) {
    Canvas* outermost = nullptr;
    for (const GameObject* up = &object; up; up = up->parent())
        if (Canvas* canvas = up->GetComponent<Canvas>()) outermost = canvas;
    return outermost;
}

// Measured from the pivot and before any scale: a width of 100 with pivot 0.25 runs from -25 to
// 75.
Rect RectTransform::rect() const {
    const Rect local = LayoutOf(gameObject()).local;
    return {-pivot.x * local.width, -pivot.y * local.height, local.width, local.height};
}

Rect RectTransform::WorldRect() const { return WorldRectOf(gameObject()); }

void Image::SetFillAmount(float amount) { _fillAmount = Clamp01(amount); }

void CanvasGroup::SetAlpha(float alpha) { _alpha = Clamp01(alpha); }

// The new state is stored and shown before the listeners run, so one that sets the same value
// again returns at once instead of notifying forever.
void Toggle::SetIsOn(bool on) {
    if (_isOn == on) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

// Refreshes the mark even when the value is the same, so this can also bring the graphic back in
// line with the state.
void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowValue();
}

void Toggle::ShowValue() {
    if (Graphic* mark = graphic.Get()) mark->SetEnabled(_isOn);
}

void InputField::SetText(std::string text) {
    if (_text == text) return;
    // Moves from text, so the listeners must be given _text on the next line.
    SetTextWithoutNotify(std::move(text));
    onValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(std::string text) {
    _text = std::move(text);
    ShowText();
}

void InputField::ShowText() {
    if (Text* label = textComponent.Get()) label->text = _text;
    // The hint shows exactly while the field is empty.
    if (Graphic* hint = placeholder.Get()) hint->SetEnabled(_text.empty());
}

// ---------------------------------------------------------------------------------------------
// Inspector

void Canvas::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("referenceWidth", referenceWidth);
    inspector.Field("referenceHeight", referenceHeight);
    inspector.Field("sortingOrder", sortingOrder);
    inspector.Field("renderMode", renderMode == RenderMode::WorldSpace ? "WorldSpace" : "ScreenSpace");
}

void RectTransform::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("anchorMin", Json(anchorMin));
    inspector.Field("anchorMax", Json(anchorMax));
    inspector.Field("pivot", Json(pivot));
    inspector.Field("anchoredPosition", Json(anchoredPosition));
    inspector.Field("sizeDelta", Json(sizeDelta));
}

void Text::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("text", text);
    inspector.Field("fontSize", fontSize);
    inspector.Field("color", color);
    // Indexed by the enum's value, so the names must keep the enum's order, and a new alignment
    // needs its name here too.
    static constexpr const char* kAlignments[] = {"Left", "Center", "Right"};
    inspector.Field("alignment", kAlignments[static_cast<int>(alignment)]);
    inspector.Field("bold", bold);
    inspector.Field("wrap", wrap);
    inspector.Field("raycastTarget", raycastTarget);
}

void Image::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("sprite", sprite);
    inspector.Field("color", color);
    inspector.Field("fillAmount", _fillAmount);
    // Must follow the order of the fill method enum, as the alignment names do theirs.
    static constexpr const char* kMethods[] = {"None", "Horizontal", "Vertical", "Radial"};
    inspector.Field("fillMethod", kMethods[static_cast<int>(fillMethod)]);
    inspector.Field("raycastTarget", raycastTarget);
}

void RawImage::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("texture", texture);
    inspector.Field("color", color);
    inspector.Field("raycastTarget", raycastTarget);
}

void CanvasGroup::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("alpha", _alpha);
    inspector.Field("interactable", interactable);
    inspector.Field("blocksRaycasts", blocksRaycasts);
}

void Button::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("interactable", interactable);
    // Goes straight to Click without the hit test that TapControl makes. The lambda holds a bare
    // this, so it must not be run once the button is gone.
    inspector.Operation("Click", [this] { Click(); });
}

void Toggle::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("isOn", _isOn);
    inspector.Field("interactable", interactable);
}

void InputField::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("text", _text);
    inspector.Field("interactable", interactable);
    inspector.Field("focused", _focused);
}

// ---------------------------------------------------------------------------------------------
// Input

bool IsPressable(const Selectable& control) { return Eligible(control); }

// Null for an empty spot, a plain graphic or a control that is locked. A locked control is not
// looked past for another one beneath it.
Selectable* ControlAt(const World& world, Vec2 canvasPoint) {
    Selectable* handler = HandlerOf(HitTest(world, canvasPoint));
    return handler && Eligible(*handler) ? handler : nullptr;
}

bool DispatchTap(World& world, Vec2 canvasPoint) {
    Selectable* pressed = ControlAt(world, canvasPoint);
    // Called even when nothing was pressed, so that a tap elsewhere ends the focus of an input
    // field.
    UiInput::Tap(world, pressed);
    return pressed != nullptr;
}

namespace {

// Why a player's tap on this control would do nothing, or nullopt when it would press it.
std::optional<std::string> WhyNotTappable(const Selectable& control) {
    // Callers have already checked that the object is active. The plain causes come first, so that
    // "covered" is reported only when none of them explains the miss.
    const GameObject& object = control.gameObject();
    const std::string name = Label(control);
    if (!control.enabled()) return name + " is disabled";
    if (!control.interactable) return name + " is not interactable";

    const Canvas* root = RootCanvasOf(object);
    if (!root) return name + " is not under a Canvas";
    if (root->renderMode == Canvas::RenderMode::WorldSpace) return name + " is on a world-space Canvas";
    for (const GameObject* up = &object; up; up = up->parent()) {
        if (HasDisabledCanvas(*up)) return name + " is on the disabled Canvas of " + up->Path();
        if (const CanvasGroup* group = PassThroughGroupOn(*up))
            return name +
                   (group->alpha() <= 0.0f ? " is hidden by the CanvasGroup (alpha 0) on "
                                           : " is under a CanvasGroup that does not block "
                                             "raycasts on ") +
                   up->Path();
    }
    if (const CanvasGroup* group = LockingGroupAbove(object))
        return name + " is locked by the non-interactable CanvasGroup on " +
               group->gameObject().Path();

    const Rect rect = WorldRectOf(object);
    // Written as a negated test so that a NaN size is refused along with zero and negative ones.
    if (!(rect.width > 0.0f && rect.height > 0.0f)) return name + " has an empty rect";
    const Vec2 centre = rect.center();
    // Only the centre is judged: a control partly off the canvas passes as long as its centre is
    // inside.
    if (!root->rect().Contains(centre)) return name + " is off screen, at " + Format(centre);
    const Hit hit = HitTest(object.world(), centre);
    // Compares the control that would be pressed, not the object that was hit, so a button's own
    // label lying over its centre does not count as cover.
    if (HandlerOf(hit) != &control) {
        if (!hit.target) return name + " takes no tap at its centre " + Format(centre);
        return name + " is covered by " + hit.target->Path() + " at " + Format(centre);
    }
    return std::nullopt;
}

// Takes disabled controls too, so that the caller reports the nearest one as disabled rather than
// pressing another further up.
template <class T>
T* NearestControl(GameObject& target) {
    for (GameObject* up = &target; up; up = up->parent())
        if (T* control = FirstComponent<T>(*up, false)) return control;
    return nullptr;
}

}  // namespace

std::optional<std::string> TapControl(GameObject& target) {
    // Asked before anything else, so a refused tap changes nothing, not even the focus.
    if (auto refused = GameInputRefusal(target.world())) return refused;
    if (!target.activeInHierarchy()) return target.Path() + " is inactive";
    Selectable* control = NearestControl<Selectable>(target);
    if (!control) return target.Path() + " has no Button, Toggle or InputField on it or above it";
    if (auto reason = WhyNotTappable(*control)) return reason;
    UiInput::Tap(target.world(), control);
    return std::nullopt;
}

Selectable* TopmostWithRole(World& world, Selectable::BackRole role) {
    Selectable* topmost = nullptr;
    int topOrder = 0;
    for (GameObject* object : world.TreeOrder()) {
        if (!object->activeInHierarchy()) continue;
        Selectable* control = FirstComponent<Selectable>(*object, true);
        // A control that passes WhyNotTappable has a root canvas, which is what lets the sorting
        // order below be read without a null check.
        if (!control || control->backRole != role || WhyNotTappable(*control)) continue;
        // Canvases by order, then tree order within and between them: the one drawn last.
        const int order = RootCanvasOf(*object)->sortingOrder;
        // An equal order replaces the earlier find because later in the tree is drawn on top:
        // orders 1, 3, 3, 2 yield the second 3.
        if (!topmost || order >= topOrder) {
            topmost = control;
            topOrder = order;
        }
    }
    return topmost;
}

// The match must be exact, and the first in tree order wins. What is returned is the label's
// object, not the button's; TapControl climbs from there to the control. Whether a tap would reach
// it is not checked here.
GameObject* FindControlByText(World& world, std::string_view text) {
    for (GameObject* object : world.TreeOrder()) {
        if (!object->activeInHierarchy()) continue;
        const Text* label = FirstComponent<Text>(*object, true);
        if (!label || label->text != text) continue;
        // A label with the right text but no Button or Toggle on or above it is passed over, and
        // the search goes on.
        for (GameObject* up = object; up; up = up->parent())
            if (up->GetComponent<Button>() || up->GetComponent<Toggle>()) return object;
    }
    return nullptr;
}

std::optional<std::string> TypeInto(GameObject& target, std::string_view text) {
    if (auto refused = GameInputRefusal(target.world())) return refused;
    if (!target.activeInHierarchy()) return target.Path() + " is inactive";
    InputField* field = NearestControl<InputField>(target);
    if (!field) return target.Path() + " has no InputField on it or above it";
    if (auto reason = WhyNotTappable(*field)) return reason;
    UiInput::Tap(target.world(), field);
    // Replaces the whole text rather than adding to it. Text equal to what the field holds sends
    // no change notice.
    field->SetText(std::string(text));
    return std::nullopt;
}

void SetText(const Ref<Text>& label, std::string text) {
    if (Text* target = label.Get()) target->text = std::move(text);
}

void ShowPictureIn(const Image& picture, Image& shown) {
    const auto* from = picture.gameObject().GetComponent<RectTransform>();
    auto* to = shown.gameObject().GetComponent<RectTransform>();
    if (from && to) {
        // Takes the laid-out size, so a picture stretched by its anchors to 300 wide gives 300
        // whatever its sizeDelta is. The shown image gets that size only if its own anchors
        // coincide, since layout adds sizeDelta to the span between them.
        const Rect size = from->rect();
        to->sizeDelta = {size.width, size.height};
    }
    shown.sprite = picture.sprite;
}

}  // namespace ember
