#include "engine/random.hpp"

namespace ember {

int Random::Range(int a, int b) {
    if (a == b) return a;
    if (a < b) {
        std::uniform_int_distribution<std::int64_t> draw(a, static_cast<std::int64_t>(b) - 1);
        return static_cast<int>(draw(_engine));
    }
    std::uniform_int_distribution<std::int64_t> draw(static_cast<std::int64_t>(b) + 1, a);
    return static_cast<int>(draw(_engine));
}

float Random::Range(float a, float b) {
    // A whole number of steps over [0, 2^24] so that both ends come out exactly.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> draw(0, kSteps);
    const float t = static_cast<float>(draw(_engine)) / static_cast<float>(kSteps);
    if (t >= 1.0f) return b;
    return a + (b - a) * t;
}

}  // namespace ember
