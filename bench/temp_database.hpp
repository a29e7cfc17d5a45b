#pragma once
// A database file of its own per benchmark in the temp folder, removed with its WAL afterwards.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace emberpath::bench {

class TempDatabase {
public:
    explicit TempDatabase(const char* name)
        : _path(std::filesystem::temp_directory_path() /
                ("emberpath-bench-" + std::to_string(getpid()) + "-" + name + ".db")) {
        Remove();
    }
    ~TempDatabase() { Remove(); }
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    void Remove() {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm", "-lock"}) std::filesystem::remove(_path.string() + suffix, ec);
    }
    std::filesystem::path _path;
};

}  // namespace emberpath::bench
