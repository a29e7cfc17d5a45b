#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.hpp"
#include "engine/component.hpp"
#include "engine/input.hpp"
#include "engine/ref.hpp"
#include "engine/sprite.hpp"

// The UI model: widgets under a Canvas, laid out in canvas units. The engine holds what is to be
// drawn and routes taps; a front-end draws from WorldRectOf and the widgets' fields.

namespace ember {

// Axis-aligned, in canvas units: origin bottom-left, y up.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Min edges inside, max edges outside, so that abutting rects never both take a point.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    bool operator==(const Rect&) const = default;
};

// A control's listener list. Invoking runs a copy of the list taken when the call began, so a
// listener may add or remove listeners (also all of them) without disturbing the call.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    // Calls target.method while the target exists; once it is destroyed the entry does nothing.
    template <class T>
    void AddListener(T& target, void (T::*method)(Args...)) {
        _listeners.push_back([ref = Ref<T>(target), method](Args... args) {
            if (T* live = ref.Get()) (live->*method)(args...);
        });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        const std::vector<Listener> snapshot = _listeners;
        for (const Listener& listener : snapshot) listener(args...);
    }

private:
    std::vector<Listener> _listeners;
};

// ---------------------------------------------------------------------------------------------
// Layout

// The root of a UI tree. Its rect is always the whole reference area: the front-end letterboxes
// that area into the window and hands taps over in the same units. A Canvas below another one
// is laid out like any RectTransform and draws as part of the outer one (its sortingOrder is not
// used); disabling any Canvas hides its subtree.
class Canvas : public Component {
    EMBER_COMPONENT(Canvas)
public:
    // Its tree is drawn from it.
    static constexpr bool kDrawn = true;
    // ScreenSpace covers the screen. WorldSpace stands in the play plane: its rect is centred on
    // the object's world position, worldUnitsPerUnit world units for each canvas unit, drawn
    // among the sprites by sortingOrder; it takes no taps.
    enum class RenderMode { ScreenSpace, WorldSpace };

    float referenceWidth = 1080.0f;
    float referenceHeight = 1920.0f;
    // Between canvases, the higher order is drawn on top and takes taps first.
    int sortingOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpace;
    // The camera's scale on the reference canvas: 100 canvas units for each world unit.
    float worldUnitsPerUnit = 0.01f;

    Rect rect() const { return {0.0f, 0.0f, referenceWidth, referenceHeight}; }
    void Describe(Inspector& inspector) override;
};

// Places its object inside the parent's rect. The anchors are fractions of the parent's rect;
// the rect's size is the anchors' span plus sizeDelta; the pivot (a fraction of the own rect)
// sits at anchoredPosition from the anchor point the pivot picks between the two anchors.
// An object under a Canvas without a RectTransform has its parent's rect.
class RectTransform : public Component {
    EMBER_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};

    // Own size, relative to the pivot: {-pivot.x * w, -pivot.y * h, w, h}. Before any scale.
    Rect rect() const;
    // Where it is drawn, in canvas units.
    Rect WorldRect() const;
    void Describe(Inspector& inspector) override;
};

// The drawn rect of any object, through its parents' RectTransforms up to the outermost Canvas
// (an object with no Canvas above is laid out in an empty rect at the origin). The
// transform.localScale of the object and of its ancestors scales around each one's pivot;
// position and rotation of the transform play no part in UI layout.
Rect WorldRectOf(const GameObject& object);
// The outermost Canvas at or above the object, or null when it is not in a UI tree.
Canvas* RootCanvasOf(const GameObject& object);

// ---------------------------------------------------------------------------------------------
// Graphics

// Something drawn in a rect. A raycast target absorbs the taps that land on it, so a panel over
// a button keeps the button from being pressed; a tap on a graphic inside a control (its icon,
// its label) presses that control.
class Graphic : public Component {
public:
    static constexpr bool kDrawn = true;
    Color color = Color::white;
    bool raycastTarget = true;
};

enum class TextAlignment { Left, Center, Right };

// A label, vertically centred in its rect.
class Text : public Graphic {
    EMBER_COMPONENT(Text)
public:
    Text() {
        color = Color::black;
        raycastTarget = false;  // labels let taps through to what they stand on
    }
    std::string text;
    int fontSize = 40;
    TextAlignment alignment = TextAlignment::Left;
    bool bold = false;
    // Breaks lines at spaces to stay inside the rect's width; else one line per newline.
    bool wrap = true;

    void Describe(Inspector& inspector) override;
};

// Writes a label's text; a label that is gone, or was never wired, is left alone.
void SetText(const Ref<Text>& label, std::string text);

// How much of an image shows, from 0 (nothing) to fillAmount 1 (all). Horizontal fills from the
// left, vertical from the bottom, radial clockwise from the top.
enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Graphic {
    EMBER_COMPONENT(Image)
public:
    Sprite sprite;  // none: a plain rect of the colour
    FillMethod fillMethod = FillMethod::None;

    float fillAmount() const { return _fillAmount; }
    // Clamped to 0..1; NaN reads as 0 so that a bar computed from 0/0 shows empty.
    void SetFillAmount(float amount);

    void Describe(Inspector& inspector) override;

private:
    float _fillAmount = 1.0f;
};

// Shows `picture`'s sprite in `shown`, at the size the picture has on screen.
void ShowPictureIn(const Image& picture, Image& shown);

// A whole texture by asset name, with no sprite slicing.
class RawImage : public Graphic {
    EMBER_COMPONENT(RawImage)
public:
    std::string texture;

    void Describe(Inspector& inspector) override;
};

// Fades and locks a subtree. Taps pass through a group whose alpha is 0 or that does not block
// raycasts, as if its subtree were not there; a non-interactable group still absorbs taps but
// the controls in it do nothing.
class CanvasGroup : public Component {
    EMBER_COMPONENT(CanvasGroup)
public:
    bool interactable = true;
    bool blocksRaycasts = true;

    float alpha() const { return _alpha; }
    void SetAlpha(float alpha);  // clamped to 0..1

    void Describe(Inspector& inspector) override;

private:
    float _alpha = 1.0f;
};

// ---------------------------------------------------------------------------------------------
// Controls

struct UiInput;

// A control a tap can press. Taps reach it through DispatchTap (the front-end's pointer) or
// TapControl (the automation driver), which both check that a player could press it now.
class Selectable : public Component {
public:
    // How the control's own Image looks while held and while it cannot be pressed: the tint
    // multiplies the Image's colour, and the sprite, when set, is shown instead of the Image's.
    struct Look {
        Color tint = Color::white;
        Sprite sprite;
    };
    // What the platform's Back key (Esc) and a pause from the platform (focus lost, the app sent
    // to the background) press: Pause for the control that pauses a run, Close for the one that
    // closes an open panel.
    enum class BackRole { None, Pause, Close };

    bool interactable = true;
    Look pressedLook{Color{0.75f, 0.75f, 0.75f, 1.0f}, {}};
    Look disabledLook{Color{0.6f, 0.6f, 0.6f, 0.6f}, {}};
    BackRole backRole = BackRole::None;

protected:
    // What a player's tap on it does.
    virtual void Press() = 0;

private:
    friend struct UiInput;
};

class Button : public Selectable {
    EMBER_COMPONENT(Button)
public:
    UiEvent<> onClick;

    void AddListener(std::function<void()> listener) { onClick.AddListener(std::move(listener)); }
    template <class T>
    void AddListener(T& target, void (T::*method)()) {
        onClick.AddListener(target, method);
    }
    void RemoveAllListeners() { onClick.RemoveAllListeners(); }
    std::size_t ListenerCount() const { return onClick.ListenerCount(); }
    // Runs the listeners whether or not it is interactable: the check belongs to the tap.
    void Click() { onClick.Invoke(); }

    void Describe(Inspector& inspector) override;

protected:
    void Press() override { Click(); }
};

// A tap flips it. Listeners hear each change of the value, never a set to the same value.
class Toggle : public Selectable {
    EMBER_COMPONENT(Toggle)
public:
    UiEvent<bool> onValueChanged;
    // Shown while on, hidden while off (its enabled flag follows the value), when set.
    Ref<Graphic> graphic;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool on);
    // For restoring a stored value without running the listeners.
    void SetIsOnWithoutNotify(bool on);

    void Describe(Inspector& inspector) override;

protected:
    void OnEnable() override { ShowValue(); }
    void Press() override { SetIsOn(!_isOn); }

private:
    void ShowValue();
    bool _isOn = false;
};

// A line of text the player types. A tap focuses it; a tap anywhere else, or deactivating it,
// takes the focus away.
class InputField : public Selectable {
    EMBER_COMPONENT(InputField)
public:
    UiEvent<const std::string&> onValueChanged;
    // The label that shows the text and the one shown instead while it is empty, when set.
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;

    const std::string& text() const { return _text; }
    // Listeners hear each change, never a set to the same text.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool focused() const { return _focused; }

    void Describe(Inspector& inspector) override;

protected:
    void OnEnable() override { ShowText(); }
    void OnDisable() override { _focused = false; }
    void Press() override { _focused = true; }

private:
    friend struct UiInput;
    void ShowText();
    std::string _text;
    bool _focused = false;
};

// Whether a player's tap on this control would press it: enabled, interactable and not locked
// by a CanvasGroup. A control that is not shows its disabled look.
bool IsPressable(const Selectable& control);
// The control a tap at this point would press (canvas units), or null: what a front-end shows
// pressed while the pointer is held there.
Selectable* ControlAt(const World& world, Vec2 canvasPoint);
// The topmost control with that role that a tap would press now, or null.
Selectable* TopmostWithRole(World& world, Selectable::BackRole role);

// ---------------------------------------------------------------------------------------------
// Automation: the driver's tap, find-by-text and type. Each acts at once, as the player's tap
// would at step 2 of the next frame, and refuses with the reason when a player's tap on that
// control would do nothing: nullopt means it was done.

// Taps the control on the object, or else on its nearest ancestor that has one, at the centre of
// the control's rect. Refused when the input gate keeps taps from the game (a shown ad covers
// it), the object is inactive, the control is disabled or not interactable, a CanvasGroup hides
// or locks it, it is not on an enabled Canvas, its rect is empty or off screen, or something
// else is on top at that point.
std::optional<std::string> TapControl(GameObject& target);
// The first active object, in tree order, whose enabled Text reads exactly `text` and that is a
// Button or Toggle or lies inside one.
GameObject* FindControlByText(World& world, std::string_view text);
// Taps the InputField on the object (or its nearest ancestor with one) to focus it, then sets its
// whole text to `text`. Refused for the same reasons as TapControl.
std::optional<std::string> TypeInto(GameObject& target, std::string_view text);

}  // namespace ember
