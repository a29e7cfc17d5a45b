// Where the store and the settings live: the XDG base folders, else the usual ones under home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/settings.hpp"
#include "engine/sqlite_prefs.hpp"

namespace ember {
namespace {

namespace fs = std::filesystem;

// Restores the variables a test changes.
class UserFolders : public ::testing::Test {
protected:
    // Runs after failed checks too, so later tests in the process get the old environment back. An
    // entry without a value means the variable was not set before, so it is unset again.
    void TearDown() override {
        for (const auto& [name, value] : _saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Put(const char* name, const std::optional<std::string>& value) {
        // The first Put of a name is the one that saves it. HOME is set on each pass of the loop,
        // and saving it again would record the test's own value.
        if (!_saved.count(name)) {
            // Copied into a string before any setenv, which may invalidate the pointer.
            const char* old = getenv(name);
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::map<std::string, std::optional<std::string>> _saved;
};

TEST_F(UserFolders, FollowTheXdgFoldersElseHome) {
    const struct {
        const char* variable;
        std::optional<std::string> xdg;
        // Points to a static member. Several cases call the same function under different
        // variables, so the path has to be worked out anew at each call.
        fs::path (*path)();
        std::string expected;
    } cases[] = {
        {"XDG_CONFIG_HOME", "/cfg", &Settings::DefaultPath, "/cfg/emberpath/settings.json"},
        {"XDG_CONFIG_HOME", "", &Settings::DefaultPath, "/home/ash/.config/emberpath/settings.json"},
        {"XDG_CONFIG_HOME", std::nullopt, &Settings::DefaultPath, "/home/ash/.config/emberpath/settings.json"},
        {"XDG_DATA_HOME", "/data/xdg", &SqlitePrefs::DefaultPath, "/data/xdg/emberpath/prefs.db"},
        {"XDG_DATA_HOME", "", &SqlitePrefs::DefaultPath, "/home/ash/.local/share/emberpath/prefs.db"},
        {"XDG_DATA_HOME", std::nullopt, &SqlitePrefs::DefaultPath, "/home/ash/.local/share/emberpath/prefs.db"},
    };
    for (const auto& c : cases) {
        Put(c.variable, c.xdg);
        // Fixed, so that the fallback paths do not depend on who runs the test.
        Put("HOME", "/home/ash");
        EXPECT_EQ(c.path(), fs::path(c.expected)) << c.variable << "=" << c.xdg.value_or("(unset)");
    }
}

}  // namespace
}  // namespace ember
