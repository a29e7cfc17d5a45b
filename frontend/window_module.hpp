#pragma once
#include <filesystem>

#include "frontend/front_end.hpp"

namespace emberpath::frontend {

// The window module beside the running program: `emberpath-window.so`.
std::filesystem::path WindowModuleFile();

// The front-end of the window module, loaded at the first call. Throws FrontendError, saying which
// file and why, when the module is missing or is not one.
const FrontEnd& WindowModule();

}  // namespace emberpath::frontend
