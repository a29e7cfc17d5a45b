#pragma once
// The game as a real process of its own, for the tests that kill it: its standard input and output
// on /dev/null, its standard error appended to a file, and an environment of the machine's without
// its own settings (XDG folders and EMBERPATH_ variables), so that none reaches the game.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace ember::testing {

// Starts `args` (the program first) with `home` as its XDG data and config folders and the
// variables `settings` ("NAME=value") on top; -1 when it cannot start.
inline pid_t SpawnGame(std::vector<std::string> args, const std::filesystem::path& home,
                       std::vector<std::string> settings, const std::filesystem::path& errors) {
    std::vector<std::string> env = {"XDG_DATA_HOME=" + home.string(), "XDG_CONFIG_HOME=" + home.string()};
    env.insert(env.end(), settings.begin(), settings.end());
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (!entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("XDG_CONFIG_HOME=") &&
            !entry.starts_with("EMBERPATH_"))
            env.push_back(entry);
    }
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (std::string& text : texts) list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string errorsFile = errors.string();
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errorsFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t child = -1;
    const int error = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return error == 0 ? child : -1;
}

}  // namespace ember::testing
