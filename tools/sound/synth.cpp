/*
 * Builds sounds as float buffers at kRate samples a second and supplies the operations that shape
 * and combine them. The generators each return a new buffer: summed sines, filtered noise or a
 * plucked delay line, mostly shaped by the shared Envelope. Filters and level changes then work on
 * a buffer in place, Mix adds one buffer into another at a given time, and LoopReverb returns a
 * new buffer of the same length. Noise, phases and delay lines are local to each call and start
 * from fixed values or the given seed, so equal arguments repeat the same sound. Setting the peak
 * belongs last, because mixing, filtering and fading all change it.
 */
#include "tools/sound/synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace emberpath::sound {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Partials above this would fold back as harsh aliases.
constexpr double kHighestPartialHz = 16000.0;

// Gain at time t, as a product of three factors, so overlapping stages combine instead of one
// replacing another. The rise is linear, the decay exponential from the end of the attack, and the
// release linear down to the sound's end. A zero turns its stage off. With seconds 1.0 and release
// 0.2, t = 0.9 has 0.1 left and is halved.
double Envelope(double t, double seconds, double attack, double decay, double release) {
    double amp = attack > 0.0 && t < attack ? t / attack : 1.0;
    if (decay > 0.0 && t > attack) amp *= std::exp(-(t - attack) / decay);
    const double left = seconds - t;
    if (release > 0.0 && left < release) amp *= std::max(0.0, left / release);
    return amp;
}

// Moves by equal ratios, so the pitch changes evenly to the ear: from 100 to 400, the halfway
// point is 200. A target of zero or below means no glide.
double Glide(double from, double to, double fraction) {
    if (to <= 0.0 || to == from) return from;
    return from * std::pow(to / from, fraction);
}

}  // namespace

int SampleCount(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Equal temperament around note 69 at 440 Hz; twelve steps down, note 57 gives 220.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Hashes the name into a starting state, so each name gets a repeatable stream of its own.
Noise::Noise(std::string_view name) : _state(2166136261u) {
    for (char c : name) _state = (_state ^ static_cast<unsigned char>(c)) * 16777619u;
    // Zero must be avoided: the shifts and xors in Next would turn it into zero for ever.
    if (_state == 0) _state = 1;
}

// One xorshift step, then the 32-bit state is scaled to 0..2 and shifted to -1..1.
float Noise::Next() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(_state) / 2147483648.0f - 1.0f;
}

// Entry k - 1 holds the gain of harmonic k, falling as k to the power -tilt: count 3 and tilt 1
// give 1, 0.5, 0.33. With oddOnly the even entries stay in place as zeros, since Render takes the
// harmonic number from the index.
std::vector<float> Harmonics(int count, float tilt, bool oddOnly) {
    std::vector<float> partials(static_cast<std::size_t>(count), 0.0f);
    for (int k = 1; k <= count; ++k)
        if (!oddOnly || k % 2 == 1) partials[static_cast<std::size_t>(k - 1)] = std::pow(float(k), -tilt);
    return partials;
}

Samples Render(const Tone& tone) {
    const int count = SampleCount(tone.seconds);
    Samples out(static_cast<std::size_t>(count), 0.0f);
    Noise noise(tone.seed);
    const double detune = std::pow(2.0, tone.detuneCents / 1200.0);
    const int copies = tone.detuneCents != 0.0 ? 2 : 1;
    // The second copy starts a quarter cycle on, so the two don't begin exactly in step.
    double phase[2] = {0.0, 0.25};
    float breathState = 0.0f;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        double hz = Glide(tone.hz, tone.endHz, t / tone.seconds);
        if (tone.vibratoHz > 0.0)
            hz *= std::pow(2.0, tone.vibratoCents / 1200.0 * std::sin(kTwoPi * tone.vibratoHz * t));
        double sum = 0.0;
        for (int c = 0; c < copies; ++c) {
            const double f = c == 0 ? hz : hz * detune;
            // Phase is accumulated, not computed from t, so glide and vibrato bend the pitch
            // without jumps in the wave. Dropping whole cycles is inaudible because each partial
            // is a whole multiple of the phase.
            phase[c] += f / kRate;
            phase[c] -= std::floor(phase[c]);
            for (std::size_t k = 0; k < tone.partials.size(); ++k) {
                const double n = double(k + 1);
                // Partials rise in frequency, so once one is too high the rest are too.
                if (f * n > kHighestPartialHz) break;
                if (tone.partials[k] != 0.0f) sum += tone.partials[k] * std::sin(kTwoPi * n * phase[c]);
            }
        }
        sum /= copies;
        if (tone.breath > 0.0f) {
            // Gently low-passed so the breath sits under the voice instead of hissing over it.
            breathState += 0.25f * (noise.Next() - breathState);
            sum += tone.breath * 2.0f * breathState;
        }
        double amp = Envelope(t, tone.seconds, tone.attack, tone.decay, tone.release);
        // Starts at full gain and dips to 1 - tremoloDepth: a depth of 0.5 swings between 1 and
        // 0.5.
        if (tone.tremoloHz > 0.0)
            amp *= 1.0 - tone.tremoloDepth * 0.5 * (1.0 - std::cos(kTwoPi * tone.tremoloHz * t));
        out[static_cast<std::size_t>(i)] = static_cast<float>(sum * amp);
    }
    return out;
}

// Each partial has its own ratio, gain and decay, and ratios need not be whole numbers. They may
// come in any order, so one that is too high is skipped without ending the loop.
Samples Bell(double seconds, double hz, const std::vector<Partial>& partials) {
    const int count = SampleCount(seconds);
    Samples out(static_cast<std::size_t>(count), 0.0f);
    for (const Partial& p : partials) {
        const double f = hz * p.ratio;
        if (f > kHighestPartialHz) continue;
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            out[static_cast<std::size_t>(i)] +=
                static_cast<float>(p.gain * std::exp(-t / p.decay) * std::sin(kTwoPi * f * t));
        }
    }
    // A struck attack still needs a millisecond to start, else it clicks.
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] *= static_cast<float>(Envelope(double(i) / kRate, seconds, 0.001, 0.0, 0.02));
    return out;
}

// Noise through a state-variable filter, with the band-pass output, mid, as the sound. The centre
// can glide while the filter runs.
Samples Render(const NoiseBand& band) {
    const int count = SampleCount(band.seconds);
    Samples out(static_cast<std::size_t>(count), 0.0f);
    Noise noise(band.seed);
    // Higher resonance means less damping and a narrower band; the floor of 0.5 holds damping to
    // at most 2.
    const double damping = 1.0 / std::max(0.5, band.resonance);
    double low = 0.0, mid = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // The cap keeps the coefficient f small enough for this form of filter to stay stable.
        const double centre = std::min(Glide(band.fromHz, band.toHz, t / band.seconds), 7000.0);
        const double f = 2.0 * std::sin(std::numbers::pi * centre / kRate);
        const double high = noise.Next() - low - damping * mid;
        mid += f * high;
        low += f * mid;
        const double amp = Envelope(t, band.seconds, band.attack, band.decay, band.release);
        out[static_cast<std::size_t>(i)] = static_cast<float>(mid * amp);
    }
    return out;
}

// A plucked string as a delay line one period long: a noise burst circulates, and averaging
// neighbouring samples on each round dulls and fades it. The period must be long enough to leave
// at least one sample in the line.
Samples Pluck(double seconds, double hz, float brightness, std::uint32_t seed) {
    const int count = SampleCount(seconds);
    Samples out(static_cast<std::size_t>(count), 0.0f);
    const double period = kRate / hz;
    // The averaging filter delays by half a sample; the fraction left over is taken up by an
    // allpass (kept in 0.1..1.1 samples, where it is stable and flat), so high notes stay in tune.
    std::size_t length = static_cast<std::size_t>(period - 0.5);
    // A period of 100.2 gives length 99 and fraction 0.7. A period of 100.55 first gives 100 and
    // 0.05, which becomes 99 and 1.05; the total delay is unchanged.
    double fraction = period - 0.5 - double(length);
    if (fraction < 0.1) {
        --length;
        fraction += 1.0;
    }
    const double tuning = (1.0 - fraction) / (1.0 + fraction);
    std::vector<float> line(length, 0.0f);
    Noise noise(seed);
    float smooth = 0.0f;
    for (float& v : line) {
        // A softened burst: darker strings start from smoother noise.
        smooth += (0.2f + 0.8f * brightness) * (noise.Next() - smooth);
        v = smooth;
    }
    // The string would keep the burst's mean for seconds: an offset that thumps when cut.
    float mean = 0.0f;
    for (float v : line) mean += v;
    mean /= float(line.size());
    for (float& v : line) v -= mean;
    std::size_t at = 0;
    float last = 0.0f, allpassIn = 0.0f, allpassOut = 0.0f;
    // Loss per round: 0.996 at brightness 1, about 0.9938 at 0.45, so darker strings also die
    // sooner.
    const float keep = 0.996f - 0.004f * (1.0f - brightness);
    for (int i = 0; i < count; ++i) {
        const float current = line[at];
        const float averaged = keep * 0.5f * (current + last);
        last = current;
        const float tuned = static_cast<float>(tuning * (averaged - allpassOut) + allpassIn);
        allpassIn = averaged;
        allpassOut = tuned;
        line[at] = tuned;
        at = (at + 1) % length;
        out[static_cast<std::size_t>(i)] = current;
    }
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] *= static_cast<float>(Envelope(double(i) / kRate, seconds, 0.002, 0.0, 0.05));
    return out;
}

// A drum hit made from a falling tone: hz 100 glides from 180 down to 70 across the whole length,
// while decay sets how soon it fades.
Samples Thump(double seconds, double hz, double decay) {
    Tone tone;
    tone.seconds = seconds;
    tone.hz = hz * 1.8;
    tone.endHz = hz * 0.7;
    tone.partials = {1.0f, 0.25f, 0.08f};
    tone.attack = 0.002;
    tone.decay = decay;
    return Render(tone);
}

Samples Brass(double seconds, int midi, double decay, double cutoff) {
    Tone tone;
    tone.seconds = seconds;
    tone.hz = NoteHz(midi);
    tone.partials = Harmonics(10, 1.25f);
    tone.attack = 0.04;
    tone.decay = decay;
    // At most a third of the note, so a short one isn't mostly release.
    tone.release = std::min(0.15, seconds / 3);
    tone.vibratoHz = 5.2;
    tone.vibratoCents = 7.0;
    tone.detuneCents = 5.5;
    Samples s = Render(tone);
    // Two gentle filters in a row cut the highs more steeply than one.
    LowPass(s, cutoff);
    LowPass(s, cutoff * 1.4);
    return s;
}

// Adds src into dst without ever lengthening it. Unwrapped, samples falling outside are dropped;
// wrapped, they re-enter at the other end.
void Mix(Samples& dst, double at, const Samples& src, float gain, bool wrap) {
    if (dst.empty()) return;
    const long start = std::lround(at * kRate);
    const long size = static_cast<long>(dst.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        long index = start + static_cast<long>(i);
        // The remainder of a negative index is negative, hence the second step: with size 100, -3
        // becomes 97 and 205 becomes 5.
        if (wrap) index = ((index % size) + size) % size;
        else if (index < 0 || index >= size) continue;
        dst[static_cast<std::size_t>(index)] += gain * src[i];
    }
}

// One-pole filter: each output moves a fraction a of the way towards the input, starting from
// silence.
void LowPass(Samples& samples, double hz) {
    const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate));
    float state = 0.0f;
    for (float& v : samples) v = state += a * (v - state);
}

// Tracks the lows as LowPass does and subtracts them, leaving the rest.
void HighPass(Samples& samples, double hz) {
    const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate));
    float state = 0.0f;
    for (float& v : samples) {
        state += a * (v - state);
        v -= state;
    }
}

void Normalize(Samples& samples, float peak) {
    float loudest = 0.0f;
    for (float v : samples) loudest = std::max(loudest, std::fabs(v));
    // Silence stays as it is; scaling it would divide by zero.
    if (loudest <= 0.0f) return;
    const float scale = peak / loudest;
    for (float& v : samples) v *= scale;
}

// For sounds with a start and an end: the fades bring both edges to zero, which would break a
// loop's join. Filtering comes first because it would disturb faded edges.
void Finish(Samples& samples, float peak) {
    HighPass(samples, 20.0);  // no offset below hearing to eat the headroom
    const std::size_t size = samples.size();
    // A quarter of the length at most, so the two fades never meet in a very short sound.
    const std::size_t in = std::min(size / 4, static_cast<std::size_t>(SampleCount(0.002)));
    const std::size_t out = std::min(size / 4, static_cast<std::size_t>(SampleCount(0.015)));
    for (std::size_t i = 0; i < in; ++i) samples[i] *= float(i) / float(in);
    for (std::size_t i = 0; i < out; ++i) samples[size - 1 - i] *= float(i) / float(out);
    Normalize(samples, peak);
}

namespace {

// One feedback delay of the room, read and written round the loop.
struct Comb {
    std::vector<float> line;
    float feedback;
    float damp;
    float state = 0.0f;
    std::size_t at = 0;
    // Returns the sample written one line length ago and feeds it back through a low-pass, so
    // highs die away faster than lows. Feedback below 1 makes the echoes fade.
    float Step(float in) {
        const float out = line[at];
        state += damp * (out - state);
        line[at] = in + feedback * state;
        at = (at + 1) % line.size();
        return out;
    }
};

// Multiplies the echoes into a denser wash while leaving the balance of frequencies even.
struct Allpass {
    std::vector<float> line;
    float gain;
    std::size_t at = 0;
    float Step(float in) {
        const float delayed = line[at];
        const float out = delayed - gain * in;
        line[at] = in + gain * delayed;
        at = (at + 1) % line.size();
        return out;
    }
};

}  // namespace

// Four combs in parallel, then two allpasses in series. The unequal delays keep echoes from piling
// up on the same instants, and the 0.25 averages the four combs. The delay lines must keep their
// contents between passes.
Samples LoopReverb(const Samples& dry, float wet) {
    std::vector<Comb> combs;
    for (double ms : {29.7, 37.1, 41.1, 43.7})
        combs.push_back({std::vector<float>(static_cast<std::size_t>(SampleCount(ms / 1000.0)), 0.0f), 0.78f, 0.35f});
    std::vector<Allpass> allpasses;
    for (double ms : {5.0, 1.7})
        allpasses.push_back({std::vector<float>(static_cast<std::size_t>(SampleCount(ms / 1000.0)), 0.0f), 0.6f});
    Samples out = dry;
    // The first pass only fills the room; the second, heard, starts with the end still ringing.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < dry.size(); ++i) {
            float sum = 0.0f;
            for (Comb& comb : combs) sum += comb.Step(dry[i]);
            for (Allpass& allpass : allpasses) sum = allpass.Step(sum);
            if (pass == 1) out[i] = dry[i] + wet * 0.25f * sum;
        }
    return out;
}

}  // namespace emberpath::sound
