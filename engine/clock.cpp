/*
 * Converts between calendar fields, a count of seconds and ISO text, with no time zone involved.
 * Adding seconds goes through the count and back, which carries over days, months and leap years.
 * Parse checks its input, while the other conversions take the fields as they are.
 */
#include "engine/clock.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace ember {

namespace {
using namespace std::chrono;

// Builds the date without checking it: 2023-02-30 gives a value whose ok() is false, which is the
// test Parse relies on.
year_month_day CivilDate(int y, int m, int d) {
    return year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)};
}

std::int64_t DaysFromCivil(int y, int m, int d) {
    return sys_days{CivilDate(y, m, d)}.time_since_epoch().count();
}
}  // namespace

std::int64_t LocalDateTime::ToSeconds() const {
    // 1970-01-02T01:00:00 gives 1 * 86400 + 3600 = 90000; earlier dates than 1970 give negative
    // counts.
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

LocalDateTime LocalDateTime::FromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division rounds toward zero, so a time before 1970 needs a borrowed day: -1 gives day 0 and
    // rest -1, which become day -1 and 86399, that is 1969-12-31T23:59:59.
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
    // Exactly "YYYY-MM-DDTHH:MM:SS": every field has all its digits, nothing more or less.
    constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != kPattern.size()) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return std::nullopt;
    }
    // Needs no check of its own, since the loop above has shown that these positions hold digits.
    auto number = [&](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const LocalDateTime out{number(0, 4),  number(5, 2),  number(8, 2),
                            number(11, 2), number(14, 2), number(17, 2)};
    // ok() knows the length of each month, leap years included.
    if (!CivilDate(out.year, out.month, out.day).ok() || out.hour > 23 || out.minute > 59 ||
        out.second > 59)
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
    // tm_year counts from 1900 and tm_mon from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace ember
