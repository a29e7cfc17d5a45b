#include "engine/random.hpp"

namespace ember {

std::uint32_t Random::Below(std::uint32_t count) {
    // Raw values below 2^32 mod count are drawn again: what is left is a whole number of
    // copies of [0, count), so the remainder is unbiased.
    const std::uint32_t rejected = static_cast<std::uint32_t>(-count) % count;
    for (;;) {
        const auto raw = static_cast<std::uint32_t>(_engine());
        if (raw >= rejected) return raw % count;
    }
}

int Random::Range(int a, int b) {
    if (a == b) return a;
    // The bounds both included, in 64 bits: the widest range holds 2^32 - 1 values.
    const std::int64_t low = a < b ? a : std::int64_t{b} + 1;
    const std::int64_t high = a < b ? std::int64_t{b} - 1 : a;
    return static_cast<int>(low + Below(static_cast<std::uint32_t>(high - low + 1)));
}

float Random::Range(float a, float b) {
    // A whole number of steps over [0, 2^24], so that both ends come out exactly; in double,
    // so that a point between the ends never rounds past one of them.
    constexpr std::uint32_t kSteps = 1u << 24;
    const std::uint32_t step = Below(kSteps + 1);
    if (step == kSteps) return b;
    const double t = static_cast<double>(step) / kSteps;
    return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

}  // namespace ember
