#pragma once
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace ember::testing {

// An SQLite VFS over the default one whose disk fills up: once `FillAfter(n)` is called, the
// writes to any file opened through it (database, WAL, journal) get n more bytes, and the write
// that goes past them stores what fits and fails with SQLITE_FULL, as a real full disk does.
// `MakeRoom` gives the space back. The -shm memory is mapped, not written, and is left alone.
// One at a time: it registers under its name and unregisters when destroyed.
class FullDiskVfs {
public:
    static constexpr const char* kName = "emberpath-full-disk";

    FullDiskVfs() {
        _inner = sqlite3_vfs_find(nullptr);
        std::memcpy(&_vfs, _inner, sizeof _vfs);
        _vfs.iVersion = std::min(_inner->iVersion, 3);
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _inner->szOsFile;
        _vfs.pNext = nullptr;
        _vfs.zName = kName;
        _vfs.pAppData = this;
        _vfs.xOpen = &Open;
        sqlite3_vfs_register(&_vfs, 0);
    }
    ~FullDiskVfs() { sqlite3_vfs_unregister(&_vfs); }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void FillAfter(std::int64_t bytes) { _room = bytes; }
    void MakeRoom() { _room = kUnlimited; }
    bool full() const { return _room == 0; }
    // Writes refused since the disk filled.
    int refusedWrites() const { return _refused; }

private:
    static constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();

    // Our part of each open file, with the default VFS's file right behind it.
    struct File {
        sqlite3_file base;
        FullDiskVfs* disk;
        sqlite3_file* Inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File& Of(sqlite3_file* file) { return *reinterpret_cast<File*>(file); }
    static sqlite3_file* Inner(sqlite3_file* file) { return Of(file).Inner(); }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* disk = static_cast<FullDiskVfs*>(vfs->pAppData);
        File& ours = Of(file);
        ours.disk = disk;
        const int rc = disk->_inner->xOpen(disk->_inner, name, ours.Inner(), flags, outFlags);
        // A file whose open failed is never closed: SQLite reads a null pMethods as "not open".
        ours.base.pMethods = rc == SQLITE_OK && ours.Inner()->pMethods ? &Methods() : nullptr;
        return rc;
    }

    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        FullDiskVfs& disk = *Of(file).disk;
        sqlite3_file* inner = Inner(file);
        if (disk._room >= amount) {
            if (disk._room != kUnlimited) disk._room -= amount;
            return inner->pMethods->xWrite(inner, data, amount, offset);
        }
        ++disk._refused;
        const int fits = static_cast<int>(disk._room);
        disk._room = 0;
        if (fits > 0) inner->pMethods->xWrite(inner, data, fits, offset);
        return SQLITE_FULL;
    }

    // Writes go through Write above; every other call goes to the inner file. The default VFS
    // (unix) opens every file with methods of version 3: shared memory and memory mapping.
    static const sqlite3_io_methods& Methods() {
        static const sqlite3_io_methods methods = [] {
            sqlite3_io_methods m{};
            m.iVersion = 3;
            m.xClose = [](sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); };
            m.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
                return Inner(f)->pMethods->xRead(Inner(f), data, amount, offset);
            };
            m.xWrite = &Write;
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return Inner(f)->pMethods->xTruncate(Inner(f), size); };
            m.xSync = [](sqlite3_file* f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Inner(f)->pMethods->xFileSize(Inner(f), size); };
            m.xLock = [](sqlite3_file* f, int lock) { return Inner(f)->pMethods->xLock(Inner(f), lock); };
            m.xUnlock = [](sqlite3_file* f, int lock) { return Inner(f)->pMethods->xUnlock(Inner(f), lock); };
            m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out);
            };
            m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
            };
            m.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) {
                return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
            };
            m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return Inner(f)->pMethods->xShmMap(Inner(f), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) { return Inner(f)->pMethods->xShmUnmap(Inner(f), deleteFlag); };
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
                return Inner(f)->pMethods->xFetch(Inner(f), offset, amount, out);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
                return Inner(f)->pMethods->xUnfetch(Inner(f), offset, page);
            };
            return m;
        }();
        return methods;
    }

    sqlite3_vfs* _inner = nullptr;
    sqlite3_vfs _vfs{};
    std::int64_t _room = kUnlimited;
    int _refused = 0;
};

}  // namespace ember::testing
