#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ember {

// A local calendar date and time, with no time zone attached.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const LocalDateTime&) const = default;

    // Seconds since 1970-01-01 00:00:00 of the same calendar.
    std::int64_t ToSeconds() const;
    static LocalDateTime FromSeconds(std::int64_t seconds);
    LocalDateTime AddSeconds(std::int64_t seconds) const { return FromSeconds(ToSeconds() + seconds); }
    // Exactly "YYYY-MM-DDTHH:MM:SS", every field with all its digits and in its range (the days
    // of the month, leap years); nullopt for anything else.
    static std::optional<LocalDateTime> Parse(std::string_view text);
    std::string ToIso() const;
};

// The local date and time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;
};

// The wall clock of the machine.
class SystemClock final : public Clock {
public:
    LocalDateTime Now() const override;
};

// A start date and time that moves on with a seconds counter (a World's unscaled time), so what
// is read depends on the frames played and not on how fast the machine played them.
class PlayClock final : public Clock {
public:
    PlayClock(LocalDateTime start, const double* secondsCounter)
        : _start(start), _counter(secondsCounter), _counterAtStart(*secondsCounter) {}
    LocalDateTime Now() const override {
        return _start.AddSeconds(static_cast<std::int64_t>(*_counter - _counterAtStart));
    }

private:
    LocalDateTime _start;
    const double* _counter;
    double _counterAtStart;
};

}  // namespace ember
