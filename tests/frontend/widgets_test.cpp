// What the renderer makes of the engine's widgets, read back pixel by pixel.
#include "engine/animator.hpp"
#include "tests/frontend/window_fixture.hpp"
#include "tests/support/sdl_events.hpp"

namespace emberpath::testing {
namespace {

using Widgets = WidgetTest;

// Turns a canvas point, measured up from the bottom left of 1080 x 1920, into a window point
// measured down from the top left at half the scale: (100, 100) becomes (50, 910). The event waits
// in SDL's queue until the next Frames call handles it.
void PushMouse(ember::Vec2 canvas, bool down) {
    ember::testing::PushMouseButton({canvas.x * 0.5f, (1920.0f - canvas.y) * 0.5f}, down);
}

TEST_F(Widgets, AButtonLooksPressedWhileHeldAndDisabledWhenItCannotBePressed) {
    ember::GameObject& object = Widget("Button", {400, 200});
    object.AddComponent<ember::Image>().color = ember::Color::white;
    auto& button = object.AddComponent<ember::Button>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    // The image is white, so multiplying by a look's tint gives exactly the tint, and each look
    // can be told by its grey.
    button.pressedLook.tint = ember::Color::FromBytes(128, 128, 128);
    button.disabledLook.tint = ember::Color::FromBytes(64, 64, 64);
    const ember::Vec2 centre{540, 960}, beside{100, 100};

    Frames(1);
    EXPECT_EQ(At(*Shot(), centre), Rgba(255, 255, 255));
    // Press and release go into separate frames here, so that a frame is drawn with the button
    // held.
    PushMouse(centre, true);
    Frames(1);
    EXPECT_EQ(At(*Shot(), centre), Rgba(128, 128, 128));
    // Let go off the button: no press, and the look comes back.
    PushMouse(beside, false);
    Frames(2);
    EXPECT_EQ(At(*Shot(), centre), Rgba(255, 255, 255));
    EXPECT_EQ(clicks, 0);

    PushMouse(centre, true);
    Frames(1);
    // Released over the button this time, which makes it a click; the count of 1 also shows that
    // the earlier release elsewhere was not added late.
    PushMouse(centre, false);
    Frames(2);
    EXPECT_EQ(clicks, 1);

    button.interactable = false;
    Frames(1);
    EXPECT_EQ(At(*Shot(), centre), Rgba(64, 64, 64));
    // A look's sprite replaces the Image's: a missing one shows magenta.
    button.disabledLook = {ember::Color::white, ember::Sprite{"no_such_picture", std::nullopt}};
    Frames(1);
    EXPECT_EQ(At(*Shot(), centre), Rgba(255, 0, 255));
}

// One way of filling, with points that must show the image's colour and points that must show the
// black behind it. PrintTo lets gtest print the case's name instead of the struct's raw bytes.
struct FillCase {
    const char* name;
    ember::FillMethod method;
    float amount;
    // In the cases below, a quarter filled covers x 340..440 from the left, or y 760..860 from the
    // bottom. A radial quarter runs from twelve to three o'clock, so it holds only points with x
    // above 540 and y above 960.
    std::vector<ember::Vec2> filled, empty;  // canvas points in a 400 x 400 image at the centre
    friend void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }
};

class Fills : public WidgetTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fills, AnImageShowsItsFilledPartOnly) {
    const FillCase& c = GetParam();
    auto& image = Widget("Bar", {400, 400}).AddComponent<ember::Image>();
    image.color = ember::Color::FromBytes(200, 40, 40);
    // Method None ignores the amount: the case "Whole" passes 0.3 and still expects both far
    // corners to be filled.
    image.fillMethod = c.method;
    image.SetFillAmount(c.amount);
    Frames(1);
    const auto picture = Shot();
    for (ember::Vec2 p : c.filled) EXPECT_EQ(At(*picture, p), Rgba(200, 40, 40)) << p.x << "," << p.y;
    for (ember::Vec2 p : c.empty) EXPECT_EQ(At(*picture, p), Rgba(0, 0, 0)) << p.x << "," << p.y;
}

// The image spans 340..740 by 760..1160.
INSTANTIATE_TEST_SUITE_P(
    Methods, Fills,
    ::testing::Values(FillCase{"Whole", ember::FillMethod::None, 0.3f, {{360, 780}, {720, 1140}}, {}},
                      FillCase{"HorizontalFromTheLeft", ember::FillMethod::Horizontal, 0.25f, {{360, 960}},
                               {{480, 960}, {720, 960}}},
                      FillCase{"VerticalFromTheBottom", ember::FillMethod::Vertical, 0.25f, {{540, 780}},
                               {{540, 900}, {540, 1140}}},
                      FillCase{"RadialClockwiseFromTheTop", ember::FillMethod::Radial, 0.25f,
                               {{600, 1100}, {700, 1000}}, {{480, 1100}, {600, 820}, {400, 820}}},
                      FillCase{"Empty", ember::FillMethod::Horizontal, 0.0f, {}, {{360, 960}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A draining bar holds each width for a while: scaled copies of those widths would be made and
// dropped all along. A full bar keeps its size, and its copies.
TEST_F(Widgets, ABarThatIsNotFullMakesNoScaledCopiesAsItDrains) {
    auto& bar = Widget("Bar", {770, 36}).AddComponent<ember::Image>();
    bar.sprite = ember::Sprite{"bar_fill_health", std::nullopt};
    bar.fillMethod = ember::FillMethod::Horizontal;
    const auto& prescaled = window->renderer().prescaled();
    // More than one frame at a steady size, as the copies are not made the first time a size is
    // drawn.
    Frames(3);
    const std::uint64_t whenFull = prescaled.texturesCreated();
    // Without this check the final comparison would also pass if no copies were ever made.
    EXPECT_GT(whenFull, 0u) << "the full bar is drawn from scaled copies";
    for (int step = 1; step <= 20; ++step) {
        // Amounts run from 0.98 down to 0.6. The full bar is 385 pixels wide, so each step takes
        // off 7.7 pixels, and holding it for five frames gives a copy every chance to be made.
        bar.SetFillAmount(1.0f - 0.02f * static_cast<float>(step));
        Frames(5);
    }
    // Compares copies made, not copies still held, so one that was made and dropped during the
    // drain would show too.
    EXPECT_EQ(prescaled.texturesCreated(), whenFull);
}

TEST_F(Widgets, PicturesThatMeetAtAFractionOfAPixelLeaveNoSeamAndReachTheEdge) {
    const ember::Color red = ember::Color::FromBytes(200, 40, 40);
    // Edges at 166.65 and 50.3 output pixels from the left and the bottom.
    Widget("Left", {333.3f, 100.6f}, {166.65f, 50.3f}).AddComponent<ember::Image>().color = red;
    // Spans 333.3..1080 in canvas units, starting exactly where Left ends and stopping at the
    // window's right edge. Pixel column 166 is shared by both pictures, and a blend with the black
    // behind would show there.
    Widget("Right", {746.7f, 100.6f}, {333.3f + 373.35f, 50.3f}).AddComponent<ember::Image>().color = red;
    Frames(1);
    const auto picture = Shot();
    // The top edge lies at 960 - 50.3 = 909.7, so row 910 is the first one covered entirely, and
    // 959 is the window's last.
    for (int y : {910, 935, 959})
        for (int x = 0; x < 540; ++x) ASSERT_EQ(picture->At(x, y), Rgba(200, 40, 40)) << x << "," << y;
}

TEST_F(Widgets, AnAnimatorsTintAndFadeReachTheImagesAndLabelsUnderIt) {
    ember::GameObject& panel = Widget("Panel", {1080, 1920});
    auto clip = std::make_shared<ember::AnimationClip>("Flash", 1.0f, true);
    // White times the red tint at alpha 0.5 over black gives 127.5, drawn as 128, for image and
    // label alike.
    clip->TintKey(0.0f, 1.0f, 0.0f, 0.0f).Key(ember::AnimatedProperty::Alpha, 0.0f, 0.5f);
    panel.AddComponent<ember::Animator>(ember::AnimatorControllerBuilder().State("Flash", clip).Build());
    auto& image = world.CreateObject("Image", &panel).AddComponent<ember::Image>();
    image.color = ember::Color::white;
    ember::GameObject& labelObject = world.CreateObject("Label", &panel);
    auto& label = labelObject.AddComponent<ember::Text>();
    label.text = "\u2588\u2588\u2588";  // full blocks: solid ink
    label.fontSize = 200;
    label.color = ember::Color::white;
    label.alignment = ember::TextAlignment::Center;
    // The two overlap at the centre, so each is checked with the other switched off; otherwise one
    // could hide a tint missing from the other.
    image.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(At(*Shot(), {540, 960}), Rgba(128, 0, 0));
    image.SetEnabled(true);
    label.SetEnabled(false);
    Frames(1);
    // Far from the label's text, in a corner that the image covers because it fills the panel.
    EXPECT_EQ(At(*Shot(), {100, 100}), Rgba(128, 0, 0));
}

TEST_F(Widgets, ACanvasGroupFadesWhatIsUnderIt) {
    ember::GameObject& panel = Widget("Panel", {400, 400});
    // Set on the panel that also holds the image, so the fade reaches the group's own object:
    // white at half alpha over black is 128.
    panel.AddComponent<ember::CanvasGroup>().SetAlpha(0.5f);
    panel.AddComponent<ember::Image>().color = ember::Color::white;
    Frames(1);
    EXPECT_EQ(At(*Shot(), {540, 960}), Rgba(128, 128, 128));
}

TEST_F(Widgets, AFocusedInputFieldTakesTypedTextAndBackspace) {
    ember::GameObject& object = Widget("Field", {600, 100});
    object.AddComponent<ember::Image>().color = ember::Color::gray;
    auto& field = object.AddComponent<ember::InputField>();
    auto& label = world.CreateObject("Text", &object).AddComponent<ember::Text>();
    field.textComponent = &label;
    PushMouse({540, 960}, true);
    Frames(1);
    PushMouse({540, 960}, false);
    Frames(2);
    // Fatal, since typed text only goes to a focused field and the later checks would tell
    // nothing.
    ASSERT_TRUE(field.focused());
    // The é takes two bytes in UTF-8, so the backspace below must remove a whole character, not
    // one byte, to leave "lv".
    for (const char* typed : {"lv", "é"}) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // SDL's text event holds a fixed array; snprintf keeps within it and ends the string with
        // a zero.
        std::snprintf(event.text.text, sizeof event.text.text, "%s", typed);
        SDL_PushEvent(&event);
    }
    // One frame handles both queued events, in the order they were pushed.
    Frames(1);
    EXPECT_EQ(field.text(), "lvé");
    ember::testing::PushKeyDown(SDLK_BACKSPACE);
    Frames(1);
    EXPECT_EQ(field.text(), "lv");
    EXPECT_EQ(label.text, "lv");
}

}  // namespace
}  // namespace emberpath::testing
