#include "engine/clock.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace ember {

namespace {
using namespace std::chrono;

std::int64_t DaysFromCivil(int y, int m, int d) {
    return sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}}
        .time_since_epoch()
        .count();
}
}  // namespace

std::int64_t LocalDateTime::ToSeconds() const {
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

LocalDateTime LocalDateTime::FromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const year_month_day date{sys_days{std::chrono::days{days}}};
    LocalDateTime out;
    out.year = static_cast<int>(date.year());
    out.month = static_cast<int>(static_cast<unsigned>(date.month()));
    out.day = static_cast<int>(static_cast<unsigned>(date.day()));
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text) {
    LocalDateTime out;
    char tail = 0;
    const std::string copy(text);
    const int read = std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &out.year, &out.month,
                                 &out.day, &out.hour, &out.minute, &out.second, &tail);
    if (read != 6) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{out.year} /
                                           std::chrono::month{static_cast<unsigned>(out.month)} /
                                           std::chrono::day{static_cast<unsigned>(out.day)}};
    if (!date.ok() || out.hour > 23 || out.minute > 59 || out.second > 59 || out.hour < 0 ||
        out.minute < 0 || out.second < 0)
        return std::nullopt;
    return out;
}

std::string LocalDateTime::ToIso() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return buffer;
}

LocalDateTime SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace ember
