#pragma once
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/number_text.hpp"

// Reading a program's options: every mistake throws std::invalid_argument with a message for
// the user, which the program prints with its usage before it exits with status 2.

namespace emberpath::tools {

class CommandLine {
public:
    explicit CommandLine(std::vector<std::string> args) : _args(std::move(args)) {}

    // Moves to the next option; false after the last.
    bool Next() { return ++_at < _args.size(); }
    const std::string& option() const { return _args[_at]; }

    // The value after the current option, which it takes.
    const std::string& Value() {
        if (_at + 1 >= _args.size()) throw std::invalid_argument(option() + " expects a value");
        return _args[++_at];
    }

    // The value after the current option when one follows (anything but another option).
    std::optional<std::string> OptionalValue() {
        if (_at + 1 >= _args.size() || _args[_at + 1].starts_with("--")) return std::nullopt;
        return _args[++_at];
    }

    // The value as a whole number from min to max.
    template <class Whole>
    Whole WholeValue(Whole min, Whole max) {
        static_assert(std::is_integral_v<Whole>);
        const std::string& name = option();
        const std::string& text = Value();
        Whole value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
            throw std::invalid_argument(name + " expects a whole number from " + std::to_string(min) + " to " +
                                        std::to_string(max) + ", got '" + text + "'");
        return value;
    }

    // The value as a number above 0, and at most `max` when one is given; "nan" and "inf" are not
    // numbers of anything.
    double PositiveValue(std::optional<double> max = std::nullopt) {
        const std::string& name = option();
        const std::string& text = Value();
        double value = 0.0;
        if (!ember::ReadDecimal(text, value) || !std::isfinite(value) || value <= 0.0 ||
            (max && value > *max)) {
            std::ostringstream expected;
            expected << name << " expects a positive number";
            if (max) expected << " up to " << *max;
            throw std::invalid_argument(expected.str() + ", got '" + text + "'");
        }
        return value;
    }

    // The value as a share, a number from 0 to 1.
    double ShareValue() {
        const std::string& name = option();
        const std::string& text = Value();
        double value = 0.0;
        if (!ember::ReadDecimal(text, value) || !(value >= 0.0 && value <= 1.0))
            throw std::invalid_argument(name + " expects a number from 0 to 1, got '" + text + "'");
        return value;
    }

    [[noreturn]] void RefuseOption() const { throw std::invalid_argument("unknown option '" + option() + "'"); }

private:
    std::vector<std::string> _args;
    std::size_t _at = static_cast<std::size_t>(-1);  // before the first: Next moves onto it
};

}  // namespace emberpath::tools
