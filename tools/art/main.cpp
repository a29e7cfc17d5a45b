// emberpath-art: draws every picture of the game and writes assets/sprites/*.png and manifest.json,
// and the web app's icons into assets/web/.
// Everything is drawn here from shapes and palettes; the same program writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

#include "tools/art/sheet.hpp"

namespace {

using namespace emberpath::art;

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
    return text;
}

// Builds one JSON object on a single line, for example {"frames": 4, "ppu": 16, "pivot": [0.5,
// 0]}. The "slice" key appears only when the sheet has one, so a reader must treat it as optional.
std::string ManifestEntry(const Sheet& sheet) {
    std::string entry = "{\"frames\": " + std::to_string(sheet.frames.size()) +
                        ", \"ppu\": " + std::to_string(sheet.ppu) + ", \"pivot\": [" +
                        Number(sheet.pivotX) + ", " + Number(sheet.pivotY) + "]";
    if (sheet.slice) {
        const auto& s = *sheet.slice;
        entry += ", \"slice\": [" + std::to_string(s[0]) + ", " + std::to_string(s[1]) + ", " +
                 std::to_string(s[2]) + ", " + std::to_string(s[3]) + "]";
    }
    return entry + "}";
}

void WriteAll(const std::filesystem::path& folder) {
    std::vector<Sheet> sheets;
    AddHero(sheets);
    AddMobs(sheets);
    AddBosses(sheets);
    AddFlashes(sheets);  // of the hero and every creature, drawn just above
    AddMerchant(sheets);
    AddEffects(sheets);
    AddRewardEffects(sheets);
    AddBlowEffects(sheets);
    AddScenery(sheets);
    AddLands(sheets);
    AddIcons(sheets);
    AddInterface(sheets);
    AddHudPlate(sheets);

    std::filesystem::create_directories(folder);
    std::map<std::string, std::string> manifest;  // sorted by name, so the file never reorders
    for (const Sheet& sheet : sheets) {
        // emplace keeps the first entry and reports false for a repeated name. Testing that before
        // SavePng stops the second picture from overwriting the first one's file, though files
        // saved earlier in the loop stay on disk.
        if (!manifest.emplace(sheet.name, ManifestEntry(sheet)).second)
            throw std::logic_error("two pictures are named " + sheet.name);
        SavePng(Strip(sheet.frames), (folder / (sheet.name + ".png")).string());
    }
    // Binary mode keeps "\n" as one byte on Windows too, so the manifest has the same bytes on
    // each platform.
    std::ofstream out(folder / "manifest.json", std::ios::binary);
    out << "{\n";
    std::size_t written = 0;
    // The count rises before the comparison, so with three entries the first two end in a comma
    // and the third does not, as JSON requires.
    for (const auto& [name, entry] : manifest)
        out << "  \"" << name << "\": " << entry << (++written < manifest.size() ? ",\n" : "\n");
    out << "}\n";
    // Stream errors stick, so this one check also catches a file that could not be opened.
    if (!out) throw std::runtime_error("cannot write " + (folder / "manifest.json").string());
}

void WriteAppIcons(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const AppIcon& icon : AppIcons())
        SavePng(icon.image, (folder / (icon.name + ".png")).string());
}

}  // namespace

int main(int argc, char** argv) {
    // Help is recognised only as the sole argument; with a second argument, "--help" is taken as a
    // folder name.
    const bool help =
        argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
    if (help || argc > 3) {
        (help ? std::cout : std::cerr)
            << "usage: emberpath-art [FOLDER [ICONS]]\n"
               "Draws every sprite and writes FOLDER/*.png and FOLDER/manifest.json "
               "(default assets/sprites),\n"
               "and the web app's icons into ICONS (default assets/web; with FOLDER alone, "
               "none).\n";
        // Exit codes: 0 for success or requested help, 1 for a failure while drawing or writing, 2
        // for too many arguments.
        return help ? 0 : 2;
    }
    const std::filesystem::path folder = argc >= 2 ? argv[1] : "assets/sprites";
    // An empty path means no icons. Naming only FOLDER therefore leaves assets/web untouched,
    // while a run without arguments fills both default folders.
    const std::filesystem::path icons = argc == 3 ? argv[2] : argc == 1 ? "assets/web" : "";
    try {
        WriteAll(folder);
        if (!icons.empty()) WriteAppIcons(icons);
    } catch (const std::exception& error) {
        std::cerr << "emberpath-art: " << error.what() << "\n";
        return 1;
    }
    std::cout << "emberpath-art: wrote " << folder.string()
              << (icons.empty() ? "" : " and " + icons.string()) << "\n";
    return 0;
}
