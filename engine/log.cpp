/*
 * Keeps a bounded list of recent log lines, copies each to stderr and a file when those are on,
 * and finds the calling thread's current log. Write and TakeNew share _taken, the number of held
 * lines already handed out.
 */
#include "engine/log.hpp"

#include <algorithm>
#include <iostream>

namespace ember {

const char* LogLevelName(LogLevel level) { return level == LogLevel::Warning ? "warning" : "info"; }

void Log::Write(LogLevel level, std::string_view text) {
    _lines.push_back({level, std::string(text)});
    if (_lines.size() > kCapacity) {
        _lines.pop_front();
        // Dropping the front shifts the rest down, so 3 taken becomes 2 and the first unread line
        // stays the same.
        if (_taken > 0) --_taken;
        else ++_droppedUnread;
    }
    if (_echo) std::cerr << "[" << LogLevelName(level) << "] " << text << "\n";
    if (_file.is_open()) _file << "[" << LogLevelName(level) << "] " << text << "\n" << std::flush;
}

void Log::SetFile(const std::filesystem::path& path) {
    // Opening a stream that is already open fails, so the old file goes first.
    _file.close();
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    _file.open(path, std::ios::app);
    if (!_file.is_open()) Warning("cannot open log file " + path.string());
}

std::vector<LogLine> Log::TakeNew() {
    std::vector<LogLine> fresh(_lines.begin() + static_cast<std::ptrdiff_t>(_taken), _lines.end());
    _taken = _lines.size();
    _droppedUnread = 0;
    return fresh;
}

bool Log::Contains(std::string_view text) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& line) { return line.text.find(text) != std::string::npos; });
}

namespace {
thread_local Log* t_current = nullptr;
Log& Fallback() {
    thread_local Log fallback;
    return fallback;
}
}  // namespace

Log& CurrentLog() { return t_current ? *t_current : Fallback(); }
// The pointer is not owned: replace or null it before that log dies.
void SetCurrentLog(Log* log) { t_current = log; }

}  // namespace ember
