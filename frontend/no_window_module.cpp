#include <string>

#include "build_id.hpp"
#include "frontend/sdl/frontend_error.hpp"
#include "frontend/window_module.hpp"

// The web build has no window module to load (and no dlopen): the window is asked for in vain, with
// the same kind of error as when the module is missing natively.
namespace emberpath::frontend {

std::filesystem::path WindowModuleFile() { return {}; }

std::string_view BuildId() { return kBuildId; }

const FrontEnd& WindowModule() {
    throw FrontendError("this build has no window; play without one: --headless");
}

}  // namespace emberpath::frontend
