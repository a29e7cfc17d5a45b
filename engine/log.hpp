#pragma once
#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

enum class LogLevel { Info, Warning };

struct LogLine {
    LogLevel level;
    std::string text;
};

const char* LogLevelName(LogLevel level);

// One log per World. Lines go to standard error (unless silenced), to an optional file, and
// into a buffer that tests and the driver read back. The buffer keeps the newest lines only, so
// that a game that logs all the time and is never read does not grow without end; the file and
// standard error get every line.
class Log {
public:
    // How many lines the buffer keeps.
    static constexpr std::size_t kCapacity = 10'000;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Write(LogLevel level, std::string_view text);

    void SetEcho(bool echo) { _echo = echo; }
    // Appends to the file; a file that cannot be opened is reported once and then ignored.
    void SetFile(const std::filesystem::path& path);

    // The lines kept, oldest first.
    const std::deque<LogLine>& Lines() const { return _lines; }
    // Lines written since the previous call that are still kept.
    std::vector<LogLine> TakeNew();
    // Lines written since the previous TakeNew that were dropped before it could return them.
    std::size_t droppedUnread() const { return _droppedUnread; }
    bool Contains(std::string_view text) const;

private:
    std::deque<LogLine> _lines;
    std::size_t _taken = 0;  // of _lines, from the front, already returned by TakeNew
    std::size_t _droppedUnread = 0;
    bool _echo = true;
    std::ofstream _file;
};

// The log of the World running on this thread (a process-wide fallback when none runs).
Log& CurrentLog();
void SetCurrentLog(Log* log);

namespace log {
inline void Info(std::string_view text) { CurrentLog().Info(text); }
inline void Warning(std::string_view text) { CurrentLog().Warning(text); }
}  // namespace log

}  // namespace ember
