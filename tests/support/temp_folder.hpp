#pragma once
// A folder of a test's own: a fresh name each time, so that tests and builds running at once never
// share one.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ember::testing {

// A new empty folder "emberpath-NAME-XXXXXX" in the system's temp folder; throws when none can be made.
inline std::filesystem::path MakeTempFolder(std::string_view name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("emberpath-" + std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temp folder like " + pattern);
    return pattern;
}

}  // namespace ember::testing
