#pragma once
#include <vector>

// Loudness as listeners and platforms measure it (ITU-R BS.1770: K-weighting, 400 ms blocks with
// 75 % overlap, an absolute gate at -70 LUFS and a relative one 10 LU below), so the music is set
// to a level rather than guessed at.

namespace emberpath::sound {

// Integrated loudness of a mono signal in LUFS; -70 or lower for silence or a clip shorter than a
// block.
double IntegratedLoudness(const std::vector<float>& samples, int rate);

// The largest sample, in dBFS; -inf for silence.
double PeakDecibels(const std::vector<float>& samples);

}  // namespace emberpath::sound
