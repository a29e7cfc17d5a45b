/*
 * Drives the UI components through a World and checks layout, tap routing, the automation calls,
 * listeners and inspector output. Positions are in a reference area of 1080 by 1920 with y growing
 * upwards. A queued tap is handled in the next frame, where the topmost thing under the point
 * decides who gets it; TapControl and TypeInto act at once and return a reason when they refuse.
 * Tests that walk a table of scenes call FreshWorld before building each one, so references from
 * an earlier case must not be used after that.
 */
#include "engine/ui.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace ember {
namespace {

// The tolerance allows for float rounding in the layout arithmetic. The four checks are non-fatal,
// so a wrong rect reports all of its wrong values together.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The helpers are public so that the cases of a table, written as lambdas, can reach them.
class UiTest : public testing::WorldTest {
public:
    using testing::WorldTest::world;
    // For a case of a table that needs its own scene: the old World goes before the new one
    // makes itself the thread's current World.
    void FreshWorld() {
        world.reset();
        world = std::make_unique<World>();
        // The echo setting belongs to the log of one World, so it has to be set again on the
        // replacement.
        world->log.SetEcho(false);
    }
    // No RectTransform is added: a canvas spans the whole reference area without one. The canvas
    // with the higher sortingOrder wins a tap, and equal orders fall back to tree order, so the
    // order of calls to this helper matters.
    GameObject& MakeCanvas(std::string name, int sortingOrder = 0) {
        GameObject& object = world->CreateObject(std::move(name));
        object.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return object;
    }
    // A child placed by its bottom-left corner inside the parent's rect.
    GameObject& Widget(GameObject& parent, std::string name, Rect at) {
        GameObject& object = world->CreateObject(std::move(name), &parent);
        auto& rt = object.AddComponent<RectTransform>();
        // Anchors that coincide make sizeDelta the size itself, and a zero pivot makes
        // anchoredPosition the bottom-left corner. Under a full-size parent, {200, 0, 400, 100}
        // therefore spans x 200..600 and y 0..100.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0.0f, 0.0f};
        rt.anchoredPosition = {at.x, at.y};
        rt.sizeDelta = {at.width, at.height};
        return object;
    }
    // The listener keeps a reference to clicks, so the counter must live as long as the button can
    // still be clicked. The control is returned rather than its object; callers reach the object
    // through gameObject().
    Button& MakeButton(GameObject& parent, std::string name, Rect at, int& clicks) {
        GameObject& object = Widget(parent, std::move(name), at);
        object.AddComponent<Image>();
        auto& button = object.AddComponent<Button>();
        button.AddListener([&clicks] { ++clicks; });
        return button;
    }
    // Queues the tap and runs the frame that handles it, so callers can check the outcome straight
    // after.
    void Tap(Vec2 point) {
        world->QueueTap(point);
        Frames(1);
    }

    // The rect of a canvas. A widget given this rect directly under a canvas covers the whole
    // reference area, which is how the tests build windows and shades.
    static constexpr Rect kFull{0.0f, 0.0f, 1080.0f, 1920.0f};
    // A member rather than a local, because the listener of a button made inside an arrange lambda
    // still refers to it when the tap arrives, after the lambda has returned.
    int spareClicks = 0;
};

// ---------------------------------------------------------------------------------------------
// Layout

TEST_F(UiTest, RectFollowsAnchorsPivotAndParent) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& panel = world->CreateObject("Panel", &canvas);
    auto& panelRt = panel.AddComponent<RectTransform>();
    panelRt.sizeDelta = {400.0f, 200.0f};  // centred: spans x 340..740, y 860..1060
    ExpectRect(panelRt.WorldRect(), {340.0f, 860.0f, 400.0f, 200.0f});

    // position and size go into anchoredPosition and sizeDelta, so size is added to the span
    // between the anchors and may be negative; expected is the resulting world rect.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;
    };
    // On both axes the size is the anchor span plus sizeDelta, and the position offsets the pivot
    // from the anchors. In the top-right case the anchor is (740, 1060), the offset moves the
    // pivot to (730, 1040), and taking off the full 30 by 40 gives (700, 1000). Stretched, the
    // size is 400 - 20 by 200 - 40, that is 380 by 160, centred on (540, 960).
    const Case cases[] = {
        {"centred on the parent",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {490, 935, 100, 50}},
        {"from the bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {30, 40},
         {350, 880, 30, 40}},
        {"from the top-right corner, inwards",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {30, 40},
         {700, 1000, 30, 40}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {350, 880, 380, 160}},
        {"a strip along the bottom",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 5},
         {0, 30},
         {340, 865, 400, 30}},
        {"pivot at its top-left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {100, 50},
         {540, 910, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& child = world->CreateObject(c.name, &panel);
        auto& rt = child.AddComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.size;
        ExpectRect(rt.WorldRect(), c.expected);
        // The local rect has its origin at the pivot, so its corner is minus pivot times size. The
        // stretched case gives {-190, -80, 380, 160}, wherever the parent stands.
        ExpectRect(rt.rect(), {-c.pivot.x * c.expected.width, -c.pivot.y * c.expected.height,
                               c.expected.width, c.expected.height});
    }
}

TEST_F(UiTest, NestedRectsInheritAndScaleAroundPivots) {
    GameObject& canvas = MakeCanvas("Canvas");
    auto& canvasRt = canvas.AddComponent<RectTransform>();
    canvasRt.sizeDelta = {10.0f, 10.0f};  // the canvas always spans the reference area
    ExpectRect(WorldRectOf(canvas), kFull);

    GameObject& window = world->CreateObject("Window", &canvas);
    auto& windowRt = window.AddComponent<RectTransform>();
    windowRt.anchorMin = {0, 0};
    windowRt.anchorMax = {1, 1};
    windowRt.sizeDelta = {-80.0f, -160.0f};
    GameObject& header = world->CreateObject("Header", &window);
    auto& headerRt = header.AddComponent<RectTransform>();
    headerRt.anchorMin = {0, 1};
    headerRt.anchorMax = {1, 1};
    headerRt.pivot = {0.5f, 1.0f};
    headerRt.anchoredPosition = {0.0f, -10.0f};
    headerRt.sizeDelta = {-20.0f, 100.0f};
    GameObject& label = world->CreateObject("Label", &header);  // no RectTransform of its own

    // The window is 1080 - 80 by 1920 - 160 about the centre, so its top edge is at 80 + 1760 =
    // 1840. The header's pivot, on its own top edge, hangs 10 below that at 1830, and the height
    // of 100 puts its bottom at 1730. Its width is 1000 - 20.
    ExpectRect(windowRt.WorldRect(), {40, 80, 1000, 1760});
    ExpectRect(headerRt.WorldRect(), {50, 1730, 980, 100});
    // An object without a RectTransform takes over its parent's rect whole.
    ExpectRect(WorldRectOf(label), {50, 1730, 980, 100});

    // Half size about the window's centre (540, 960): its children shrink towards it too.
    window.transform.localScale = {0.5f, 0.5f};
    ExpectRect(windowRt.WorldRect(), {290, 520, 500, 880});
    // Distances from the centre are halved: x is 540 + (50 - 540) / 2 = 295 and y is 960 + (1730 -
    // 960) / 2 = 1345, with the size halved to 490 by 50.
    ExpectRect(WorldRectOf(label), {295, 1345, 490, 50});
    ExpectRect(headerRt.rect(), {-490, -100, 980, 100});  // its own size ignores the scale
}

TEST_F(UiTest, FillAmountAndGroupAlphaClampToUnitRange) {
    GameObject& object = world->CreateObject("Bar");
    auto& image = object.AddComponent<Image>();
    auto& group = object.AddComponent<CanvasGroup>();
    // NaN needs its own case because comparisons with it are false, so a plain min/max clamp can
    // let it through; it has to come out as 0. The expected values have exact float forms, which
    // is why EXPECT_EQ is enough.
    const std::pair<float, float> cases[] = {
        {-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f},
        {1.0f, 1.0f},  {1.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (auto [in, out] : cases) {
        SCOPED_TRACE(in);
        image.SetFillAmount(in);
        group.SetAlpha(in);
        EXPECT_EQ(image.fillAmount(), out);
        EXPECT_EQ(group.alpha(), out);
    }
}

// ---------------------------------------------------------------------------------------------
// Taps

TEST_F(UiTest, TapGoesToTheTopmostControlDuringTheFrame) {
    int top = 0, low = 0, high = 0;
    GameObject& overlay = MakeCanvas("Overlay", 5);  // first in tree order, sorted above
    auto& overlayCanvas = *overlay.GetComponent<Canvas>();
    MakeButton(overlay, "Top", {0, 0, 200, 200}, top);
    GameObject& base = MakeCanvas("Base", 0);
    MakeButton(base, "Low", {0, 0, 200, 200}, low);
    MakeButton(base, "High", {100, 100, 200, 200}, high);  // drawn after Low, over its corner

    // Queued by hand instead of through Tap, so that the state between queueing and the frame can
    // be checked.
    world->QueueTap({50, 50});
    EXPECT_EQ(top, 0) << "a queued tap waits for the frame";
    Frames(1);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(low, 0);

    // With the overlay inactive, (150, 150) lies in both Low, 0..200, and High, 100..300, so this
    // tap tests the order of siblings inside one canvas.
    overlay.SetActive(false);
    Tap({150, 150});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);

    // Same order: the canvas later in tree order is on top.
    overlay.SetActive(true);
    overlayCanvas.sortingOrder = 0;
    Tap({50, 50});
    EXPECT_EQ(low, 1);
    EXPECT_EQ(top, 1);

    // The direct call needs no queue or frame, and its result tells a tap that landed on a button
    // from one that found nothing.
    EXPECT_TRUE(DispatchTap(*world, {50, 50}));
    EXPECT_FALSE(DispatchTap(*world, {700, 700})) << "nothing there";
}

// A canvas gets one 200 by 200 button, arrange then adds something or changes what is there, and a
// tap at (50, 50) shows whether the click still arrives. Widgets that arrange adds to the canvas
// come after the button in the tree and so lie over it.
TEST_F(UiTest, WhatLiesOnTopDecidesWhetherTheButtonIsPressed) {
    struct Case {
        const char* name;
        std::function<void(UiTest&, GameObject& canvas, Button& button)> arrange;
        bool pressed;
    };
    // The return type is written out because a deduced one would drop the reference and ask for a
    // copy of the GameObject.
    const auto fullPanel = [](UiTest& t, GameObject& canvas) -> GameObject& {
        return t.Widget(canvas, "Panel", kFull);
    };
    const Case cases[] = {
        {"nothing", [](UiTest&, GameObject&, Button&) {}, true},
        {"a full-screen image absorbs it",
         [&](UiTest& t, GameObject& c, Button&) { fullPanel(t, c).AddComponent<Image>(); }, false},
        {"a raw image absorbs it",
         [&](UiTest& t, GameObject& c, Button&) { fullPanel(t, c).AddComponent<RawImage>(); },
         false},
        {"an image that is no raycast target lets it through",
         [&](UiTest& t, GameObject& c, Button&) {
             fullPanel(t, c).AddComponent<Image>().raycastTarget = false;
         },
         true},
        {"a disabled image lets it through",
         [&](UiTest& t, GameObject& c, Button&) {
             fullPanel(t, c).AddComponent<Image>().SetEnabled(false);
         },
         true},
        {"an inactive panel lets it through",
         [&](UiTest& t, GameObject& c, Button&) {
             GameObject& panel = fullPanel(t, c);
             panel.AddComponent<Image>();
             panel.SetActive(false);
         },
         true},
        {"a text label lets it through",
         [&](UiTest& t, GameObject& c, Button&) {
             fullPanel(t, c).AddComponent<Text>().text = "x";
         },
         true},
        {"the button's own icon passes it to the button",
         [](UiTest& t, GameObject&, Button& b) {
             // The icon lies above its own button and is hit first; the tap then climbs to the
             // Button on the parent.
             t.Widget(b.gameObject(), "Icon", {0, 0, 100, 100}).AddComponent<Image>();
         },
         true},
        {"a non-interactable button on top absorbs it",
         [](UiTest& t, GameObject& c, Button&) {
             // The 300 by 300 rect covers the tap point. Being locked does not let the tap
             // through, so neither this button nor the one beneath may count a click.
             t.MakeButton(c, "Locked", {0, 0, 300, 300}, t.spareClicks).interactable = false;
         },
         false},
        {"a non-interactable button does nothing",
         [](UiTest&, GameObject&, Button& b) { b.interactable = false; }, false},
        {"a disabled button does nothing",
         [](UiTest&, GameObject&, Button& b) { b.SetEnabled(false); }, false},
        {"a disabled canvas takes no taps",
         [](UiTest&, GameObject& c, Button&) { c.GetComponent<Canvas>()->SetEnabled(false); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Panels and disabled parts of one case would otherwise still be there, and take taps, in
        // the next.
        FreshWorld();
        int clicks = 0;
        GameObject& canvas = MakeCanvas("Canvas");
        Button& button = MakeButton(canvas, "Button", {0, 0, 200, 200}, clicks);
        c.arrange(*this, canvas, button);
        Tap({50, 50});
        EXPECT_EQ(clicks, c.pressed ? 1 : 0);
        // Not reset between cases, so it has to stay 0 through the whole table.
        EXPECT_EQ(spareClicks, 0);
    }
}

// Upper lies over Lower, so the two counts tell three outcomes apart: 1 and 0 means the group lets
// its button work, 0 and 1 means the tap went through the group, and 0 and 0 means the group took
// the tap and nothing was pressed.
TEST_F(UiTest, CanvasGroupHidesOrLocksItsControls) {
    struct Case {
        const char* name;
        std::function<void(CanvasGroup&)> arrange;
        int upper, lower;  // clicks of the button in the group, of the one beneath it
    };
    const Case cases[] = {
        {"plain group", [](CanvasGroup&) {}, 1, 0},
        {"faded to 0.6", [](CanvasGroup& g) { g.SetAlpha(0.6f); }, 1, 0},
        {"alpha 0: as if not there", [](CanvasGroup& g) { g.SetAlpha(0.0f); }, 0, 1},
        {"not interactable: absorbs", [](CanvasGroup& g) { g.interactable = false; }, 0, 0},
        {"blocks no raycasts: as if not there", [](CanvasGroup& g) { g.blocksRaycasts = false; }, 0,
         1},
        {"a disabled group has no say",
         [](CanvasGroup& g) {
             // Both restrictions are set before the group is disabled; if either were still
             // honoured, Upper would get no click.
             g.SetAlpha(0.0f);
             g.interactable = false;
             g.SetEnabled(false);
         },
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        int upper = 0, lower = 0;
        GameObject& canvas = MakeCanvas("Canvas");
        MakeButton(canvas, "Lower", {0, 0, 200, 200}, lower);
        GameObject& window = Widget(canvas, "Window", kFull);
        CanvasGroup& group = window.AddComponent<CanvasGroup>();
        // The group sits on the window; the button is a grandchild, so the group reaches down.
        GameObject& row = world->CreateObject("Row", &window);
        // Row has no RectTransform and so passes on the window's full rect, which puts Upper
        // exactly over Lower.
        MakeButton(row, "Upper", {0, 0, 200, 200}, upper);
        c.arrange(group);
        Tap({50, 50});
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(lower, c.lower);
    }
}

TEST_F(UiTest, TapsFlipTogglesAndMoveTheFocus) {
    GameObject& canvas = MakeCanvas("Canvas");
    // The toggle covers x 0..100 and the field x 200..600, so taps at (50, 50) and (300, 50) reach
    // one each. The toggle starts off, hence the order true, false in heard.
    auto& toggle = Widget(canvas, "Sound", {0, 0, 100, 100}).AddComponent<Toggle>();
    std::vector<bool> heard;
    toggle.onValueChanged.AddListener([&heard](bool on) { heard.push_back(on); });
    GameObject& fieldObject = Widget(canvas, "Field", {200, 0, 400, 100});
    auto& field = fieldObject.AddComponent<InputField>();

    Tap({50, 50});
    EXPECT_TRUE(toggle.isOn());
    Tap({300, 50});
    EXPECT_TRUE(field.focused());
    Tap({50, 50});
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(field.focused()) << "a tap on another control takes the focus";
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    // The field is focused again before each of the next two checks, because the check before it
    // took the focus away.
    Tap({300, 50});
    Tap({900, 1500});
    EXPECT_FALSE(field.focused()) << "a tap on nothing takes the focus";
    Tap({300, 50});
    // Switched back on before the check, to show that the focus is really dropped and not just
    // masked while the object is inactive.
    fieldObject.SetActive(false);
    fieldObject.SetActive(true);
    EXPECT_FALSE(field.focused()) << "deactivating drops the focus";
}

// ---------------------------------------------------------------------------------------------
// Automation

TEST_F(UiTest, TapControlRefusesWhatAPlayerCouldNotPress) {
    // Pointers into the world of the current case, filled in again after each FreshWorld. arrange
    // gets the Scene by reference so that it can replace one, as the case outside a UI tree does
    // with play.
    struct Scene {
        GameObject* canvas;
        GameObject* window;
        GameObject* play;
        GameObject* label;
        Button* button;
    };
    struct Case {
        const char* name;
        std::function<void(UiTest&, Scene&)> arrange;
        // Called after arrange, so it returns the object as arrange left it.
        std::function<GameObject&(UiTest&, Scene&)> target;
        const char* refusal;  // a part of the reason, or null when the tap is done
    };
    const auto play = [](UiTest&, Scene& s) -> GameObject& { return *s.play; };
    const auto none = [](UiTest&, Scene&) {};
    // A refusal names objects by their path. With the window inactive, the reason still names the
    // button that was asked for; when something covers the button, it names the covering object
    // instead.
    const Case cases[] = {
        {"the button", none, play, nullptr},
        {"its label passes the tap up", none,
         [](UiTest&, Scene& s) -> GameObject& { return *s.label; }, nullptr},
        {"inactive", [](UiTest&, Scene& s) { s.play->SetActive(false); }, play, "is inactive"},
        {"inside an inactive window", [](UiTest&, Scene& s) { s.window->SetActive(false); }, play,
         "Canvas/Window/Play is inactive"},
        {"disabled", [](UiTest&, Scene& s) { s.button->SetEnabled(false); }, play,
         "Button on Canvas/Window/Play is disabled"},
        {"not interactable", [](UiTest&, Scene& s) { s.button->interactable = false; }, play,
         "is not interactable"},
        {"window faded out",
         [](UiTest&, Scene& s) { s.window->GetComponent<CanvasGroup>()->SetAlpha(0.0f); }, play,
         "alpha 0"},
        {"window locked",
         [](UiTest&, Scene& s) { s.window->GetComponent<CanvasGroup>()->interactable = false; },
         play, "non-interactable CanvasGroup on Canvas/Window"},
        {"canvas disabled",
         [](UiTest&, Scene& s) { s.canvas->GetComponent<Canvas>()->SetEnabled(false); }, play,
         "disabled Canvas"},
        {"no control there", none, [](UiTest&, Scene& s) -> GameObject& { return *s.window; },
         "has no Button, Toggle or InputField"},
        {"a panel over it",
         [](UiTest& t, Scene& s) { t.Widget(*s.canvas, "Shade", kFull).AddComponent<Image>(); },
         play, "covered by Canvas/Shade"},
        {"a canvas sorted above it",
         [](UiTest& t, Scene&) {
             // The higher sorting order puts Dim over the button although it belongs to a
             // different canvas.
             t.Widget(t.MakeCanvas("Modal", 10), "Dim", kFull).AddComponent<Image>();
         },
         play, "covered by Modal/Dim"},
        {"moved off screen",
         [](UiTest&, Scene& s) {
             // An x of 2000 is beyond the reference width of 1080, so the whole button lies
             // outside.
             s.play->GetComponent<RectTransform>()->anchoredPosition = {2000, 100};
         },
         play, "off screen"},
        {"no size",
         [](UiTest&, Scene& s) { s.play->GetComponent<RectTransform>()->sizeDelta = {}; }, play,
         "empty rect"},
        {"not in a UI tree",
         [](UiTest& t, Scene& s) {
             // A root object with a Button but no Canvas above it. The target lambda reads play
             // afterwards and so returns this one.
             s.play = &t.world->CreateObject("Loose");
             s.play->AddComponent<Button>();
         },
         play, "not under a Canvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        int clicks = 0;
        Scene s;
        s.canvas = &MakeCanvas("Canvas");
        s.window = &Widget(*s.canvas, "Window", kFull);
        // Present in all cases because the faded and locked ones fetch it; left plain, it does not
        // hinder the tap.
        s.window->AddComponent<CanvasGroup>();
        s.button = &MakeButton(*s.window, "Play", {100, 100, 300, 100}, clicks);
        s.play = &s.button->gameObject();
        s.label = &world->CreateObject("Label", s.play);
        s.label->AddComponent<Text>().text = "Play";
        c.arrange(*this, s);

        // The tap is carried out inside the call, so the clicks are checked without running a
        // frame.
        const std::optional<std::string> reason = TapControl(c.target(*this, s));
        if (!c.refusal) {
            EXPECT_EQ(reason, std::nullopt);
            EXPECT_EQ(clicks, 1);
        } else {
            // Fatal, because the next line dereferences the reason.
            ASSERT_TRUE(reason.has_value());
            EXPECT_NE(reason->find(c.refusal), std::string::npos) << *reason;
            EXPECT_EQ(clicks, 0);
        }
    }
}

// The labels stand in tree order so that the earlier ones fail for different reasons: the first
// Claim is inactive, the second has no control above it, and the third, under Shop, is the match.
// Claim! must not count, since the text has to match in full.
TEST_F(UiTest, FindControlByTextTakesTheFirstActiveLabelOfAControl) {
    GameObject& canvas = MakeCanvas("Canvas");
    int hidden = 0, shop = 0, other = 0;
    const auto label = [this](GameObject& parent, const char* text) -> Text& {
        Text& t = world->CreateObject("Label", &parent).AddComponent<Text>();
        t.text = text;
        return t;
    };
    GameObject& hiddenButton = MakeButton(canvas, "Hidden", {0, 0, 100, 100}, hidden).gameObject();
    label(hiddenButton, "Claim");
    hiddenButton.SetActive(false);
    label(canvas, "Claim");  // a title, not on a control
    Text& shopLabel =
        label(MakeButton(canvas, "Shop", {0, 200, 100, 100}, shop).gameObject(), "Claim");
    label(MakeButton(canvas, "Other", {0, 400, 100, 100}, other).gameObject(), "Claim!");
    // The Toggle goes on the widget that holds the label, to show that a control other than a
    // Button counts as well.
    label(Widget(canvas, "Sound", {0, 600, 100, 100}), "Sound")
        .gameObject()
        .parent()
        ->AddComponent<Toggle>();

    GameObject* found = FindControlByText(*world, "Claim");
    ASSERT_NE(found, nullptr);
    // The result is the label's object, not its control; TapControl then passes the tap up to
    // Shop.
    EXPECT_EQ(found->Path(), "Canvas/Shop/Label");
    EXPECT_EQ(TapControl(*found), std::nullopt);
    EXPECT_EQ(shop, 1);
    EXPECT_EQ(hidden + other, 0);

    ASSERT_NE(FindControlByText(*world, "Sound"), nullptr);
    EXPECT_EQ(FindControlByText(*world, "Sound")->Path(), "Canvas/Sound/Label");
    EXPECT_EQ(FindControlByText(*world, "Clai"), nullptr) << "exact text only";
    // Nothing is left to find: the remaining labels are inactive, not on a control, or read
    // Claim!.
    shopLabel.SetEnabled(false);
    EXPECT_EQ(FindControlByText(*world, "Claim"), nullptr) << "a disabled label shows nothing";
}

TEST_F(UiTest, TypeIntoFocusesTheFieldAndReplacesItsText) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& object = Widget(canvas, "Event", {0, 0, 600, 100});
    auto& field = object.AddComponent<InputField>();
    Text& shown = world->CreateObject("Text", &object).AddComponent<Text>();
    Text& hint = world->CreateObject("Placeholder", &object).AddComponent<Text>();
    field.textComponent = &shown;
    field.placeholder = &hint;
    // Set silently and before the listener is added, so that heard holds just what TypeInto
    // causes.
    field.SetTextWithoutNotify("old");
    std::vector<std::string> heard;
    field.onValueChanged.AddListener([&heard](const std::string& t) { heard.push_back(t); });

    // The target is the child that shows the text, so the call has to climb to the InputField on
    // its parent. The text goes in as one change, which is why heard has a single entry, and it
    // replaces "old" rather than extending it.
    EXPECT_EQ(TypeInto(shown.gameObject(), "kavrin_level_up_5"), std::nullopt);
    EXPECT_EQ(field.text(), "kavrin_level_up_5");
    EXPECT_TRUE(field.focused());
    EXPECT_EQ(shown.text, "kavrin_level_up_5");
    EXPECT_FALSE(hint.enabled());
    EXPECT_EQ(heard, (std::vector<std::string>{"kavrin_level_up_5"}));

    field.SetText("");
    EXPECT_TRUE(hint.enabled()) << "the placeholder shows while the field is empty";

    // A refusal must also leave the field's value alone, which the text check below covers.
    field.interactable = false;
    auto refused = TypeInto(object, "x");
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->find("not interactable"), std::string::npos) << *refused;
    EXPECT_EQ(field.text(), "");

    int clicks = 0;
    GameObject& button = MakeButton(canvas, "Send", {0, 300, 100, 100}, clicks).gameObject();
    refused = TypeInto(button, "x");
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->find("has no InputField"), std::string::npos) << *refused;
}

// ---------------------------------------------------------------------------------------------
// Listeners

class Counter : public Component {
    EMBER_COMPONENT(Counter)
public:
    // The count lives outside the component so that it can still be read once the component is
    // destroyed. It must be set before Hit runs, since Hit dereferences it.
    int* hits = nullptr;
    void Hit() { ++*hits; }
};

// A click works through the listeners present when it started: second still runs although first
// has removed it, and the three late ones wait for the next click.
TEST_F(UiTest, ClickRunsTheListenersThatStoodWhenItBegan) {
    auto& button = world->CreateObject("Button").AddComponent<Button>();
    std::vector<std::string> trace;
    button.AddListener([&] {
        trace.push_back("first");
        // This removes the running entry as well. The loop below still uses the closure's
        // captures, so the test also relies on Click keeping a listener alive until it returns.
        button.RemoveAllListeners();
        // Enough to move the list's storage while the click is still walking it.
        for (int i = 0; i < 3; ++i) button.AddListener([&] { trace.push_back("late"); });
    });
    button.AddListener([&] { trace.push_back("second"); });

    button.Click();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(button.ListenerCount(), 3u);
    trace.clear();
    button.Click();
    EXPECT_EQ(trace, (std::vector<std::string>{"late", "late", "late"}));
}

TEST_F(UiTest, MemberListenerOfADestroyedComponentIsSkipped) {
    auto& button = world->CreateObject("Button").AddComponent<Button>();
    int hits = 0;
    GameObject& owner = world->CreateObject("Owner");
    auto& counter = owner.AddComponent<Counter>();
    counter.hits = &hits;
    // Passing the component with its member function lets the button notice that the component has
    // gone; a lambda holding a bare reference would give it no way to tell.
    button.AddListener(counter, &Counter::Hit);
    button.Click();
    EXPECT_EQ(hits, 1);

    world->Destroy(owner);
    // The frame lets the destruction take effect before the next click. The button sits on another
    // object and stays.
    Frames(1);
    button.Click();  // the component's memory is gone: the entry must not touch it
    EXPECT_EQ(hits, 1);
}

TEST_F(UiTest, ToggleAndFieldNotifyOnlyOnChange) {
    GameObject& object = world->CreateObject("Sound");
    auto& toggle = object.AddComponent<Toggle>();
    auto& check = world->CreateObject("Check", &object).AddComponent<Image>();
    toggle.graphic = &check;
    std::vector<bool> heard;
    toggle.onValueChanged.AddListener([&heard](bool on) { heard.push_back(on); });

    // The toggle starts off, so this call changes nothing. Of the two that follow, the first is a
    // change and the second a repeat, which leaves one entry in heard.
    toggle.SetIsOn(false);
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    EXPECT_TRUE(check.enabled());
    // The silent setter skips the listeners but still updates the graphic.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(check.enabled()) << "the check mark follows the value";
    EXPECT_EQ(heard.size(), 1u);

    auto& field = world->CreateObject("Field").AddComponent<InputField>();
    int changes = 0;
    field.onValueChanged.AddListener([&changes](const std::string&) { ++changes; });
    // Three calls give one notification: the second repeats the text and the third changes it
    // silently.
    field.SetText("a");
    field.SetText("a");
    field.SetTextWithoutNotify("b");
    EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------------------------------------
// Inspector

class Recorder : public Inspector {
public:
    // The name is copied into a string because a string_view does not own its characters. A name
    // reported twice keeps its last value.
    void Field(std::string_view name, const nlohmann::json& value) override {
        fields[std::string(name)] = value;
    }
    void Operation(std::string_view name, std::function<void()> call) override {
        // Stored without being run, so a test can trigger it later, as long as the component
        // behind it is still alive.
        operations[std::string(name)] = std::move(call);
    }
    std::map<std::string, nlohmann::json> fields;
    std::map<std::string, std::function<void()>> operations;
};

TEST_F(UiTest, WidgetsShowTheirFieldsByTheNamesTheDriverUses) {
    GameObject& object = world->CreateObject("Widget");
    // References to earlier components are kept while more are added to the same object, so the
    // test relies on AddComponent leaving existing ones in place.
    auto& text = object.AddComponent<Text>();
    text.text = "Stage #2";
    auto& image = object.AddComponent<Image>();
    image.sprite = {"hero_run", 3};
    image.SetFillAmount(0.5f);
    auto& button = object.AddComponent<Button>();
    int clicks = 0;
    button.AddListener([&clicks] { ++clicks; });
    auto& toggle = object.AddComponent<Toggle>();
    auto& field = object.AddComponent<InputField>();

    // Fields that a component reports beyond those listed are ignored. nlohmann::json compares
    // numbers by value, so 40 matches whether the size is held as an integer or a float. The
    // sprite is shown as its name and index joined by #, here hero_run#3.
    const std::vector<std::pair<Component*, std::map<std::string, nlohmann::json>>> cases = {
        {&text,
         {{"text", "Stage #2"},
          {"fontSize", 40},
          {"color", {{"r", 0.0}, {"g", 0.0}, {"b", 0.0}, {"a", 1.0}}}}},
        {&image, {{"sprite", "hero_run#3"}, {"fillAmount", 0.5}}},
        {&button, {{"interactable", true}}},
        {&toggle, {{"isOn", false}}},
        {&field, {{"text", ""}}},
    };
    for (const auto& [component, expected] : cases) {
        SCOPED_TRACE(std::string(component->TypeName()));
        Recorder recorder;
        component->Describe(recorder);
        for (const auto& [name, value] : expected) {
            // Checked first, because operator[] on the map would insert a null entry for a missing
            // name.
            ASSERT_TRUE(recorder.fields.count(name)) << name;
            EXPECT_EQ(recorder.fields[name], value) << name;
        }
    }

    Recorder recorder;
    button.Describe(recorder);
    ASSERT_TRUE(recorder.operations.count("Click"));
    // The recorded operation has to reach the same listeners as a direct Click.
    recorder.operations["Click"]();
    EXPECT_EQ(clicks, 1);

    image.sprite = {};
    recorder.fields.clear();
    image.Describe(recorder);
    EXPECT_TRUE(recorder.fields["sprite"].is_null());
}

}  // namespace
}  // namespace ember

namespace ember {
namespace {

TEST_F(UiTest, AWorldSpaceCanvasIsDrawnInThePlayAndTakesNoTaps) {
    GameObject& popup = MakeCanvas("Popup", 5);
    popup.GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    int clicks = 0;
    // The button fills the reference area, so (540, 960) is well inside it and the render mode
    // alone keeps the tap away.
    Button& button = MakeButton(popup, "Button", {0, 0, 1080, 1920}, clicks);
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ControlAt(*world, {540, 960}), nullptr);
    // Compared in full, unlike the table of refusals above, which looks for a part of the reason.
    EXPECT_EQ(TapControl(button.gameObject()), "Button on Popup/Button is on a world-space Canvas");
}

TEST_F(UiTest, TheBackRoleFindsTheTopmostControlAPlayerCouldPressNow) {
    int clicks = 0;
    GameObject& hud = MakeCanvas("Hud");
    Button& pause = MakeButton(hud, "Pause", {900, 1700, 150, 150}, clicks);
    pause.backRole = Selectable::BackRole::Pause;
    GameObject& panels = MakeCanvas("Panels", 10);
    Button& lower = MakeButton(panels, "LowerClose", {100, 100, 200, 100}, clicks);
    // The two close buttons do not overlap, spanning x 100..300 and 400..600, so their order in
    // the tree alone ranks them, and the later one counts as the upper.
    Button& upper = MakeButton(panels, "UpperClose", {400, 100, 200, 100}, clicks);
    lower.backRole = upper.backRole = Selectable::BackRole::Close;

    EXPECT_EQ(TopmostWithRole(*world, Selectable::BackRole::Pause), &pause);
    EXPECT_EQ(TopmostWithRole(*world, Selectable::BackRole::Close), &upper);
    // A locked control is passed over, and the search goes on to the next one with the same role.
    upper.interactable = false;
    EXPECT_EQ(TopmostWithRole(*world, Selectable::BackRole::Close), &lower);
    // A panel over the pause control hides it from the Back key as from a tap.
    MakeButton(panels, "Cover", {850, 1650, 250, 250}, clicks).interactable = false;
    // Cover spans x 850..1100 and y 1650..1900, which encloses Pause at 900..1050 and 1700..1850.
    // It is not interactable, but a locked button still blocks what lies under it.
    EXPECT_EQ(TopmostWithRole(*world, Selectable::BackRole::Pause), nullptr);
}

}  // namespace
}  // namespace ember
