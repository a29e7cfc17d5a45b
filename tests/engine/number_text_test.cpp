/*
 * Compares ShortestTextByPrintf and ReadDecimalByStrtod with the charconv functions, over chosen
 * edge cases and, for writing, a long run of seeded values. The expected result is worked out at
 * run time, so a new case needs only its value or text. Reading is held to two things: which texts
 * it accepts, and that a refused text leaves the output as it was.
 */
#include "engine/number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

// The web build writes and reads numbers with printf and strtod; here, where std::to_chars and
// std::from_chars have floating point, both ways must give the same texts and the same numbers.
namespace ember {
namespace {

// Without a precision, to_chars gives the shortest text that reads back as the same value of that
// type. Real must therefore stay float for floats: 0.1f gives 0.1, but widened to double it would
// give 0.10000000149011612. No terminator is written, so the string ends at ptr.
template <class Real>
std::string ToChars(Real value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

TEST(NumberText, PrintfWritesWhatToCharsWrites) {
    // Several values sit where fixed and scientific forms are close in length. The shorter wins
    // and a tie goes to fixed: 1e-4 becomes 1e-04 (5 characters against 6), while 0.000123 stays
    // as it is (8 against 8).
    const double doubles[] = {0.0,
                              -0.0,
                              1.0,
                              2.0,
                              -2.5,
                              0.1,
                              0.01,
                              1.0 / 3.0,
                              100.0,
                              1e15,
                              1e16,
                              1e17,
                              1e21,
                              1e22,
                              1e23,
                              123456789012.0,
                              1.2345678901234568e20,
                              5e-324,
                              2.2250738585072014e-308,
                              1.7976931348623157e308,
                              1e-5,
                              1e-4,
                              0.000123,
                              9.5367431640625e-07,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double value : doubles)
        EXPECT_EQ(ShortestTextByPrintf(value), ToChars(value)) << ToChars(value);
    const float floats[] = {0.0f,        0.01f,      0.3f,          1.5f,   2.0f,
                            16777216.0f, 1e10f,      3.4028235e38f, 1e-45f, 1.17549435e-38f,
                            100.0f,      1234567.0f, 0.07f,         1.25f,  -0.75f};
    for (float value : floats)
        EXPECT_EQ(ShortestTextByPrintf(value), ToChars(value)) << ToChars(value);

    // Every kind of magnitude, and the values the game shows (hundredths, small multipliers).
    std::mt19937_64 bits(11);
    // Raw bits spread over all exponents, so about ten subnormals and ten NaNs can be expected
    // among 20000 doubles. Texts are compared, not numbers, so NaN needs no special case.
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(bits());
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        ASSERT_EQ(ShortestTextByPrintf(d), ToChars(d));
        ASSERT_EQ(ShortestTextByPrintf(f), ToChars(f));
        const float hundredths = static_cast<float>(i) / 100.0f;
        ASSERT_EQ(ShortestTextByPrintf(hundredths), ToChars(hundredths));
    }
}

TEST(NumberText, StrtodReadsWhatFromCharsReads) {
    // strtod by itself would skip the space in " 1", take "+1" and read "0x10" as 16; from_chars
    // accepts none of these whole.
    const char* texts[] = {"0",        "1",        "-1",   "1.5",       ".5",  "5.",    "-.5",
                           "1e3",      "1E-3",     "1e+3", "2.5e",      "1e+", "+1",    " 1",
                           "1 ",       "",         "-",    ".",         "e5",  "0x10",  "inf",
                           "-INF",     "infinity", "nan",  "NaN(12ab)", "in",  "1e400", "1e-400",
                           "4.9e-324", "1.5.2",    "1,5",  "12abc",     "--1", "00012", "1_000"};
    for (const char* text : texts) {
        double expected = -7.0;
        const std::string_view view(text);
        const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), expected);
        // Both halves are needed: "12abc" reads without error but stops early, and "1e400" is
        // consumed to its end but is out of range.
        const bool whole = error == std::errc() && end == view.data() + view.size();
        double got = -7.0;
        ASSERT_EQ(ReadDecimalByStrtod(view, got), whole) << "'" << text << "'";
        if (!whole) {
            EXPECT_EQ(got, -7.0) << "'" << text << "'";
        } else if (expected == expected) {
            EXPECT_EQ(got, expected) << "'" << text << "'";
        } else {
            // NaN is unequal even to itself, which is how both this branch and this check know it.
            EXPECT_NE(got, got) << "'" << text << "'";
        }
    }
}

}  // namespace
}  // namespace ember
