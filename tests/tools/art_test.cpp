// The art generator as the game meets its output: every sprite the scenes name is in the manifest
// with a strip of the agreed frames, nothing drawn is blank, layers tile, and the committed
// pictures are the ones the generator draws today, byte for byte on every run; so are the web
// app's icons.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/shell.hpp"

namespace {

namespace fs = std::filesystem;

// Decoded pixels, four bytes each in red, green, blue, alpha order, rows packed without padding.
// Load answers the default value, 0 by 0 with no bytes, for a file it cannot read, so tests check
// the size before they touch pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. The index is not
    // checked, so the caller keeps x and y inside the picture.
    const std::uint8_t* At(int x, int y) const {
        return &rgba[static_cast<std::size_t>((y * width + x) * 4)];
    }
};

Picture Load(const fs::path& path) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(path.c_str()),
                                                                SDL_FreeSurface);
    if (!loaded) return {};
    // A PNG may decode to a palette or to three channels. Converting to RGBA32, which means that
    // byte order on any machine, lets the tests read alpha at offset 3 whatever the file holds.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    Picture picture{surface->w, surface->h, {}};
    // SDL may pad a row, making pitch larger than width * 4. Copying row by row drops the padding
    // that At's arithmetic does not allow for.
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        picture.rgba.insert(picture.rgba.end(), row, row + surface->w * 4);
    }
    return picture;
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
// empty string.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The generator runs for the whole suite, not for each test. Most tests read the first run's
// folder through Drawn, DrawnIcon and Entry; the second run is there to be compared with the
// first.
class ArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root_ = new fs::path(fs::temp_directory_path() /
                             ("emberpath-art-" + std::to_string(::getpid())));
        for (const char* run : {"first", "second"}) {
            // The program takes the sprite folder and then the icon folder, which lies inside it.
            // Joining standard error to the output puts the program's own complaint into the
            // failed assertion's message.
            const auto result = emberpath::testing::RunShell(
                std::string(EMBERPATH_ART_BINARY) + " '" + (*root_ / run).string() + "' '" +
                (*root_ / run / "web").string() + "' 2>&1");
            ASSERT_EQ(result.status, 0) << result.output;
        }
        std::ifstream in(*root_ / "first" / "manifest.json");
        manifest_ = new nlohmann::json(nlohmann::json::parse(in));
    }
    // Deleting a null manifest_ is harmless, so this also cleans up when set-up stopped before the
    // manifest was parsed.
    static void TearDownTestSuite() {
        fs::remove_all(*root_);
        delete root_;
        delete manifest_;
    }

    static fs::path Drawn(const std::string& name) { return *root_ / "first" / (name + ".png"); }
    static fs::path DrawnIcon(const std::string& name) {
        return *root_ / "first" / "web" / (name + ".png");
    }
    // On this non-const manifest, operator[] adds a null entry for an unknown name, and value()
    // throws on null. The catalogue test therefore asks contains() first.
    static const nlohmann::json& Entry(const std::string& name) { return (*manifest_)[name]; }

    // Static because the suite's set-up and tear-down are static and gtest makes a new ArtTest
    // object for each test.
    static fs::path* root_;
    static nlohmann::json* manifest_;
};

fs::path* ArtTest::root_ = nullptr;
nlohmann::json* ArtTest::manifest_ = nullptr;

// The name serves both as the manifest's key and as the PNG's name without its extension.
struct Expected {
    const char* name;
    int frames;
};

// Each land's sky, far layer, near layer and ground; the meadow's first.
constexpr std::array<std::array<const char*, 4>, 5> kLands{{
    {"sky", "layer_far_hills", "layer_woods", "layer_ground"},
    {"sky_fen", "layer_fen_far", "layer_fen_reeds", "layer_fen_ground"},
    {"sky_wastes", "layer_wastes_dunes", "layer_wastes_trees", "layer_wastes_ground"},
    {"sky_marsh", "layer_marsh_far", "layer_marsh_lanterns", "layer_marsh_ground"},
    {"sky_crypt", "layer_crypt_arches", "layer_crypt_pillars", "layer_crypt_ground"},
}};

// Built on the first call and kept for later ones. A picture added to kLands joins by itself,
// while a new creature or still has to be added to its list here.
const std::vector<Expected>& Catalogue() {
    static const std::vector<Expected> catalogue = [] {
        std::vector<Expected> all{{"hero", 20},         {"merchant", 4},
                                  {"hero_effects", 12}, {"progress_pointer", 1},
                                  {"progress_mob", 1},  {"progress_merchant", 1},
                                  {"progress_boss", 1}};
        for (const auto& land : kLands)
            for (const char* picture : land) all.push_back({picture, 1});
        // Creatures share one strip length of 11 frames; the hero and the merchant have their own
        // counts above.
        for (const char* creature :
             {"ashling", "cinder_rat", "mossback", "dusk_wisp", "slag_beetle", "thorn_hound",
              "bog_lantern", "grave_moth", "ember_warden", "mire_queen", "ash_colossus",
              "night_heron", "gilded_lich"})
            all.push_back({creature, 11});
        for (const char* still : {"coin",           "magic_stone",     "relic_endurance",
                                  "relic_vampire",  "relic_power",     "relic_protection",
                                  "relic_necklace", "debuff_stun",     "debuff_bleeding",
                                  "debuff_burning", "debuff_poison",   "debuff_freeze",
                                  "shop_heal",      "shop_stamina",    "shop_damage",
                                  "shop_armor",     "sold_stamp",      "shop_nothing",
                                  "icon_pause",     "icon_music_on",   "icon_music_off",
                                  "icon_sound_on",  "icon_sound_off",  "heart",
                                  "bolt",           "panel",           "window_frame",
                                  "button",         "button_pressed",  "button_disabled",
                                  "bar_frame",      "bar_fill_health", "bar_fill_stamina",
                                  "bar_fill_enemy", "toggle_on",       "toggle_off",
                                  "banner",         "item_slot",       "item_outline",
                                  "lock",           "icon_upgrades",   "icon_relics",
                                  "icon_quests",    "icon_shop",       "icon_quit",
                                  "icon_back",      "menu_title",      "quest_done"})
            all.push_back({still, 1});
        return all;
    }();
    return catalogue;
}

TEST_F(ArtTest, EveryCatalogueSpriteIsAStripOfItsFramesNoneBlankNoTwoNeighboursAlike) {
    for (const Expected& expected : Catalogue()) {
        SCOPED_TRACE(expected.name);
        ASSERT_TRUE(manifest_->contains(expected.name));
        // A picture of one frame may leave "frames" out of its entry, hence the default of 1.
        EXPECT_EQ(Entry(expected.name).value("frames", 1), expected.frames);
        const Picture strip = Load(Drawn(expected.name));
        // A picture that failed to load has width 0 and stops here, before the division into
        // cells.
        ASSERT_GT(strip.width, 0);
        ASSERT_EQ(strip.width % expected.frames, 0);
        const int cell = strip.width / expected.frames;
        std::vector<std::vector<std::uint8_t>> frames(static_cast<std::size_t>(expected.frames));
        // Frames lie side by side: with cells 32 wide, frame 2 covers columns 64 to 95. Its pixels
        // are gathered row by row into one vector, so comparing two frames is comparing two
        // vectors.
        for (int f = 0; f < expected.frames; ++f) {
            int opaque = 0;
            for (int y = 0; y < strip.height; ++y)
                for (int x = f * cell; x < (f + 1) * cell; ++x) {
                    const std::uint8_t* p = strip.At(x, y);
                    frames[static_cast<std::size_t>(f)].insert(
                        frames[static_cast<std::size_t>(f)].end(), p, p + 4);
                    // Even a faint pixel counts as drawn here; the thumb test below asks for at
                    // least half opacity instead.
                    opaque += p[3] != 0;
                }
            EXPECT_GT(opaque, 0) << "frame " << f << " is empty";
            // Each frame is compared with the one before it, so a still held by mistake shows up.
            // The last frame is not compared with the first, and frames further apart may be
            // alike.
            if (f > 0) {
                EXPECT_NE(frames[static_cast<std::size_t>(f)],
                          frames[static_cast<std::size_t>(f - 1)])
                    << "frame " << f;
            }
        }
    }
}

TEST_F(ArtTest, NineSliceBordersLeaveAMiddleToStretch) {
    for (const auto& [name, entry] : manifest_->items()) {
        if (!entry.contains("slice")) continue;
        SCOPED_TRACE(name);
        const auto slice = entry["slice"].get<std::vector<int>>();  // left, bottom, right, top
        ASSERT_EQ(slice.size(), 4u);
        const Picture picture = Load(Drawn(name));
        // The sums pair left with right and bottom with top. The strict comparison leaves at least
        // one pixel to stretch: borders of 8 and 8 fail in a picture 16 wide and pass in one 17
        // wide.
        EXPECT_LT(slice[0] + slice[2], picture.width);
        EXPECT_LT(slice[1] + slice[3], picture.height);
    }
}

// The mean colour step across the wrap (last column to first) against the mean step between
// neighbouring columns inside: a seam is a step much larger than the picture's own.
TEST_F(ArtTest, BackgroundsSpanTheViewAndTileWithoutASeam) {
    for (const auto& land : kLands)
        for (const char* name : land) {
            SCOPED_TRACE(name);
            const Picture picture = Load(Drawn(name));
            // Width in pixels over pixels per unit gives world units: 540 pixels at 50 a unit make
            // the 10.8 units of the view.
            EXPECT_FLOAT_EQ(static_cast<float>(picture.width) / Entry(name).value("ppu", 16),
                            10.8f);
            // Sums the absolute differences of all four channels down two columns and divides by
            // the height, so the result runs from 0 for equal columns to 1020.
            auto step = [&](int a, int b) {
                double sum = 0.0;
                for (int y = 0; y < picture.height; ++y)
                    for (int c = 0; c < 4; ++c)
                        sum += std::abs(picture.At(a, y)[c] - picture.At(b, y)[c]);
                return sum / picture.height;
            };
            double inside = 0.0;
            for (int x = 0; x + 1 < picture.width; ++x) inside += step(x, x + 1);
            inside /= picture.width - 1;
            // The added 2.0 leaves room for a small difference in a nearly flat picture, whose
            // inner mean is close to 0. With an inner mean of 3, a wrap step of up to 8 passes.
            EXPECT_LE(step(picture.width - 1, 0), 2.0 * inside + 2.0);
        }
    // Measuring the meadow's sky is enough, since the next test holds the other skies to its size
    // and scale.
    EXPECT_FLOAT_EQ(static_cast<float>(Load(Drawn("sky")).height) / Entry("sky").value("ppu", 16),
                    19.2f);
}

// The layers of world.json are placed alike in every land: each land's sky and layers have the
// meadow's sizes, scale and pivots, so that the paths line up and the creatures stand on them.
TEST_F(ArtTest, EveryLandsPicturesFitTheMeadowsPlaces) {
    // Starts at 1 because land 0 is the meadow, the model for the rest.
    for (std::size_t land = 1; land < kLands.size(); ++land)
        for (std::size_t part = 0; part < 4; ++part) {
            const char* name = kLands[land][part];
            const char* meadow = kLands[0][part];
            SCOPED_TRACE(name);
            const Picture picture = Load(Drawn(name)), model = Load(Drawn(meadow));
            EXPECT_EQ(picture.width, model.width);
            EXPECT_EQ(picture.height, model.height);
            EXPECT_EQ(Entry(name).value("ppu", 0), Entry(meadow).value("ppu", 0));
            EXPECT_EQ(Entry(name)["pivot"], Entry(meadow)["pivot"]);
        }
}

// Seen in the 540 x 960 window, a phone's screen (about 68 mm across a 5.5-inch 16:9 one: 7.9 px a
// millimetre), every creature is at least a thumb's width, 9 mm or 71 px: the side of the square
// as large as its walking figure's box. The view is 10.8 units across, 50 px a unit.
TEST_F(ArtTest, EveryCreatureIsAtLeastAThumbWideOnAPhone) {
    constexpr double kThumbPixels = 71.0, kPixelsPerUnit = 540.0 / 10.8;
    for (const char* creature :
         {"hero", "merchant", "ashling", "cinder_rat", "mossback", "dusk_wisp", "slag_beetle",
          "thorn_hound", "bog_lantern", "grave_moth", "ember_warden", "mire_queen", "ash_colossus",
          "night_heron", "gilded_lich"}) {
        SCOPED_TRACE(creature);
        const Picture strip = Load(Drawn(creature));
        const int cell = strip.width / Entry(creature).value("frames", 1);
        // The box starts inside out, so the first solid pixel sets all four sides. If none is
        // found, left stays at cell and right at -1, and the assertion below fails.
        int left = cell, right = -1, top = strip.height, bottom = -1;
        // Looks at the first frame alone and takes pixels at least half opaque, so a soft glow
        // does not make a creature count as larger.
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < cell; ++x)
                if (strip.At(x, y)[3] >= 128) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_LE(left, right);
        const double scale = kPixelsPerUnit / Entry(creature).value("ppu", 16.0);
        // Both edge pixels belong to the box, hence the + 1. At 16 pixels a unit the scale is
        // 3.125, so a box of 20 by 30 becomes 62.5 by 93.75, whose square has a side of about 76.5
        // and passes.
        const double width = (right - left + 1) * scale, height = (bottom - top + 1) * scale;
        EXPECT_GE(std::sqrt(width * height), kThumbPixels) << width << " x " << height << " px";
    }
}

// The plain icons are tiles with clear rounded corners; the maskable ones fill their whole square,
// since a launcher cuts its own shape from them. Both are whole-number enlargements of one drawing.
TEST_F(ArtTest, AppIconsHaveTheirSizesAndTheMaskableOnesFillTheirSquare) {
    for (const int size : {192, 512}) {
        for (const bool maskable : {false, true}) {
            const std::string name =
                std::string(maskable ? "icon-maskable-" : "icon-") + std::to_string(size);
            SCOPED_TRACE(name);
            const Picture icon = Load(DrawnIcon(name));
            // The exact size has to hold before the loop below, which indexes size * size pixels
            // directly.
            ASSERT_EQ(icon.width, size);
            ASSERT_EQ(icon.height, size);
            int clear = 0;
            // Alpha is the fourth byte of each pixel, so the loop starts at 3 and steps by 4.
            for (int i = 3; i < size * size * 4; i += 4) clear += icon.rgba[i] == 0;
            if (maskable)
                EXPECT_EQ(clear, 0);
            else
                EXPECT_EQ(icon.At(0, 0)[3] + icon.At(size - 1, size - 1)[3], 0);
            EXPECT_EQ(icon.At(size / 2, size / 2)[3], 255);
        }
    }
}

// Compares three folders: the file names of the first run with the committed ones, then each
// file's bytes with the second run, then its content with the committed copy.
void ExpectCommittedAsDrawn(const fs::path& drawnFolder, const fs::path& secondRun,
                            const fs::path& committed) {
    std::vector<std::string> drawn;
    // The sprite folder also holds the "web" folder, which has its own call, so folders are
    // skipped on this side.
    for (const auto& file : fs::directory_iterator(drawnFolder))
        if (file.is_regular_file()) drawn.push_back(file.path().filename().string());
    std::vector<std::string> inRepository;
    for (const auto& file : fs::directory_iterator(committed))
        inRepository.push_back(file.path().filename().string());
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    // The comparison then catches a missing file as well as a leftover one.
    std::sort(drawn.begin(), drawn.end());
    std::sort(inRepository.begin(), inRepository.end());
    EXPECT_EQ(drawn, inRepository)
        << "run emberpath-art from the source folder and commit " << committed.string();
    for (const std::string& file : drawn) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Bytes(drawnFolder / file), Bytes(secondRun / file));
        // Committed PNGs are compared by their decoded pixels, so the same picture compressed
        // differently still matches. Other files, such as the manifest, must match byte for byte.
        if (file.ends_with(".png")) {
            const Picture fresh = Load(drawnFolder / file), kept = Load(committed / file);
            EXPECT_TRUE(fresh.width == kept.width && fresh.height == kept.height &&
                        fresh.rgba == kept.rgba)
                << "the committed picture is out of date";
        } else {
            EXPECT_EQ(Bytes(drawnFolder / file), Bytes(committed / file));
        }
    }
}

TEST_F(ArtTest, TheGeneratorIsDeterministicAndTheCommittedArtIsItsOutput) {
    const fs::path assets = fs::path(EMBERPATH_SOURCE_DIR) / "assets";
    ExpectCommittedAsDrawn(*root_ / "first", *root_ / "second", assets / "sprites");
    ExpectCommittedAsDrawn(*root_ / "first" / "web", *root_ / "second" / "web", assets / "web");
}

// A path below a regular file can never become a folder, which makes the generator fail without
// depending on permissions.
TEST(ArtGenerator, AFolderItCannotMakeIsRefusedByName) {
    const fs::path file =
        fs::temp_directory_path() / ("emberpath-art-file-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(file) << "not a folder";
    const auto run = emberpath::testing::RunShell(std::string(EMBERPATH_ART_BINARY) + " '" +
                                                  (file / "sprites").string() + "' 2>&1");
    fs::remove(file);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find((file / "sprites").string()), std::string::npos) << run.output;
}

}  // namespace
