#include "engine/number_text.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ember {

namespace {

template <class Real>
Real ReadBack(const char* text) {
    if constexpr (std::is_same_v<Real, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// printf rounds correctly, so the fewest significant digits that read back as `value` are the
// shortest ones; they are then written plainly or with an exponent, whichever is shorter (plainly
// on a tie), as std::to_chars does.
template <class Real>
std::string Shortest(Real value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buffer[320];  // room for the widest whole double written out
    for (int digits = 1;; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
        if (digits >= std::numeric_limits<Real>::max_digits10 || ReadBack<Real>(buffer) == value)
            break;
    }
    // buffer holds [-]d[.ddd]e(+|-)dd[d]
    const std::string scientific(buffer);
    const bool negative = scientific[0] == '-';
    const std::size_t e = scientific.find('e');
    std::string mantissa;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.') mantissa += scientific[i];
    const int exponent = std::atoi(scientific.c_str() + e + 1);

    std::string plain = negative ? "-" : "";
    const int count = static_cast<int>(mantissa.size());
    if (exponent < 0) {
        plain += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    } else if (exponent + 1 >= count) {
        // A whole number is written with all its digits, which are as many as the padded shortest.
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
        plain = buffer;
    } else {
        plain += mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                 mantissa.substr(static_cast<std::size_t>(exponent + 1));
    }
    return plain.size() <= scientific.size() ? plain : scientific;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool EqualsNoCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

// std::from_chars's general format: [-](digits[.digits] | .digits)[(e|E)[+|-]digits], or inf,
// infinity, nan, nan(chars).
bool IsDecimal(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    if (EqualsNoCase(text, "inf") || EqualsNoCase(text, "infinity") || EqualsNoCase(text, "nan"))
        return true;
    if (text.size() > 4 && EqualsNoCase(text.substr(0, 4), "nan(") && text.back() == ')') {
        for (char c : text.substr(4, text.size() - 5))
            if (!IsDigit(c) && !std::isalpha(static_cast<unsigned char>(c)) && c != '_')
                return false;
        return true;
    }
    std::size_t at = 0, digits = 0;
    while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
    }
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponentStart = at;
        while (at < text.size() && IsDigit(text[at])) ++at;
        if (at == exponentStart) return false;
    }
    return at == text.size();
}

}  // namespace

std::string ShortestTextByPrintf(double value) { return Shortest(value); }
std::string ShortestTextByPrintf(float value) { return Shortest(value); }

bool ReadDecimalByStrtod(std::string_view text, double& value) {
    if (!IsDecimal(text)) return false;
    const std::string copy(text);
    errno = 0;
    const double read = std::strtod(copy.c_str(), nullptr);
    // std::from_chars refuses what is out of range rather than giving infinity or zero.
    if (errno == ERANGE && (std::isinf(read) || read == 0.0)) return false;
    value = read;
    return true;
}

}  // namespace ember
