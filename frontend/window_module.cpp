/*
 * Loads a shared object that lies beside the running executable and hands out the FrontEnd its
 * entry function returns. One attempt is made per process; its outcome, a pointer or a failure
 * text, stays in function-local statics, so later calls return or throw the same thing.
 */
#include "frontend/window_module.hpp"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <system_error>

#include "frontend/sdl/frontend_error.hpp"

namespace emberpath::frontend {

std::filesystem::path WindowModuleFile() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // With an unreadable link the path becomes "./emberpath-window.so", relative to the working
    // directory; its slash makes dlopen open that path rather than search the library directories.
    return (ec ? std::filesystem::path(".") : program.parent_path()) / "emberpath-window.so";
}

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
            failure = "the window module cannot be loaded (" + std::string(error ? error : file.string()) +
                      "); build it again with ./play, or play without a window: --headless";
            // A normal return completes the once_flag, so a failed load is not tried again.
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
