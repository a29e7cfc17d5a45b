#pragma once
#include <filesystem>
#include <string>

namespace ember {

// An exclusive lock (a POSIX record lock over the whole file) on a file of its own, held while
// this object lives. The system lets go of it when the process ends however it ends, a kill
// included, so a lock is never left stale. It belongs to the process: a child that the process
// forks or spawns holds none of it, even while it still has the descriptor. Within one process
// a second lock of the same file is refused as another process's would be. Nothing else in the
// process may open the file: closing any descriptor of it lets go of the process's lock. The
// file itself stays: removing it could let a process that had just opened it lock a file no
// longer on the path.
class FileLock {
public:
    enum class Outcome { Taken, HeldElsewhere, Failed };

    FileLock() = default;
    // Makes `file` if it is missing and takes its lock without waiting.
    static FileLock Take(const std::filesystem::path& file);

    ~FileLock() { Release(); }
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    Outcome outcome() const { return _outcome; }
    bool held() const { return _fd >= 0; }
    // Why the lock could not be taken, when it Failed: the system's words.
    const std::string& error() const { return _error; }
    void Release();

private:
    int _fd = -1;
    Outcome _outcome = Outcome::Failed;
    std::string _error;
};

}  // namespace ember
