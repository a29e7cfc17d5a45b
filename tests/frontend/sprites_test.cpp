// World sprites drawn from pictures of the asset format: frames of a strip, ppu, pivot, flip,
// tint and sorting, through the camera.
#include <fstream>

#include "engine/render.hpp"
#include "tests/frontend/window_fixture.hpp"

namespace emberpath::testing {
namespace {

// The value has alpha in its top byte and red in its lowest, because RGBA32 stores the bytes R, G,
// B, A in memory order and a little-endian word reads them backwards.
constexpr std::uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u, kGreen = 0xFF00FF00u;  // RGBA32 as read

// A strip of two 4 x 4 frames: frame 0 red on its left half and blue on its right, frame 1 green.
void WriteStrip(const std::filesystem::path& folder) {
    SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<std::uint32_t*>(strip->pixels);
    // Pitch counts bytes, so pitch / 4 steps one row down in 32-bit pixels even if SDL pads the
    // rows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) pixels[y * (strip->pitch / 4) + x] = x < 2 ? kRed : x < 4 ? kBlue : kGreen;
    IMG_SavePNG(strip, (folder / "strip.png").string().c_str());
    SDL_FreeSurface(strip);
    // The unnamed stream closes at the end of this statement, so the manifest is complete on disk
    // before the window is built. Four pixels at ppu 4 make a frame one world unit wide and tall.
    std::ofstream(folder / "manifest.json") << R"({"strip": {"frames": 2, "ppu": 4, "pivot": [0.5, 0]}})";
}

class Sprites : public ::testing::Test {
protected:
    Sprites() {
        // Set before the window is built, because SDL picks its video driver when the video
        // subsystem starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        world.log.SetEcho(false);
        const std::filesystem::path folder = TempFile("sprites");
        std::filesystem::create_directories(folder);
        WriteStrip(folder);
        frontend::WindowOptions options;
        options.offscreen = true;
        options.spritesDir = folder;
        window = std::make_unique<frontend::SdlWindow>(options, world.log);
        // 50 output pixels a world unit; the world's origin at pixel (270, 480).
        GameObject& camera = world.CreateObject("MainCamera");
        camera.tag = "MainCamera";
        // The size is half the view's height: 960 pixels over 2 * 9.6 units gives 50 pixels a
        // unit.
        camera.AddComponent<ember::Camera>().orthographicSize = 9.6f;
        camera.GetComponent<ember::Camera>()->backgroundColor = ember::Color::black;
    }
    using GameObject = ember::GameObject;
    // Gives each new object the strip with no frame named, which draws frame 0; a test sets
    // `sprite.frame` to get the green one.
    ember::SpriteRenderer& Sprite(const char* name, ember::Vec3 at) {
        GameObject& object = world.CreateObject(name);
        object.transform.localPosition = at;
        auto& renderer = object.AddComponent<ember::SpriteRenderer>();
        renderer.sprite = ember::Sprite{"strip", std::nullopt};
        return renderer;
    }
    // Runs one tick before the screenshot, so a test can change components and call this straight
    // away. Every call writes the same file, but a Picture holds its own pixels, so earlier shots
    // can still be compared.
    std::unique_ptr<Picture> Shot() {
        world.Tick(1.0f / 60.0f);
        const std::filesystem::path file = TempFile("sprites.png");
        EXPECT_EQ(window->Screenshot(world, file), std::nullopt);
        return std::make_unique<Picture>(file);
    }

    // Declared before the window, which is built with this world's log: members are destroyed in
    // reverse, so the window goes first.
    ember::World world;
    std::unique_ptr<frontend::SdlWindow> window;
};

TEST_F(Sprites, AFrameStandsOnItsPivotAtItsSizeInWorldUnits) {
    Sprite("Creature", {1.0f, 2.0f, 0.0f});
    const auto picture = Shot();
    // One unit square, its bottom centre at world (1, 2): pixels 295..345 across, 330..380 down.
    EXPECT_EQ(picture->At(297, 355), kRed);
    // Most probes sit two pixels inside or outside an edge, which leaves room for rounding. Column
    // 320 is the exact middle, where the blue half begins.
    EXPECT_EQ(picture->At(343, 355), kBlue);
    EXPECT_EQ(picture->At(320, 378), kBlue);
    EXPECT_EQ(picture->At(320, 382), 0xFF000000u);  // below the feet
    EXPECT_EQ(picture->At(293, 355), 0xFF000000u);
    EXPECT_EQ(picture->At(320, 328), 0xFF000000u);
}

TEST_F(Sprites, FlipFrameTintAndScaleChangeWhatIsDrawn) {
    ember::SpriteRenderer& renderer = Sprite("Creature", {0.0f, 0.0f, 0.0f});
    // At the origin the frame covers pixels 245..295 across and 430..480 down, so column 250 lies
    // in its left half and column 290 in its right.
    renderer.flipX = true;
    auto picture = Shot();
    EXPECT_EQ(picture->At(250, 455), kBlue);
    EXPECT_EQ(picture->At(290, 455), kRed);

    renderer.flipX = false;
    renderer.sprite.frame = 1;
    renderer.color = ember::Color{1.0f, 1.0f, 1.0f, 1.0f};
    renderer.material = std::make_shared<ember::Material>();
    // The material's colour multiplies the picture: green 255 * 0.5 = 127.5, drawn as 128 or 0x80.
    // The renderer's own colour is white and changes nothing.
    renderer.material->SetColor(ember::Color{0.0f, 0.5f, 0.0f, 1.0f});
    picture = Shot();
    EXPECT_EQ(picture->At(270, 455), 0xFF008000u);

    renderer.material.reset();
    renderer.gameObject().transform.localScale = {2.0f, 2.0f};
    picture = Shot();
    // Scaling keeps the pivot in place, so the square grows to 220..320 by 380..480. This pixel
    // lay outside it at scale 1.
    EXPECT_EQ(picture->At(222, 385), kGreen);  // two units wide and tall now
}

// A flinch and a shake move only what is drawn: the object stays where it stands.
TEST_F(Sprites, ADrawOffsetMovesItsPictureAndTheCamerasShakeMovesEverything) {
    ember::SpriteRenderer& renderer = Sprite("Creature", {1.0f, 2.0f, 0.0f});
    GameObject& popup = world.CreateObject("Popup");
    popup.transform.localPosition = {-2.0f, -1.0f, 0.0f};
    auto& canvas = popup.AddComponent<ember::Canvas>();
    canvas.renderMode = ember::Canvas::RenderMode::WorldSpace;
    canvas.referenceWidth = 100.0f;
    canvas.referenceHeight = 40.0f;
    popup.AddComponent<ember::Image>().color = ember::Color::FromBytes(0, 255, 0);

    renderer.drawOffset = {0.5f, -0.2f};  // 25 pixels right, 10 down
    auto picture = Shot();
    EXPECT_EQ(picture->At(297 + 25, 355 + 10), kRed);
    // Inside the square without an offset, but left of the moved one, which starts at column 320.
    EXPECT_EQ(picture->At(297, 340), 0xFF000000u);
    EXPECT_EQ(picture->At(147, 522), kGreen);  // the popup has no offset
    EXPECT_EQ(renderer.transform().position(), (ember::Vec3{1.0f, 2.0f, 0.0f}));

    // Cleared so that the next shot shows the shake alone.
    renderer.drawOffset = {};
    ember::Camera& camera = *world.FindByPath("MainCamera")->GetComponent<ember::Camera>();
    camera.drawnShake = {-0.2f, 0.2f};  // all 10 pixels left and up
    picture = Shot();
    EXPECT_EQ(picture->At(297 - 10, 355 - 10), kRed);
    // The square now ends at column 335, so its old right edge is bare.
    EXPECT_EQ(picture->At(343, 355), 0xFF000000u);
    EXPECT_EQ(picture->At(147 - 10, 522 - 10), kGreen);
    // The popup moved to 135..185 by 510..530, and its old bottom right corner is background
    // again.
    EXPECT_EQ(picture->At(193, 538), 0xFF000000u);
    EXPECT_EQ(camera.WorldToViewport({0.0f, 0.0f, 0.0f}).x, 0.5f);  // the view the rules read stays
}

// Both sprites cover the same pixels, and column 250 falls in the red half of Front's frame. Front
// is created first, so with its order back at 0 the later Back covers it.
TEST_F(Sprites, AHigherSortingOrderIsDrawnOverTheTreeOrder) {
    ember::SpriteRenderer& front = Sprite("Front", {0.0f, 0.0f, 0.0f});
    ember::SpriteRenderer& back = Sprite("Back", {0.0f, 0.0f, 0.0f});
    front.sortingOrder = 5;
    back.sprite.frame = 1;
    EXPECT_EQ(Shot()->At(250, 455), kRed);
    front.sortingOrder = 0;
    EXPECT_EQ(Shot()->At(250, 455), kGreen);
}

TEST_F(Sprites, APictureScaledOnceForASteadySizeLooksAsOneScaledEachFrameAndIsFreedOnceGone) {
    ember::SpriteRenderer& renderer = Sprite("Creature", {0.0f, 0.0f, 0.0f});
    // Gives a picture of 75 x 62.5 pixels, so the comparison also covers a size that is not a
    // whole number of pixels.
    renderer.gameObject().transform.localScale = {1.5f, 1.25f};
    const auto scaledEachFrame = Shot();
    // The first frame at a new size makes no copy; the same size drawn again in the second shot
    // does. The two shots therefore take the two drawing paths under comparison.
    EXPECT_EQ(window->renderer().prescaled().live(), 0u);
    const auto scaledOnce = Shot();
    EXPECT_EQ(window->renderer().prescaled().live(), 1u);
    // Compares the whole window, background included. ASSERT stops at the first difference instead
    // of reporting up to 518,400 of them.
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) ASSERT_EQ(scaledOnce->At(x, y), scaledEachFrame->At(x, y)) << x << "," << y;

    world.Destroy(renderer.gameObject());
    // Draws past the number of frames an unused copy is kept, with ten to spare so that the test
    // does not hang on the exact frame of its release.
    for (std::uint64_t frame = 0; frame < frontend::PrescaledPictures::kKeepFrames + 10; ++frame) {
        world.Tick(1.0f / 60.0f);
        window->renderer().Draw(world);
    }
    EXPECT_EQ(window->renderer().prescaled().live(), 0u);
}

TEST_F(Sprites, AWorldSpaceCanvasStandsAtItsObjectInThePlay) {
    GameObject& popup = world.CreateObject("Popup");
    popup.transform.localPosition = {-2.0f, -1.0f, 0.0f};
    auto& canvas = popup.AddComponent<ember::Canvas>();
    canvas.renderMode = ember::Canvas::RenderMode::WorldSpace;
    // At 100 canvas units a world unit, 100 x 40 becomes 1 x 0.4 units, or 50 x 20 pixels.
    canvas.referenceWidth = 100.0f;  // one world unit
    canvas.referenceHeight = 40.0f;
    auto& fill = popup.AddComponent<ember::Image>();
    fill.color = ember::Color::FromBytes(0, 255, 0);
    const auto picture = Shot();
    // Centred on world (-2, -1): pixels 145..195 across, 520..540 down.
    EXPECT_EQ(picture->At(147, 522), kGreen);
    // With the probe above, this checks opposite corners two pixels inside, so a wrong size or
    // centre shows; the two below lie just outside the left and bottom edges.
    EXPECT_EQ(picture->At(193, 538), kGreen);
    EXPECT_EQ(picture->At(143, 530), 0xFF000000u);
    EXPECT_EQ(picture->At(170, 542), 0xFF000000u);
}

}  // namespace
}  // namespace emberpath::testing
