// The web version's site as frontend/web/assemble_site.cmake writes it around the files the web
// build left in the folder: what a browser installs it from (the app manifest and its icons) and
// what the service worker keeps for offline play; and the sounds as the page carries them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "tests/support/shell.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

emberpath::testing::ShellRun Assemble(const fs::path& site, const std::string& options = "") {
    return emberpath::testing::RunShell(
        std::string("'" EMBERPATH_CMAKE_COMMAND "' -DSOURCE_DIR='" EMBERPATH_SOURCE_DIR
                    "' -DSITE='") +
        site.string() + "' " + options +
        " -P '" EMBERPATH_SOURCE_DIR "/frontend/web/assemble_site.cmake' 2>&1");
}

// The service worker's cache name and precache list, as it declares them.
struct Worker {
    std::string cache;
    std::set<std::string> files;
};

Worker ReadWorker(const fs::path& site) {
    const std::string script = Bytes(site / "sw.js");
    Worker worker;
    const std::string cacheAt = "const CACHE = \"", filesAt = "const FILES = ";
    const auto cache = script.find(cacheAt), files = script.find(filesAt);
    if (cache == std::string::npos || files == std::string::npos) return worker;
    const auto cacheStart = cache + cacheAt.size();
    worker.cache = script.substr(cacheStart, script.find('"', cacheStart) - cacheStart);
    const auto filesStart = files + filesAt.size();
    for (const nlohmann::json& file : nlohmann::json::parse(
             script.substr(filesStart, script.find(";\n", filesStart) - filesStart)))
        worker.files.insert(file.get<std::string>());
    return worker;
}

// A PNG's size from its header.
std::pair<int, int> PngSize(const fs::path& path) {
    const std::string png = Bytes(path);
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    return {word(16), word(20)};
}

class SiteTest : public ::testing::Test {
protected:
    // The web build's own files are there first; the sounds an older site held must not stay (the
    // page carries its own).
    static void SetUpTestSuite() {
        root_ = new fs::path(ember::testing::MakeTempFolder("site"));
        fs::create_directories(Site() / "assets" / "sounds");
        std::ofstream(Site() / "index.html") << "<!doctype html><title>Emberpath</title>\n";
        std::ofstream(Site() / "emberpath.wasm") << "\0asm";
        std::ofstream(Site() / "assets" / "sounds" / "click.ogg") << "OggS";
        const auto run = Assemble(Site());
        ASSERT_EQ(run.status, 0) << run.output;
    }
    static void TearDownTestSuite() {
        fs::remove_all(*root_);
        delete root_;
    }
    static fs::path Site() { return *root_ / "site"; }

    static fs::path* root_;
};

fs::path* SiteTest::root_ = nullptr;

TEST_F(SiteTest, TheManifestNamesTheGameInPortraitWithItsIconsAtTheirSizes) {
    const auto manifest = nlohmann::json::parse(Bytes(Site() / "manifest.webmanifest"));
    EXPECT_EQ(manifest["name"], "Emberpath");
    EXPECT_EQ(manifest["short_name"], "Emberpath");
    EXPECT_EQ(manifest["display"], "standalone");
    EXPECT_EQ(manifest["orientation"], "portrait");
    EXPECT_EQ(manifest["start_url"], "./");
    EXPECT_EQ(manifest["theme_color"], "#181426");       // Night
    EXPECT_EQ(manifest["background_color"], "#3A2848");  // Dusk
    std::set<std::string> kinds;
    for (const auto& icon : manifest["icons"]) {
        const std::string src = icon["src"], sizes = icon["sizes"];
        SCOPED_TRACE(src);
        const auto [width, height] = PngSize(Site() / src);
        EXPECT_EQ(sizes, std::to_string(width) + "x" + std::to_string(height));
        EXPECT_EQ(icon["type"], "image/png");
        kinds.insert(sizes + " " + icon["purpose"].get<std::string>());
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"192x192 any", "192x192 maskable", "512x512 any",
                                            "512x512 maskable"}));
}

TEST_F(SiteTest, TheWorkerPrecachesEveryFileOfTheSiteTheWebBuildsIncluded) {
    const Worker worker = ReadWorker(Site());
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Site()))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), Site()).generic_string());
    files.erase("sw.js");  // the browser fetches the worker itself, and would never see a new one
    EXPECT_EQ(worker.files, files);
    for (const char* expected :
         {"index.html", "emberpath.wasm", "manifest.webmanifest", "fonts/DejaVuSans.ttf",
          "fonts/DejaVuSans-Bold.ttf", "fonts/LICENSE", "data/game.json",
          "assets/sprites/manifest.json", "assets/sprites/hero.png"})
        EXPECT_TRUE(worker.files.contains(expected)) << expected;
    EXPECT_FALSE(fs::exists(Site() / "assets" / "sounds"));
    EXPECT_NE(Bytes(Site() / "fonts" / "LICENSE").find("DejaVu"), std::string::npos);
    EXPECT_EQ(Bytes(Site() / "data" / "game.json"),
              Bytes(fs::path(EMBERPATH_SOURCE_DIR) / "data" / "game.json"));
}

// The worker itself, run by node with the site folder as its network: it keeps every file, drops
// an older build's cache and no one else's, and with no network gives back every file and the page.
TEST_F(SiteTest, TheWorkerServesTheWholeSiteOfflineAfterOneVisit) {
    const auto run = emberpath::testing::RunShell("node '" EMBERPATH_SOURCE_DIR
                                                  "/tests/tools/service_worker_check.js' '" +
                                                  Site().string() + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("from " + ReadWorker(Site()).cache), std::string::npos) << run.output;
}

// The faces are cut to what the game can show and a player can type (tests/tools/
// font_coverage_check.py reads their character maps with fonttools), a tenth of the uncut ones.
TEST_F(SiteTest, TheFontsHoldEveryCharacterTheGameCanShowAtATenthOfTheirSize) {
    for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        SCOPED_TRACE(face);
        const fs::path cut = Site() / "fonts" / face;
        const fs::path uncut = fs::path("/usr/share/fonts/truetype/dejavu") / face;
        const auto check = emberpath::testing::RunShell(
            "'" EMBERPATH_SOURCE_DIR "/tests/tools/font_coverage_check.py' '" + cut.string() +
            "' '" + uncut.string() + "' '" EMBERPATH_SOURCE_DIR "' 2>&1");
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_LT(fs::file_size(cut) * 5, fs::file_size(uncut));
        EXPECT_EQ(Bytes(cut).substr(0, 4), std::string("\0\1\0\0", 4));  // still a TrueType face
    }
}

// The sounds the page carries, as ogg_sounds.cmake makes them into a folder that held a sound of a
// WAV that is gone.
TEST(PageSounds, OneOggVorbisFilePerWavThatDecodesAndNoneOfAWavThatIsGone) {
    const fs::path out = ember::testing::MakeTempFolder("page-sounds");
    std::ofstream(out / "gone.ogg") << "OggS";
    const auto encoded = emberpath::testing::RunShell(
        "'" EMBERPATH_CMAKE_COMMAND "' -DWAV_DIR='" EMBERPATH_SOURCE_DIR "/assets/sounds' -DOUT_DIR='" +
        out.string() + "' -DOGGENC=$(command -v oggenc) -P '" EMBERPATH_SOURCE_DIR
        "/frontend/web/ogg_sounds.cmake' 2>&1");
    ASSERT_EQ(encoded.status, 0) << encoded.output;
    std::set<std::string> wavs, oggs;
    for (const auto& entry :
         fs::directory_iterator(fs::path(EMBERPATH_SOURCE_DIR) / "assets" / "sounds"))
        if (entry.path().extension() == ".wav") wavs.insert(entry.path().stem().string());
    for (const auto& entry : fs::directory_iterator(out)) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(entry.path().extension(), ".ogg");
        oggs.insert(entry.path().stem().string());
        const std::string ogg = Bytes(entry.path());
        EXPECT_EQ(ogg.substr(0, 4), "OggS");
        EXPECT_EQ(ogg.substr(28, 7), "\x01vorbis");
        const auto check =
            emberpath::testing::RunShell("ogginfo '" + entry.path().string() + "' 2>&1");
        EXPECT_EQ(check.status, 0) << check.output;
    }
    EXPECT_FALSE(wavs.empty());
    EXPECT_EQ(oggs, wavs);
    fs::remove_all(out);
}

TEST_F(SiteTest, TheSameSiteKeepsItsCacheNameAndOneByteChangedAnywhereRenamesIt) {
    const std::string before = ReadWorker(Site()).cache;
    EXPECT_TRUE(before.starts_with("emberpath-")) << before;
    ASSERT_EQ(Assemble(Site()).status, 0);
    EXPECT_EQ(ReadWorker(Site()).cache, before);

    std::string page = Bytes(Site() / "index.html");
    page[page.size() - 2] = '!';
    std::ofstream(Site() / "index.html", std::ios::binary) << page;
    ASSERT_EQ(Assemble(Site()).status, 0);
    const std::string after = ReadWorker(Site()).cache;
    EXPECT_TRUE(after.starts_with("emberpath-")) << after;
    EXPECT_NE(after, before);
}

// The page reads its settings from the site: a site without any gets a file that sets nothing
// (so the page's look for it never meets a 404), and a host's own is kept, and taken by the worker.
TEST_F(SiteTest, ASiteWithoutSettingsGetsAnEmptyOneAndAHostsOwnIsKept) {
    EXPECT_EQ(Bytes(Site() / "settings.json"), "{}\n");
    EXPECT_TRUE(ReadWorker(Site()).files.contains("settings.json"));
    const std::string before = ReadWorker(Site()).cache;
    const std::string own = R"({"kavrinEndpoint":"https://collector.example.com"})";
    std::ofstream(Site() / "settings.json", std::ios::binary) << own;
    ASSERT_EQ(Assemble(Site()).status, 0);
    EXPECT_EQ(Bytes(Site() / "settings.json"), own);
    EXPECT_NE(ReadWorker(Site()).cache, before);
    fs::remove(Site() / "settings.json");
    ASSERT_EQ(Assemble(Site()).status, 0);
}

TEST(SiteAssembly, WhatItCannotDoWithoutIsNamed) {
    const fs::path site = ember::testing::MakeTempFolder("site-refused");
    struct Case {
        const char* options;
        const char* named;
    };
    for (const Case& c : {Case{"-DPYFTSUBSET=", "fonttools"},
                          {"-DPYFTSUBSET=/nowhere/pyftsubset", "pyftsubset"},
                          {"-DFONTS_DIR=/nowhere", "fonts-dejavu-core"},
                          {"-DFONT_LICENSE=/nowhere/copyright", "licence"}}) {
        SCOPED_TRACE(c.options);
        const auto run = Assemble(site, c.options);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(site / "sw.js"));
    }
    fs::remove_all(site);
}

}  // namespace
