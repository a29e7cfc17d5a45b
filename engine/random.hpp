#pragma once
#include <cstdint>
#include <random>

namespace ember {

// Seedable per World, so a headless run with the same seed plays the same game. The draws are
// made here from the generator's raw 32-bit output rather than by the standard distributions,
// whose results differ between standard libraries: a seed plays the same game everywhere.
class Random {
public:
    explicit Random(std::uint32_t seed = 1) : _engine(seed) {}
    void Seed(std::uint32_t seed) { _engine.seed(seed); }

    // [a, b); gives a when a == b. With b < a the draw is from (b, a].
    int Range(int a, int b);
    // [a, b], both ends possible.
    float Range(float a, float b);
    float Value() { return Range(0.0f, 1.0f); }

private:
    // Uniform over [0, count), count >= 1.
    std::uint32_t Below(std::uint32_t count);

    // Its output sequence is fixed by the standard, unlike the distributions'.
    std::mt19937 _engine;
};

}  // namespace ember
