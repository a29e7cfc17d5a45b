#pragma once
#include <filesystem>
#include <string_view>

#include "frontend/front_end.hpp"

namespace emberpath::frontend {

// The window module beside the running program: `emberpath-window.so`.
std::filesystem::path WindowModuleFile();

// This program's build, which its window module must come from.
std::string_view BuildId();

// The front-end of the window module, loaded at the first call. Throws FrontendError, saying which
// file and why, when the module is missing, is not one, or comes from another build.
const FrontEnd& WindowModule();

}  // namespace emberpath::frontend
