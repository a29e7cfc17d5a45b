#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/world.hpp"
#include "frontend/sdl/sdl_host.hpp"

// The front-end as a table of what the program asks of it. The game program maps no SDL library
// of its own: it loads the front-end's module when it shows a window or draws a picture, so that
// headless play stays small. Tests and tools that link the front-end use it directly.

namespace emberpath::frontend {

struct FrontEnd {
    std::optional<std::string> (*noDisplayReason)();
    void (*playInWindow)(ember::World& world, const HostOptions& options);
    // Throws FrontendError when SDL or the font cannot be set up.
    std::unique_ptr<Pictures> (*offscreenPictures)(const HostOptions& options, ember::Log& log);
    std::optional<std::string> (*playAndWriteScreenshot)(ember::World& world, const HostOptions& options,
                                                         double seconds, const std::filesystem::path& file);
};

// Gives the front-end when it is first needed; throws FrontendError when there is none.
using FrontEndSource = std::function<const FrontEnd&()>;

// The front-end linked into this program.
const FrontEnd& LinkedFrontEnd();

// The name of the function the module exports that gives its table: `const FrontEnd* emberpath_front_end()`.
inline constexpr const char* kModuleEntry = "emberpath_front_end";

// What the module says of itself before its front-end is used: the build it comes from and the size of
// its table, which must both be the program's. This never changes, so that a module of any build
// can be asked.
struct ModuleStamp {
    const char* buildId;
    std::size_t frontEndSize;
};
// `const ModuleStamp* emberpath_window_stamp()`; a module made before there were build ids has none.
inline constexpr const char* kModuleStamp = "emberpath_window_stamp";

}  // namespace emberpath::frontend
