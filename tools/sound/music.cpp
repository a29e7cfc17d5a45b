#include <cmath>
#include <numbers>

#include "tools/sound/catalogue.hpp"
#include "tools/sound/loudness.hpp"

namespace emberpath::sound {

namespace {

// Every theme is mastered to one loudness, so that a change of land or the boss's entrance does not
// jump in level; the scenes play the music under the effects.
constexpr double kMusicLoudness = -16.0;  // LUFS
// What rises above the knee is bent softly under the ceiling, so the louder mastering never clips.
constexpr float kMusicKnee = 0.63f;     // -4 dBFS
constexpr float kMusicCeiling = 0.89f;  // -1 dBFS

float SoftCeiling(float v) {
    const float size = std::fabs(v);
    if (size <= kMusicKnee) return v;
    const float room = kMusicCeiling - kMusicKnee;
    return std::copysign(kMusicKnee + room * std::tanh((size - kMusicKnee) / room), v);
}

// Raised to the loudness, then the few peaks above the knee bent under the ceiling; the bend takes
// a little loudness off, so the level is measured and set again.
void Master(Samples& samples) {
    for (int pass = 0; pass < 3; ++pass) {
        const double gain = std::pow(10.0, (kMusicLoudness - IntegratedLoudness(samples, kRate)) / 20.0);
        for (float& v : samples) v = SoftCeiling(static_cast<float>(v * gain));
    }
}

// A loop of whole bars: every part is mixed in with wrap-around, so a note or drum that rings
// past the last bar continues into the first and the file loops without a seam.
class Loop {
public:
    Loop(double bpm, int bars)
        : _beat(60.0 / bpm), _samples(static_cast<std::size_t>(SampleCount(bars * 4 * _beat)), 0.0f) {}
    double beat() const { return _beat; }
    double At(int bar, double beat) const { return (bar * 4 + beat) * _beat; }
    void Add(int bar, double beat, const Samples& part, float gain) { Mix(_samples, At(bar, beat), part, gain, true); }
    Samples Finish(float wet) {
        Samples out = LoopReverb(_samples, wet);
        // Drums that fall in pitch leave an offset; taking the mean off keeps the loop's join.
        double mean = 0.0;
        for (float v : out) mean += v;
        mean /= double(out.size());
        for (float& v : out) v -= static_cast<float>(mean);
        Master(out);
        return out;
    }

private:
    double _beat;
    Samples _samples;
};

struct Chord {
    int bass;
    int notes[3];
};

struct Note {
    int bar;
    double beat;
    double beats;
    int midi;
};

Samples Pad(double seconds, int midi, double cutoff) {
    Tone tone;
    tone.seconds = seconds;
    tone.hz = NoteHz(midi);
    tone.partials = Harmonics(8, 1.6f);
    tone.attack = 0.35;
    tone.release = 0.7;
    tone.vibratoHz = 0.3;
    tone.vibratoCents = 4.0;
    tone.detuneCents = 7.0;
    Samples s = Render(tone);
    LowPass(s, cutoff);
    return s;
}

Samples Bass(double seconds, int midi, std::vector<float> partials, double decay, double cutoff) {
    Tone tone;
    tone.seconds = seconds;
    tone.hz = NoteHz(midi);
    tone.partials = std::move(partials);
    tone.attack = 0.008;
    tone.decay = decay;
    tone.release = std::min(0.08, seconds / 3);
    Samples s = Render(tone);
    LowPass(s, cutoff);
    return s;
}

Samples Flute(double seconds, int midi, std::uint32_t seed) {
    Tone tone;
    tone.seconds = seconds;
    tone.hz = NoteHz(midi);
    tone.partials = {1.0f, 0.3f, 0.1f, 0.04f};
    tone.attack = 0.05;
    tone.release = std::min(0.15, seconds / 3);
    tone.vibratoHz = 5.0;
    tone.vibratoCents = 9.0;
    tone.breath = 0.06f;
    tone.seed = seed;
    return Render(tone);
}

Samples Hiss(double seconds, double hz, double decay, std::uint32_t seed) {
    NoiseBand band;
    band.seconds = seconds;
    band.fromHz = band.toHz = hz;
    band.resonance = 1.2;
    band.attack = 0.002;
    band.decay = decay;
    band.seed = seed;
    return Render(band);
}

void AddMelody(Loop& loop, const std::vector<Note>& melody, float gain, bool horn) {
    std::uint32_t seed = 100;
    for (const Note& n : melody) {
        const double seconds = n.beats * loop.beat() + 0.12;  // a little legato
        loop.Add(n.bar, n.beat, horn ? Brass(seconds, n.midi, 0.0, 1800.0) : Flute(seconds, n.midi, ++seed), gain);
    }
}

// Calm and warm, in A minor: harp over a soft pad, a flute joining in the fifth bar, and a last
// bar on E major that leans back into the first.
Samples ThemeDefault() {
    const Chord am{45, {57, 60, 64}}, f{41, {57, 60, 65}}, c{48, {55, 60, 64}}, g{43, {55, 59, 62}},
        dm{50, {57, 62, 65}}, e{40, {56, 59, 64}};
    const Chord bars[] = {am, f, c, g, am, f, c, g, dm, am, f, e};
    const int barCount = 12;
    Loop loop(96.0, barCount);
    const double bar = 4 * loop.beat();
    const int arpeggio[] = {0, 1, 2, 3, 2, 1, 2, 1};
    std::uint32_t seed = 1;
    for (int b = 0; b < barCount; ++b) {
        const Chord& chord = bars[b];
        for (int midi : chord.notes) loop.Add(b, 0.0, Pad(bar + 0.6, midi, 1600.0), 0.10f);
        loop.Add(b, 0.0, Bass(bar * 0.5, chord.bass, {1.0f, 0.45f, 0.15f, 0.05f}, 0.5, 700.0), 0.34f);
        loop.Add(b, 2.0, Bass(bar * 0.5, chord.bass + 7, {1.0f, 0.45f, 0.15f, 0.05f}, 0.4, 700.0), 0.24f);
        const int tones[] = {chord.notes[0] + 12, chord.notes[1] + 12, chord.notes[2] + 12, chord.notes[0] + 24};
        for (int i = 0; i < 8; ++i)
            loop.Add(b, 0.5 * i, Pluck(1.2, NoteHz(tones[arpeggio[i]]), 0.45f, ++seed), i == 0 ? 0.22f : 0.15f);
        // A frame drum and a shaker, quieter while the harp plays alone.
        const float drums = b < 4 ? 0.6f : 1.0f;
        loop.Add(b, 0.0, Thump(0.4, 70.0, 0.12), 0.42f * drums);
        loop.Add(b, 2.5, Thump(0.3, 85.0, 0.08), 0.22f * drums);
        loop.Add(b, 2.0, Thump(0.3, 70.0, 0.1), 0.3f * drums);
        for (int i = 0; i < 4; ++i) loop.Add(b, 0.5 + i, Hiss(0.06, 6000.0, 0.015, ++seed), 0.05f * drums);
    }
    // A chime at the head of each phrase.
    for (int b : {0, 4, 8}) loop.Add(b, 0.0, Bell(2.0, NoteHz(88), {{1.0, 1.0f, 0.8}, {3.0, 0.2f, 0.3}}), 0.05f);
    const std::vector<Note> melody = {
        {4, 0, 1.5, 76}, {4, 1.5, 0.5, 74}, {4, 2, 1, 72}, {4, 3, 0.5, 71}, {4, 3.5, 0.5, 72},
        {5, 0, 2, 69},   {5, 2, 1, 72},     {5, 3, 1, 77},
        {6, 0, 1.5, 76}, {6, 1.5, 0.5, 79}, {6, 2, 1, 76}, {6, 3, 1, 74},
        {7, 0, 2.5, 74}, {7, 2.5, 0.5, 71}, {7, 3, 1, 67},
        {8, 0, 1.5, 77}, {8, 1.5, 0.5, 76}, {8, 2, 1, 74}, {8, 3, 1, 69},
        {9, 0, 1, 72},   {9, 1, 1, 76},     {9, 2, 2, 81},
        {10, 0, 1, 79},  {10, 1, 1, 77},    {10, 2, 1, 76}, {10, 3, 1, 72},
        {11, 0, 1.5, 71}, {11, 1.5, 0.5, 69}, {11, 2, 2, 68},
    };
    AddMelody(loop, melody, 0.2f, false);
    return loop.Finish(0.35f);
}

// Tense and low, in D minor at a march's pace: a pulsing bass, war drums, dark chords with a
// tremble, and a horn over the A major turn back to the start.
Samples ThemeBoss() {
    const Chord dm{38, {50, 53, 57}}, bb{34, {50, 53, 58}}, a{33, {49, 52, 57}}, gm{31, {50, 55, 58}};
    const Chord bars[] = {dm, dm, bb, a, dm, dm, gm, a, gm, bb, a, a, dm, bb, gm, a};
    const int barCount = 16;
    Loop loop(128.0, barCount);
    const double bar = 4 * loop.beat();
    const int pulse[] = {0, 0, 12, 0, 0, 12, 0, 7};
    std::uint32_t seed = 500;
    for (int b = 0; b < barCount; ++b) {
        const Chord& chord = bars[b];
        for (int midi : chord.notes) {
            Samples pad = Pad(bar + 0.3, midi, 1100.0);
            // A tremble in the strings.
            for (std::size_t i = 0; i < pad.size(); ++i)
                pad[i] *= 0.75f + 0.25f * float(std::sin(2.0 * std::numbers::pi * 8.0 * double(i) / kRate));
            loop.Add(b, 0.0, pad, 0.09f);
        }
        for (int i = 0; i < 8; ++i)
            loop.Add(b, 0.5 * i, Bass(loop.beat() * 0.45, chord.bass + pulse[i], Harmonics(12, 1.0f), 0.12, 600.0),
                     0.3f);
        // War drums on one and the and of two, a snare on two and four, a light tick between.
        loop.Add(b, 0.0, Thump(0.45, 55.0, 0.16), 0.6f);
        loop.Add(b, 1.5, Thump(0.3, 60.0, 0.1), 0.35f);
        loop.Add(b, 2.0, Thump(0.45, 55.0, 0.14), 0.45f);
        for (double beat : {1.0, 3.0}) {
            loop.Add(b, beat, Hiss(0.18, 1800.0, 0.05, ++seed), 0.35f);
            loop.Add(b, beat, Thump(0.15, 160.0, 0.04), 0.2f);
        }
        for (int i = 0; i < 8; ++i) loop.Add(b, 0.5 * i + 0.25, Hiss(0.04, 7000.0, 0.01, ++seed), 0.04f);
        if (b % 4 == 3)  // a roll of toms into the next phrase
            for (int i = 0; i < 4; ++i) loop.Add(b, 3.0 + 0.25 * i, Thump(0.25, 120.0 - 15.0 * i, 0.07), 0.35f);
    }
    const std::vector<Note> melody = {
        {4, 0, 1.5, 62},  {4, 1.5, 0.5, 65},  {4, 2, 1, 69},   {4, 3, 0.5, 67}, {4, 3.5, 0.5, 65},
        {5, 0, 2, 64},    {5, 2, 1, 62},      {5, 3, 1, 61},
        {6, 0, 1.5, 62},  {6, 1.5, 0.5, 70},  {6, 2, 1, 69},   {6, 3, 1, 67},
        {7, 0, 3, 69},    {7, 3, 1, 64},
        {8, 0, 1, 67},    {8, 1, 1, 70},      {8, 2, 2, 74},
        {9, 0, 1.5, 77},  {9, 1.5, 0.5, 74},  {9, 2, 2, 70},
        {10, 0, 1.5, 73}, {10, 1.5, 0.5, 76}, {10, 2, 2, 69},
        {11, 0, 2, 69},   {11, 2, 1, 67},     {11, 3, 1, 64},
        {12, 0, 1, 74},   {12, 1, 0.5, 72},   {12, 1.5, 0.5, 69}, {12, 2, 1, 65}, {12, 3, 1, 69},
        {13, 0, 2, 70},   {13, 2, 1, 69},     {13, 3, 1, 65},
        {14, 0, 1, 67},   {14, 1, 1, 69},     {14, 2, 1, 70}, {14, 3, 1, 72},
        {15, 0, 2, 73},   {15, 2, 1, 69},     {15, 3, 1, 73},
    };
    AddMelody(loop, melody, 0.22f, true);
    return loop.Finish(0.25f);
}

}  // namespace

std::vector<NamedSound> MakeMusic() { return {{"theme_default", ThemeDefault()}, {"theme_boss", ThemeBoss()}}; }

}  // namespace emberpath::sound
