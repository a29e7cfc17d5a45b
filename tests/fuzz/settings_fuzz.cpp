// The settings reader on a file of the input's making: the bytes before the first NUL are the
// file, those after it (if any) the value of every environment variable it reads. Whatever they
// hold, the reader warns and goes on with defaults; it never throws.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "engine/settings.hpp"

namespace {

// This process's settings file, gone when the process ends.
struct TempFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("emberpath-fuzz-settings-" + std::to_string(getpid()) + ".json");
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The warnings are the point of a broken file, but a million of them on standard error are not.
    static ember::Log quiet;
    quiet.SetEcho(false);
    ember::SetCurrentLog(&quiet);
    static const TempFile file;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    std::ofstream(file.path, std::ios::binary | std::ios::trunc) << input.substr(0, split);
    std::map<std::string, std::string> env;
    if (split != std::string_view::npos)
        for (const char* name : {"EMBERPATH_AD_PLACEMENT_ID", "EMBERPATH_KAVRIN_API_KEY", "EMBERPATH_ZENTROVIA_API_KEY",
                                 "EMBERPATH_KAVRIN_ENDPOINT", "EMBERPATH_ZENTROVIA_ENDPOINT",
                                 "EMBERPATH_AD_LATENCY_SECONDS", "EMBERPATH_AD_FILL_RATE",
                                 "EMBERPATH_AD_COUNTDOWN_SECONDS", "EMBERPATH_ANALYTICS_RETRY_SECONDS",
                                 "EMBERPATH_ANALYTICS_RETRY_CAP_SECONDS"})
            env.emplace(name, std::string(input.substr(split + 1)));
    const ember::Settings settings = ember::Settings::LoadFrom(file.path, env);
    // What was refused left its default; what was taken lies in its range.
    if (!(settings.adLatencySeconds >= 0 && settings.adLatencySeconds <= 3600) ||
        !(settings.adFillRate >= 0 && settings.adFillRate <= 1) ||
        !(settings.adCountdownSeconds >= 0 && settings.adCountdownSeconds <= 600))
        std::abort();
    return 0;
}
