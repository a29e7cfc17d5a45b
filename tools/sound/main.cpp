// Writes every sound of the game into a folder (assets/sounds by default). The same files come
// out on every run, so the committed ones can be regenerated and compared.

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/sound/catalogue.hpp"
#include "tools/sound/loudness.hpp"
#include "tools/sound/wav.hpp"

namespace {

// Peak in dBFS and loudness in LUFS, so a silent, clipping or far too loud sound shows in the
// listing.
void Report(const emberpath::sound::NamedSound& sound) {
    using namespace emberpath::sound;
    std::printf("%-26s %6.2f s  peak %6.1f dBFS  loudness %6.1f LUFS\n", sound.name.c_str(),
                double(sound.samples.size()) / sound.rate, PeakDecibels(sound.samples),
                IntegratedLoudness(sound.samples, sound.rate));
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const char* usage = "usage: emberpath-sound [OUTPUT_FOLDER]   (default: assets/sounds)\n";
    if (argc > 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    const fs::path folder = argc == 2 ? fs::path(argv[1]) : fs::path("assets/sounds");
    try {
        fs::create_directories(folder);
        for (auto* make : {&emberpath::sound::MakeEffects, &emberpath::sound::MakeMusic})
            for (const auto& sound : make()) {
                emberpath::sound::WriteWav(folder / (sound.name + ".wav"), sound.samples, sound.rate);
                Report(sound);
            }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "emberpath-sound: %s\n", error.what());
        return 1;
    }
    return 0;
}
