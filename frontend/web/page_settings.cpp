#include "frontend/web/page_settings.hpp"

#include <emscripten.h>

#include <fstream>
#include <string>

namespace {

// The file's text as index.html fetched it: its length in UTF-8 bytes (-1 when the site gave
// none), then the bytes.
// clang-format off
EM_JS(int, emberpath_site_settings_size, (), {
    const text = Module.emberpathSettings;
    return typeof text === "string" ? lengthBytesUTF8(text) : -1;
});
EM_JS(void, emberpath_site_settings_copy, (char* into, int size), {
    stringToUTF8(Module.emberpathSettings, into, size + 1);
});
// clang-format on

}  // namespace

namespace emberpath::frontend {

ember::Settings PageSettings() {
    // At the root of the program's memory, under the site's own name, which the log then names.
    const std::filesystem::path file = "/settings.json";
    if (const int size = emberpath_site_settings_size(); size >= 0) {
        std::string text(static_cast<std::size_t>(size) + 1, '\0');
        emberpath_site_settings_copy(text.data(), size);
        text.resize(static_cast<std::size_t>(size));
        std::ofstream(file, std::ios::binary) << text;
    }
    return ember::Settings::LoadFrom(file, {});
}

}  // namespace emberpath::frontend
