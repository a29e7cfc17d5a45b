/*
 * Measures how loud a clip is, as one gated figure in LUFS, and how high its samples peak. For
 * loudness, the samples pass through two filters in series, are cut into overlapping blocks, and
 * the blocks' mean squares are averaged twice, the second time against a threshold drawn from the
 * first. Filter state lives only within one call, so calls share nothing.
 */
#include "tools/sound/loudness.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace emberpath::sound {

namespace {

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
    double Step(double x) {
        const double y = b0 * x + z1;
        // z1 must take the old z2 before the next line overwrites it.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting, worked out for any sample rate from their analogue
// prototypes (the constants reproduce the standard's 48 kHz coefficients).
Biquad HeadShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The numerator 1, -2, 1 sums to zero, so a constant offset in the samples adds no lasting
// loudness.
Biquad LowCut(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double Lufs(double meanSquare) { return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : -999.0; }

}  // namespace

double IntegratedLoudness(const std::vector<float>& samples, int rate) {
    Biquad shelf = HeadShelf(rate), cut = LowCut(rate);
    std::vector<double> weighted(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) weighted[i] = cut.Step(shelf.Step(samples[i]));

    // At 48000 Hz a block is 19200 samples and the step 4800, so neighbours overlap by three
    // quarters.
    const std::size_t block = static_cast<std::size_t>(0.4 * rate);
    const std::size_t step = block / 4;
    std::vector<double> blocks;  // mean square of each block
    // Only whole blocks count: a clip shorter than 0.4 s yields none and ends up as -999.
    for (std::size_t start = 0; start + block <= weighted.size(); start += step) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + block; ++i) sum += weighted[i] * weighted[i];
        blocks.push_back(sum / double(block));
    }
    // Averages energies, not decibels; 0.0 means no block passed.
    const auto gatedMean = [&](double threshold) {
        double sum = 0.0;
        int count = 0;
        for (double z : blocks)
            if (Lufs(z) > threshold) {
                sum += z;
                ++count;
            }
        return count ? sum / count : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0.0) return -999.0;
    // If the first pass averages -20 LUFS, only blocks above -30 count here, so pauses don't drag
    // the figure down.
    return Lufs(gatedMean(Lufs(absolute) - 10.0));
}

// Empty or all-zero input gives minus infinity, not -999; a peak of 0.5 gives about -6.02.
double PeakDecibels(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    return peak > 0.0f ? 20.0 * std::log10(double(peak)) : -std::numeric_limits<double>::infinity();
}

}  // namespace emberpath::sound
