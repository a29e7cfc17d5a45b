#include "engine/file_lock.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace ember {

namespace {

// The lock files this process holds, by device and inode. POSIX locks never conflict within one
// process, and closing any descriptor of a file lets go of all the process's locks on it: a second
// lock of a held file is refused here, before its file is opened.
struct HeldLocks {
    std::mutex mutex;
    std::set<std::pair<dev_t, ino_t>> files;

    HeldLocks() {
        // A forked child holds none of its parent's locks, whatever this set said at the fork.
        pthread_atfork([] { Instance().mutex.lock(); }, [] { Instance().mutex.unlock(); },
                       [] {
                           Instance().files.clear();
                           Instance().mutex.unlock();
                       });
    }
    static HeldLocks& Instance() {
        static HeldLocks held;
        return held;
    }
};

std::pair<dev_t, ino_t> IdOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

}  // namespace

FileLock FileLock::Take(const std::filesystem::path& file) {
    FileLock lock;
    HeldLocks& held = HeldLocks::Instance();
    const std::lock_guard<std::mutex> guard(held.mutex);
    struct stat info {};
    if (stat(file.c_str(), &info) == 0 && held.files.count(IdOf(info))) {
        lock._outcome = Outcome::HeldElsewhere;
        return lock;
    }
    // Not passed on to programs the game might start.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || fstat(fd, &info) != 0) {
        lock._error = std::strerror(errno);
        if (fd >= 0) close(fd);
        return lock;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from the start, l_len 0: to any end
    if (fcntl(fd, F_SETLK, &whole) == 0) {
        held.files.insert(IdOf(info));
        lock._fd = fd;
        lock._outcome = Outcome::Taken;
        return lock;
    }
    if (errno == EAGAIN || errno == EACCES)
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
    if (_fd < 0) return;
    HeldLocks& held = HeldLocks::Instance();
    const std::lock_guard<std::mutex> guard(held.mutex);
    struct stat info {};
    if (fstat(_fd, &info) == 0) held.files.erase(IdOf(info));
    close(_fd);  // lets go of the lock
    _fd = -1;
}

}  // namespace ember
