#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// Small building blocks for the game's sounds: everything is made from sines, filtered noise and
// plucked strings, so the generator needs no samples and gives the same files on every run.

namespace emberpath::sound {

constexpr int kRate = 44100;
using Samples = std::vector<float>;

int SampleCount(double seconds);
double NoteHz(int midi);

// Deterministic white noise in [-1, 1]; a name seeds it, so each sound keeps its own grain.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
    explicit Noise(std::string_view name);
    float Next();

private:
    std::uint32_t _state;
};

// Amplitudes of partials 1, 2, 3...: each falls by 1/k^tilt; oddOnly keeps 1, 3, 5 (hollow).
std::vector<float> Harmonics(int count, float tilt, bool oddOnly = false);

// A pitched voice: partials over a gliding fundamental, shaped by an envelope.
struct Tone {
    double seconds = 0.2;
    double hz = 440.0;
    double endHz = 0.0;         // glide target (exponential); 0 keeps the pitch
    std::vector<float> partials = {1.0f};
    double attack = 0.005;      // linear rise
    double decay = 0.0;         // exponential fall after the attack (time constant); 0 holds
    double release = 0.01;      // linear fade at the end
    double vibratoHz = 0.0;
    double vibratoCents = 0.0;
    double tremoloHz = 0.0;     // amplitude wobble
    float tremoloDepth = 0.0f;  // 0..1
    double detuneCents = 0.0;   // a second copy this far sharp: a chorus
    float breath = 0.0f;        // noise riding on the envelope, 0..1
    std::uint32_t seed = 1;
};
Samples Render(const Tone& tone);

// An inharmonic struck voice (bell, coin, crystal): each partial its own ratio and decay.
struct Partial {
    double ratio;
    float gain;
    double decay;  // time constant in seconds
};
Samples Bell(double seconds, double hz, const std::vector<Partial>& partials);

// Noise through a resonant band that sweeps from one centre to another (a swish, a hiss).
struct NoiseBand {
    double seconds = 0.2;
    double fromHz = 800.0;
    double toHz = 800.0;
    double resonance = 1.0;  // 0.5 wide .. 8 narrow
    double attack = 0.005;
    double decay = 0.0;      // 0 holds until the release
    double release = 0.02;
    std::uint32_t seed = 1;
};
Samples Render(const NoiseBand& band);

// A plucked string (Karplus-Strong); brightness 0..1.
Samples Pluck(double seconds, double hz, float brightness, std::uint32_t seed);

// A struck skin, or a body meeting the ground: a sine falling in pitch.
Samples Thump(double seconds, double hz, double decay);
// A soft brass voice for fanfares and horns; a decay of 0 holds the note.
Samples Brass(double seconds, int midi, double decay, double cutoff);

// Adds src into dst at a time offset. With wrap, what runs past the end comes in at the start:
// a loop's tails continue into its first bar.
void Mix(Samples& dst, double at, const Samples& src, float gain = 1.0f, bool wrap = false);

void LowPass(Samples& samples, double hz);
void HighPass(Samples& samples, double hz);

// Short fades at both ends (no clicks) and the peak set to the given level (no clipping).
void Finish(Samples& samples, float peak);
void Normalize(Samples& samples, float peak);

// A small room for a loop: comb and allpass filters run round the loop twice, so the tail of
// the last bar rings into the first and the file joins without a seam.
Samples LoopReverb(const Samples& dry, float wet);

}  // namespace emberpath::sound
