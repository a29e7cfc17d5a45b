#pragma once
#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace ember {

// The same texts from printf and strtod, for standard libraries whose <charconv> has no floating
// point (the web build's). They must give what std::to_chars and std::from_chars give.
std::string ShortestTextByPrintf(double value);
std::string ShortestTextByPrintf(float value);
bool ReadDecimalByStrtod(std::string_view text, double& value);

// The shortest decimal that reads back as the same number: 0.01f shows as "0.01", not
// "0.009999999776482582", and 2 as "2". For messages and texts a person reads.
template <class Number>
std::string ShortestText(Number value) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<Number>) {
        return ShortestTextByPrintf(value);
    } else
#endif
    {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    }
}

// The whole of `text` as a decimal number, as std::from_chars reads one ("1.5", "-2e3", "inf"; no
// sign '+', no space); false, leaving `value` alone, when it is not one.
inline bool ReadDecimal(std::string_view text, double& value) {
#if defined(__cpp_lib_to_chars)
    double read = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = read;
    return true;
#else
    return ReadDecimalByStrtod(text, value);
#endif
}

}  // namespace ember
