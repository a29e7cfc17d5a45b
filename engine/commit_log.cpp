#include "engine/commit_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/log.hpp"

namespace ember {

CommitLog::CommitLog(const std::filesystem::path& file) : _file(file) {
    // Plain write(2) calls on an O_APPEND descriptor and no fsync: a killed process leaves its
    // written bytes in the page cache, where the reader finds them, and a power cut is not what
    // this log is for.
    _fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (_fd < 0)
        throw std::runtime_error("cannot open the commit log " + file.string() + ": " + std::strerror(errno));
}

CommitLog::~CommitLog() { close(_fd); }

void CommitLog::Pending(const CommitRecord& record) {
    using nlohmann::json;
    ++_number;
    json prefs = json::array();
    for (const auto& entry : record.values)
        std::visit([&](const auto& value) { prefs.push_back(json::array({*entry.first, value})); }, *entry.second);
    json rows = json::array();
    for (const auto& [table, id] : record.rows) rows.push_back(json::array({table, id}));
    const json line = {{"pending", _number}, {"prefs", std::move(prefs)}, {"rows", std::move(rows)}};
    Append(line.dump(-1, ' ', false, json::error_handler_t::replace));
}

void CommitLog::Finished(bool committed) {
    Append(std::string("{\"") + (committed ? "committed" : "failed") + "\":" + std::to_string(_number) + "}");
}

void CommitLog::Append(std::string line) {
    line += '\n';
    // One call for the whole line in practice; a reader drops a last line with no newline.
    const char* at = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t written = write(_fd, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (!_warned) log::Warning("commit log " + _file.string() + " cannot be written: " + std::strerror(errno));
            _warned = true;
            return;
        }
        at += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace ember
