#include "engine/file_lock.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_folder.hpp"

namespace ember {
namespace {

namespace fs = std::filesystem;
using Outcome = FileLock::Outcome;

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override { _path = testing::MakeTempFolder("lock") / "prefs.db-lock"; }
    void TearDown() override { fs::remove_all(_path.parent_path()); }

    // The outcome of a Take in a process of its own, while this one goes on as it is.
    Outcome TakeInAnotherProcess() const {
        const pid_t child = fork();
        if (child == 0) _exit(static_cast<int>(FileLock::Take(_path).outcome()));
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        return static_cast<Outcome>(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }

    fs::path _path;
};

TEST_F(FileLockTest, OneHolderAtATimeInThisProcessOrAnother) {
    FileLock first = FileLock::Take(_path);
    ASSERT_EQ(first.outcome(), Outcome::Taken) << first.error();
    EXPECT_EQ(FileLock::Take(_path).outcome(), Outcome::HeldElsewhere);
    EXPECT_EQ(TakeInAnotherProcess(), Outcome::HeldElsewhere);
    // A refused lock let go of nothing.
    EXPECT_EQ(TakeInAnotherProcess(), Outcome::HeldElsewhere);

    first.Release();
    EXPECT_EQ(TakeInAnotherProcess(), Outcome::Taken);
    EXPECT_EQ(FileLock::Take(_path).outcome(), Outcome::Taken);
    EXPECT_TRUE(fs::exists(_path)) << "the lock file is never removed";
}

// A process forked while the lock is held (a program being started, before it runs) still has
// the descriptor, but not the lock: once the holder lets go, the next game takes it.
TEST_F(FileLockTest, AChildForkedWhileItWasHeldDoesNotKeepIt) {
    FileLock lock = FileLock::Take(_path);
    ASSERT_TRUE(lock.held());
    int release[2];
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        char go = 0;
        _exit(read(release[0], &go, 1) == 1 ? 0 : 1);
    }
    lock.Release();
    EXPECT_EQ(TakeInAnotherProcess(), Outcome::Taken);
    EXPECT_EQ(FileLock::Take(_path).outcome(), Outcome::Taken);
    ASSERT_EQ(write(release[1], "g", 1), 1);
    EXPECT_EQ(waitpid(child, nullptr, 0), child);
    close(release[0]);
    close(release[1]);
}

TEST_F(FileLockTest, AFileThatCannotBeMadeFailsWithTheSystemsWords) {
    const FileLock lock = FileLock::Take(_path.parent_path() / "missing" / "prefs.db-lock");
    EXPECT_EQ(lock.outcome(), Outcome::Failed);
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(lock.error(), "No such file or directory");
}

}  // namespace
}  // namespace ember
