#pragma once
#include <cstddef>
#include <cstdint>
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

// One log per World. Every line goes to an optional file, with its date and time, and into a
// buffer that tests and the driver read back; warnings a player must know of are also shown on
// standard error (unless silenced). The buffer keeps the newest lines only, so that a game that
// logs all the time and is never read does not grow without end.
class Log {
public:
    // How many lines the buffer keeps.
    static constexpr std::size_t kCapacity = 10'000;
    // A file that grows past this is moved to FILE.1 (the one before that is dropped), so that a
    // game played for years keeps at most twice this on disk.
    static constexpr std::uintmax_t kFileCap = 1 << 20;

    enum class Shown { OnStderr, InFileOnly };

    void Info(std::string_view text) { Write(LogLevel::Info, text, Shown::InFileOnly); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text, Shown::OnStderr); }
    // A warning of the game's own bookkeeping (an event sent, a record): the log keeps it as a
    // warning, but a player is not shown it.
    void QuietWarning(std::string_view text) { Write(LogLevel::Warning, text, Shown::InFileOnly); }
    void Write(LogLevel level, std::string_view text, Shown shown);

    void SetEcho(bool echo) { _echo = echo; }
    // Appends to the file, moving it aside first when it has passed the cap; a file that cannot be
    // opened is reported once and then ignored. The first file named also gets the lines written
    // before it was.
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
    void WriteToFile(const LogLine& line);
    void RotateIfFull();

    bool _echo = true;
    bool _fileEverOpened = false;
    std::filesystem::path _path;
    std::ofstream _file;
    std::uintmax_t _fileSize = 0;
};

// The log of the World running on this thread (a process-wide fallback when none runs).
Log& CurrentLog();
void SetCurrentLog(Log* log);

namespace log {
inline void Info(std::string_view text) { CurrentLog().Info(text); }
inline void Warning(std::string_view text) { CurrentLog().Warning(text); }
inline void QuietWarning(std::string_view text) { CurrentLog().QuietWarning(text); }
}  // namespace log

}  // namespace ember
