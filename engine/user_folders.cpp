/*
 * Composes a per-user folder path from the environment or the password database, without creating
 * anything on disk.
 */
#include "engine/user_folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace ember {

namespace {
std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // Success with no matching entry leaves found null; pw_dir points into buffer, so the returned
    // path copies it.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return ".";
}
}  // namespace

std::filesystem::path UserFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* base = std::getenv(variable); base && *base) return std::filesystem::path(base) / "emberpath";
    return HomeFolder() / fallbackUnderHome / "emberpath";
}

}  // namespace ember
