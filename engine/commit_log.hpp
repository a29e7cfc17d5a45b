#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/sqlite_prefs.hpp"

namespace ember {

// The developer's commit log: what the store made durable, appended to a file one JSON line at a
// time, so that a test which kills the game knows what must have survived.
//   {"pending":7,"prefs":[["Entrant",391],["Hero","Aerin"]],"rows":[["outbox","3fa0...e1"]]}
//   {"committed":7}  or  {"failed":7}
// The number counts the commits of this process. A pending line with no line of its number after
// it was cut off by the end of the process: that commit may have held or not. Invalid UTF-8 in a
// text is logged replaced.
class CommitLog final : public CommitObserver {
public:
    // Throws std::runtime_error saying why `file` cannot be opened for appending.
    explicit CommitLog(const std::filesystem::path& file);
    ~CommitLog() override;
    CommitLog(const CommitLog&) = delete;
    CommitLog& operator=(const CommitLog&) = delete;

    void Pending(const CommitRecord& record) override;
    void Finished(bool committed) override;

private:
    void Append(std::string line);

    std::filesystem::path _file;
    int _fd = -1;
    std::uint64_t _number = 0;
    bool _warned = false;
};

}  // namespace ember
