#include "engine/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace ember {

FileLock FileLock::Take(const std::filesystem::path& file) {
    FileLock lock;
    // Read-only is enough to lock, so a lock file that is not writable still serves. Not passed to
    // programs the game might start: they would hold the lock as long as they run.
    const int fd = open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        lock._error = std::strerror(errno);
        return lock;
    }
    int rc;
    do rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        lock._fd = fd;
        lock._outcome = Outcome::Taken;
        return lock;
    }
    if (errno == EWOULDBLOCK)
        lock._outcome = Outcome::HeldElsewhere;
    else
        lock._error = std::strerror(errno);
    close(fd);
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _outcome(other._outcome), _error(std::move(other._error)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        _fd = std::exchange(other._fd, -1);
        _outcome = other._outcome;
        _error = std::move(other._error);
    }
    return *this;
}

void FileLock::Release() {
    if (_fd >= 0) close(_fd);  // closing the only descriptor of the open file lets go of its lock
    _fd = -1;
}

}  // namespace ember
