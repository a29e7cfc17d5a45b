/*
 * Appends each message to a bounded in-memory buffer, echoes it to standard error when asked, then
 * stamps and flushes it to the file if one is open. The size counted along the way triggers
 * rotation. Readers drain the buffer through a cursor that moves back as old lines fall off. A
 * per-thread pointer picks the log that callers reach.
 */
#include "engine/log.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace ember {

const char* LogLevelName(LogLevel level) { return level == LogLevel::Warning ? "warning" : "info"; }

namespace {

// The wall clock's local date and time to the millisecond: when a line was written, for a reader
// of the file (play never reads it).
std::string Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // strftime returns the length without the terminator, so the milliseconds overwrite it: 19
    // characters plus ".007" gives 23.
    std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(millis));
    return text;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text, Shown shown) {
    _lines.push_back({level, std::string(text)});
    if (_lines.size() > kCapacity) {
        _lines.pop_front();
        // The cursor counts from the front, so losing a read line shifts it from 3 to 2; at 0 the
        // lost line was never returned.
        if (_taken > 0) --_taken;
        else ++_droppedUnread;
    }
    if (_echo && shown == Shown::OnStderr) std::cerr << "[" << LogLevelName(level) << "] " << text << "\n";
    WriteToFile(_lines.back());
}

void Log::WriteToFile(const LogLine& logged) {
    if (!_file.is_open()) return;
    const std::string line = Now() + " [" + LogLevelName(logged.level) + "] " + logged.text + "\n";
    _file << line << std::flush;
    _fileSize += line.size();
    RotateIfFull();
}

void Log::SetFile(const std::filesystem::path& path) {
    _file.close();
    _path = path;
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    _file.open(path, std::ios::app);
    if (!_file.is_open()) {
        Warning("cannot open log file " + path.string());
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ignored);
    _fileSize = size == static_cast<std::uintmax_t>(-1) ? 0 : size;
    RotateIfFull();
    // A failed open returns before this flag is set, so a later file still receives the buffered
    // lines.
    if (_fileEverOpened) return;
    _fileEverOpened = true;
    for (const LogLine& line : _lines) WriteToFile(line);
}

void Log::RotateIfFull() {
    if (_fileSize <= kFileCap) return;
    _file.close();
    std::error_code ec;
    std::filesystem::path older = _path;
    older += ".1";
    std::filesystem::rename(_path, older, ec);
    _file.open(_path, ec ? std::ios::app : std::ios::trunc);
    // Zero even when the rename failed and the old file is appended to: the next try waits for
    // another cap's worth of text instead of coming with every line.
    _fileSize = 0;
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
    // Built on a thread's first use, so threads without a current log do not share lines.
    thread_local Log fallback;
    return fallback;
}
}  // namespace

Log& CurrentLog() { return t_current ? *t_current : Fallback(); }
void SetCurrentLog(Log* log) { t_current = log; }

}  // namespace ember
