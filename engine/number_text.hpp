#pragma once
#include <charconv>
#include <string>

namespace ember {

// The shortest decimal that reads back as the same number: 0.01f shows as "0.01", not
// "0.009999999776482582", and 2 as "2". For messages and texts a person reads.
template <class Number>
std::string ShortestText(Number value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace ember
