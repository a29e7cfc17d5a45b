#pragma once
#include <filesystem>

namespace ember {

// The game's folder under an XDG base directory: $<variable>/emberpath when the variable is set
// and not empty, else ~/<fallbackUnderHome>/emberpath.
std::filesystem::path UserFolder(const char* variable, const char* fallbackUnderHome);

}  // namespace ember
