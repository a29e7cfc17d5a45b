#include "frontend/window_module.hpp"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "build_id.hpp"
#include "frontend/sdl/frontend_error.hpp"

namespace emberpath::frontend {

std::filesystem::path WindowModuleFile() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // With an unreadable link the path becomes "./emberpath-window.so", relative to the working
    // directory; its slash makes dlopen open that path rather than search the library directories.
    return (ec ? std::filesystem::path(".") : program.parent_path()) / "emberpath-window.so";
}

std::string_view BuildId() { return kBuildId; }

namespace {

std::string CannotLoad(const std::string& reason) {
    return "the window module cannot be loaded (" + reason +
           "); build it again with ./play, or play without a window: --headless";
}

// Why the loaded module is not of this program's build, asked before its front-end is; nullopt when it is.
std::optional<std::string> OtherBuild(void* module, const std::filesystem::path& file) {
    using Stamp = const ModuleStamp* (*)();
    const auto stamp = reinterpret_cast<Stamp>(dlsym(module, kModuleStamp));
    const ModuleStamp* said = stamp ? stamp() : nullptr;
    const std::string ours = "this program from build " + std::string(BuildId());
    if (!said || !said->buildId) {
        // With no entry either, it is no window module at all, which is told below.
        if (!dlsym(module, kModuleEntry)) return std::nullopt;
        return file.string() + " comes from a build without a build id, " + ours;
    }
    if (said->buildId != BuildId()) return file.string() + " comes from build " + said->buildId + ", " + ours;
    if (said->frontEndSize != sizeof(FrontEnd))
        return file.string() + " comes from build " + said->buildId + " with a table of " +
               std::to_string(said->frontEndSize) + " bytes, " + ours + " with one of " +
               std::to_string(sizeof(FrontEnd));
    return std::nullopt;
}

}  // namespace

const FrontEnd& WindowModule() {
    static std::once_flag once;
    static const FrontEnd* frontEnd = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        const std::filesystem::path file = WindowModuleFile();
        // Kept loaded for the program's life: the window's code and SDL's threads live in it.
        void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* error = dlerror();
            failure = CannotLoad(error ? error : file.string());
            return;
        }
        // A module of another build would run against an engine other than its own. It stays
        // mapped, unused: its static constructors have run, and unloading it would drop what they
        // made while they still hold it.
        if (std::optional<std::string> other = OtherBuild(module, file)) {
            failure = CannotLoad(*other);
            return;
        }
        using Entry = const FrontEnd* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(module, kModuleEntry));
        frontEnd = entry ? entry() : nullptr;
        if (!frontEnd) failure = file.string() + " is not the window module: it has no " + kModuleEntry;
    });
    if (!frontEnd) throw FrontendError(failure);
    return *frontEnd;
}

}  // namespace emberpath::frontend
