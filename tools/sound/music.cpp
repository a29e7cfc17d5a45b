#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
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

// The themes are kept at half the effects' rate: a minute of music is half the bytes, and nothing
// in them rings above 10 kHz. A windowed-sinc low-pass at 10 kHz keeps what would fold back out;
// it reads round the loop, so the join stays seamless.
Samples HalfRate(const Samples& samples) {
    constexpr int kTaps = 96;
    const double cutoff = 10000.0 / kRate;  // of the full rate
    std::vector<double> taps(2 * kTaps + 1);
    double sum = 0.0;
    for (int k = -kTaps; k <= kTaps; ++k) {
        const double x = 2.0 * cutoff * k;
        const double sinc = k == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * k / kTaps) +
                              0.08 * std::cos(2.0 * std::numbers::pi * k / kTaps);  // Blackman
        sum += taps[static_cast<std::size_t>(k + kTaps)] = sinc * window;
    }
    const long size = static_cast<long>(samples.size());
    Samples half(samples.size() / 2);
    for (std::size_t i = 0; i < half.size(); ++i) {
        double v = 0.0;
        for (int k = -kTaps; k <= kTaps; ++k)
            v += taps[static_cast<std::size_t>(k + kTaps)] *
                 samples[static_cast<std::size_t>(((2 * static_cast<long>(i) + k) % size + size) % size)];
        half[i] = static_cast<float>(v / sum);
    }
    return half;
}

// Raised to the loudness, then the few peaks above the knee bent under the ceiling; the bend takes
// a little loudness off, so the level is measured and set again.
void Master(Samples& samples) {
    for (int pass = 0; pass < 3; ++pass) {
        const double gain = std::pow(10.0, (kMusicLoudness - IntegratedLoudness(samples, kMusicRate)) / 20.0);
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
        out = HalfRate(out);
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

// ---------------------------------------------------------------------------------------------
// Phrases: a melody made from a motif, walked along the land's scale from the chord tone nearest
// the line of the phrase, so each land's tunes come from its own mode and chords.

struct Scale {
    int root;                // a pitch class, 0 = C
    std::vector<int> steps;  // the mode's pitch classes above the root
    bool Has(int midi) const {
        const int pc = ((midi - root) % 12 + 12) % 12;
        return std::find(steps.begin(), steps.end(), pc) != steps.end();
    }
    // n steps of the mode up (or down) from a note of it.
    int Walk(int midi, int n) const {
        while (n > 0) {
            do ++midi;
            while (!Has(midi));
            --n;
        }
        while (n < 0) {
            do --midi;
            while (!Has(midi));
            ++n;
        }
        return midi;
    }
};

struct Beat {
    double beat, beats;
    int step;  // scale steps from the note before; the first of a bar lands on a chord tone
};

// The chord tone (in any octave) nearest a height.
int NearestChordTone(const Chord& chord, int height) {
    int best = chord.notes[0], distance = 1000;
    for (int note : chord.notes)
        for (int octave = -3; octave <= 3; ++octave) {
            const int midi = note + 12 * octave;
            if (std::abs(midi - height) < distance) {
                distance = std::abs(midi - height);
                best = midi;
            }
        }
    return best;
}

// Bars [first, first + count) of the chords, each with the motif; `line` is the height the phrase
// reaches for at each bar (a rise and a fall).
std::vector<Note> Phrase(const std::vector<Chord>& chords, int first, int count, const Scale& scale,
                         const std::vector<Beat>& motif, const std::vector<int>& line) {
    std::vector<Note> notes;
    for (int b = 0; b < count; ++b) {
        int midi = NearestChordTone(chords[static_cast<std::size_t>(first + b)], line[static_cast<std::size_t>(b) % line.size()]);
        bool firstNote = true;
        for (const Beat& beat : motif) {
            if (!firstNote) midi = scale.Walk(midi, beat.step);
            firstNote = false;
            notes.push_back({first + b, beat.beat, beat.beats, midi});
        }
    }
    return notes;
}

Samples Reed(double seconds, int midi, std::uint32_t seed) {
    Tone tone;
    tone.seconds = seconds;
    tone.hz = NoteHz(midi);
    tone.partials = Harmonics(9, 1.2f, true);
    tone.attack = 0.06;
    tone.release = std::min(0.2, seconds / 3);
    tone.vibratoHz = 4.5;
    tone.vibratoCents = 12.0;
    tone.breath = 0.12f;
    tone.seed = seed;
    Samples s = Render(tone);
    LowPass(s, 2400.0);
    return s;
}

Samples Organ(double seconds, int midi) {
    Tone tone;
    tone.seconds = seconds;
    tone.hz = NoteHz(midi);
    tone.partials = {1.0f, 0.7f, 0.0f, 0.45f, 0.0f, 0.0f, 0.0f, 0.25f};
    tone.attack = 0.12;
    tone.release = 0.5;
    tone.tremoloHz = 5.5;
    tone.tremoloDepth = 0.08f;
    Samples s = Render(tone);
    LowPass(s, 2800.0);
    return s;
}

Samples Choir(double seconds, int midi, std::uint32_t seed) {
    Tone tone;
    tone.seconds = seconds;
    tone.hz = NoteHz(midi);
    tone.partials = Harmonics(10, 1.3f);
    tone.attack = 0.6;
    tone.release = 0.9;
    tone.vibratoHz = 4.8;
    tone.vibratoCents = 14.0;
    tone.detuneCents = 11.0;
    tone.breath = 0.18f;
    tone.seed = seed;
    Samples s = Render(tone);
    LowPass(s, 1300.0);
    return s;
}

Samples Drip(double hz) { return Bell(0.5, hz, {{1.0, 1.0f, 0.09}, {2.9, 0.25f, 0.04}}); }

Samples Toll(double hz) {
    return Bell(4.0, hz, {{0.5, 0.6f, 2.2}, {1.0, 1.0f, 1.6}, {1.19, 0.4f, 1.2}, {2.0, 0.35f, 0.9}, {2.74, 0.2f, 0.5}});
}

enum class Voicing { Flute, Reed, Horn, Organ, Harp, Bells };

void AddTune(Loop& loop, const std::vector<Note>& tune, Voicing voicing, float gain, std::uint32_t seed) {
    for (const Note& n : tune) {
        const double seconds = n.beats * loop.beat() + 0.12;
        switch (voicing) {
            case Voicing::Flute: loop.Add(n.bar, n.beat, Flute(seconds, n.midi, ++seed), gain); break;
            case Voicing::Reed: loop.Add(n.bar, n.beat, Reed(seconds, n.midi, ++seed), gain); break;
            case Voicing::Horn: loop.Add(n.bar, n.beat, Brass(seconds, n.midi, 0.0, 1800.0), gain); break;
            case Voicing::Organ: loop.Add(n.bar, n.beat, Organ(seconds, n.midi), gain); break;
            case Voicing::Harp: loop.Add(n.bar, n.beat, Pluck(1.4, NoteHz(n.midi), 0.5f, ++seed), gain); break;
            case Voicing::Bells:
                loop.Add(n.bar, n.beat, Bell(1.6, NoteHz(n.midi), {{1.0, 1.0f, 0.7}, {2.76, 0.3f, 0.3}, {5.4, 0.1f, 0.1}}),
                         gain);
                break;
        }
    }
}

std::vector<Chord> Repeat(std::initializer_list<std::vector<Chord>> sections) {
    std::vector<Chord> all;
    for (const auto& section : sections) all.insert(all.end(), section.begin(), section.end());
    return all;
}

// ---------------------------------------------------------------------------------------------
// The lands. Each theme runs a minute or more and changes on the way (a quiet opening, the tune,
// a second tune over other chords, the first again in another voice), so that a long stage does
// not tire.

// Ember Meadow. Calm and warm, in A minor: harp over a soft pad, a flute joining in the fifth bar
// and a last bar on E major that leans back into the first; then the tune again an octave down on
// a reed over a livelier harp, and a turn through C major before the loop comes home.
Samples ThemeMeadow() {
    const Chord am{45, {57, 60, 64}}, f{41, {57, 60, 65}}, c{48, {55, 60, 64}}, g{43, {55, 59, 62}},
        dm{50, {57, 62, 65}}, e{40, {56, 59, 64}};
    const std::vector<Chord> bars = Repeat({{am, f, c, g, am, f, c, g, dm, am, f, e},
                                            {am, f, c, g, f, g, c, am, dm, am, f, e}});
    const int barCount = static_cast<int>(bars.size());
    Loop loop(96.0, barCount);
    const double bar = 4 * loop.beat();
    const int arpeggio[] = {0, 1, 2, 3, 2, 1, 2, 1};
    const int livelier[] = {0, 2, 1, 3, 0, 2, 1, 3};
    std::uint32_t seed = 1;
    for (int b = 0; b < barCount; ++b) {
        const Chord& chord = bars[static_cast<std::size_t>(b)];
        for (int midi : chord.notes) loop.Add(b, 0.0, Pad(bar + 0.6, midi, 1600.0), 0.10f);
        loop.Add(b, 0.0, Bass(bar * 0.5, chord.bass, {1.0f, 0.45f, 0.15f, 0.05f}, 0.5, 700.0), 0.34f);
        loop.Add(b, 2.0, Bass(bar * 0.5, chord.bass + 7, {1.0f, 0.45f, 0.15f, 0.05f}, 0.4, 700.0), 0.24f);
        const int tones[] = {chord.notes[0] + 12, chord.notes[1] + 12, chord.notes[2] + 12, chord.notes[0] + 24};
        const int* pattern = b < 12 ? arpeggio : livelier;
        for (int i = 0; i < 8; ++i)
            loop.Add(b, 0.5 * i, Pluck(1.2, NoteHz(tones[pattern[i]]), 0.45f, ++seed), i == 0 ? 0.22f : 0.15f);
        // A frame drum and a shaker, quieter while the harp plays alone.
        const float drums = b < 4 ? 0.6f : 1.0f;
        loop.Add(b, 0.0, Thump(0.4, 70.0, 0.12), 0.42f * drums);
        loop.Add(b, 2.5, Thump(0.3, 85.0, 0.08), 0.22f * drums);
        loop.Add(b, 2.0, Thump(0.3, 70.0, 0.1), 0.3f * drums);
        for (int i = 0; i < 4; ++i) loop.Add(b, 0.5 + i, Hiss(0.06, 6000.0, 0.015, ++seed), 0.05f * drums);
    }
    // A chime at the head of each phrase.
    for (int b : {0, 4, 8, 12, 16, 20})
        loop.Add(b, 0.0, Bell(2.0, NoteHz(88), {{1.0, 1.0f, 0.8}, {3.0, 0.2f, 0.3}}), 0.05f);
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
    // The second time round the reed sings it an octave lower, answered by the flute.
    std::vector<Note> low;
    for (Note n : melody)
        if (n.bar < 8) {
            n.bar += 12;
            n.midi -= 12;
            low.push_back(n);
        }
    AddTune(loop, low, Voicing::Reed, 0.2f, 40);
    const Scale aMinor{9, {0, 2, 3, 5, 7, 8, 10}};
    AddTune(loop, Phrase(bars, 20, 4, aMinor, {{0, 1.5, 0}, {1.5, 0.5, 1}, {2, 1, -1}, {3, 1, -1}}, {76, 79, 77, 71}),
            Voicing::Flute, 0.18f, 60);
    return loop.Finish(0.35f);
}

// Sunken Fen. Slow and wet, in D dorian: a drone under long pads, harp notes falling like drops
// into still water with their echo, a reed far off; the middle lifts to F major and a water bell.
Samples ThemeFen() {
    const Chord dm{38, {50, 53, 57}}, em{40, {52, 55, 59}}, c{36, {52, 55, 60}}, am{45, {52, 57, 60}},
        f{41, {53, 57, 60}}, g{43, {50, 55, 59}};
    const std::vector<Chord> bars = Repeat({{dm, dm, em, dm, dm, c, am, dm}, {f, c, g, dm, f, c, em, am},
                                            {dm, em, c, dm, dm, c, am, dm}});
    const int barCount = static_cast<int>(bars.size());
    Loop loop(84.0, barCount);
    const double bar = 4 * loop.beat();
    std::uint32_t seed = 700;
    Noise chance("fen drops");
    for (int b = 0; b < barCount; ++b) {
        const Chord& chord = bars[static_cast<std::size_t>(b)];
        for (int midi : chord.notes) loop.Add(b, 0.0, Pad(bar + 1.0, midi, 900.0), 0.11f);
        loop.Add(b, 0.0, Bass(bar * 0.95, chord.bass, {1.0f, 0.3f, 0.08f}, 0.0, 400.0), 0.3f);
        // Drops: a few harp notes of the chord with their echo a dotted beat later.
        for (int i = 0; i < 3; ++i) {
            const double at = std::floor((chance.Next() + 1.0f) * 7.0f) * 0.5;
            const int midi = chord.notes[i] + 24;
            loop.Add(b, at, Pluck(1.6, NoteHz(midi), 0.35f, ++seed), 0.13f);
            loop.Add(b, at + 0.75, Pluck(1.6, NoteHz(midi), 0.25f, ++seed), 0.05f);
        }
        loop.Add(b, 0.0, Thump(0.6, 55.0, 0.2), 0.28f);
        loop.Add(b, 2.0, Thump(0.4, 62.0, 0.14), 0.14f);
        if (b % 2 == 1) loop.Add(b, 3.5, Drip(1760.0 + 220.0 * (b % 3)), 0.07f);
    }
    const Scale dorian{2, {0, 2, 3, 5, 7, 9, 10}};
    const std::vector<Beat> call = {{0, 2, 0}, {2, 1, 1}, {3, 1, 1}};
    const std::vector<Beat> answer = {{0, 1, 0}, {1, 1, -1}, {2, 2, -1}};
    AddTune(loop, Phrase(bars, 2, 6, dorian, call, {69, 72, 74, 72, 69, 67}), Voicing::Reed, 0.17f, 720);
    AddTune(loop, Phrase(bars, 8, 8, dorian, answer, {77, 79, 81, 77, 76, 79, 76, 72}), Voicing::Bells, 0.1f, 740);
    AddTune(loop, Phrase(bars, 8, 8, dorian, answer, {65, 67, 69, 65, 64, 67, 64, 60}), Voicing::Flute, 0.14f, 760);
    AddTune(loop, Phrase(bars, 17, 6, dorian, call, {62, 65, 69, 67, 65, 62}), Voicing::Flute, 0.16f, 780);
    return loop.Finish(0.5f);
}

// Ash Wastes. Dry and driving, in E phrygian over a held E: hand drums in three, three and two, a
// hollow reed with a bend of the half step, a plucked string that rattles; the middle climbs to G.
Samples ThemeWastes() {
    const Chord e{40, {52, 55, 59}}, f{41, {53, 57, 60}}, dm{38, {50, 53, 57}}, g{43, {50, 55, 59}},
        am{45, {52, 57, 60}}, c{36, {52, 55, 60}};
    const std::vector<Chord> bars = Repeat({{e, e, f, e, e, dm, f, e}, {g, f, e, e, am, g, f, e},
                                            {e, f, g, f, am, g, f, e}, {c, dm, f, e}});
    const int barCount = static_cast<int>(bars.size());
    Loop loop(100.0, barCount);
    const double bar = 4 * loop.beat();
    std::uint32_t seed = 900;
    for (int b = 0; b < barCount; ++b) {
        const Chord& chord = bars[static_cast<std::size_t>(b)];
        loop.Add(b, 0.0, Bass(bar + 0.2, 40, {1.0f, 0.5f, 0.25f, 0.1f}, 0.0, 500.0), 0.2f);  // the held E
        for (int midi : chord.notes) loop.Add(b, 0.0, Pad(bar + 0.3, midi, 1200.0), 0.06f);
        // Three, three and two in eighths: the dust of a march.
        for (double at : {0.0, 1.5, 3.0}) loop.Add(b, at, Thump(0.3, 90.0, 0.07), at == 0.0 ? 0.45f : 0.32f);
        for (double at : {0.5, 1.0, 2.0, 2.5, 3.5}) loop.Add(b, at, Thump(0.12, 240.0, 0.03), 0.12f);
        for (int i = 0; i < 8; ++i) loop.Add(b, 0.5 * i, Hiss(0.05, 4500.0, 0.012, ++seed), i % 2 ? 0.03f : 0.05f);
        if (b >= 4) {
            const int tones[] = {chord.notes[0] + 12, chord.notes[1] + 12, chord.notes[2] + 12};
            for (int i = 0; i < 8; ++i)
                if (i != 3 && i != 7) loop.Add(b, 0.5 * i, Pluck(0.5, NoteHz(tones[i % 3]), 0.8f, ++seed), 0.1f);
        }
    }
    const Scale phrygian{4, {0, 1, 3, 5, 7, 8, 10}};
    const std::vector<Beat> cry = {{0, 1.5, 0}, {1.5, 0.5, 1}, {2, 0.5, -1}, {2.5, 0.5, -1}, {3, 1, 1}};
    const std::vector<Beat> climb = {{0, 1, 0}, {1, 1, 1}, {2, 1, 1}, {3, 1, -2}};
    AddTune(loop, Phrase(bars, 4, 4, phrygian, cry, {64, 65, 64, 62}), Voicing::Reed, 0.2f, 920);
    AddTune(loop, Phrase(bars, 8, 8, phrygian, climb, {67, 69, 71, 72, 74, 72, 69, 64}), Voicing::Flute, 0.18f, 940);
    AddTune(loop, Phrase(bars, 16, 8, phrygian, cry, {76, 77, 79, 77, 76, 74, 72, 76}), Voicing::Reed, 0.18f, 960);
    return loop.Finish(0.2f);
}

// Night Marsh. Slow and hushed, in C sharp minor: a heartbeat of soft drums, a choir in the mist,
// bells like lanterns swaying past, a flute alone; the middle warms to A major and back.
Samples ThemeMarsh() {
    const Chord csm{37, {49, 52, 56}}, a{45, {49, 52, 57}}, e{40, {52, 56, 59}}, gsm{44, {51, 56, 59}},
        fsm{42, {49, 54, 57}}, b{47, {51, 54, 59}};
    const std::vector<Chord> bars = Repeat({{csm, csm, a, gsm, csm, fsm, gsm, csm}, {a, e, b, csm, a, e, fsm, gsm},
                                            {csm, a, fsm, csm}});
    const int barCount = static_cast<int>(bars.size());
    Loop loop(72.0, barCount);
    const double bar = 4 * loop.beat();
    std::uint32_t seed = 1100;
    for (int b = 0; b < barCount; ++b) {
        const Chord& chord = bars[static_cast<std::size_t>(b)];
        for (int midi : chord.notes) loop.Add(b, 0.0, Choir(bar + 1.2, midi, ++seed), 0.085f);
        loop.Add(b, 0.0, Bass(bar * 0.9, chord.bass, {1.0f, 0.2f}, 0.0, 300.0), 0.28f);
        // A heartbeat: two soft beats, then rest.
        loop.Add(b, 0.0, Thump(0.35, 58.0, 0.1), 0.3f);
        loop.Add(b, 0.4, Thump(0.3, 52.0, 0.08), 0.2f);
        loop.Add(b, 2.0, Thump(0.35, 58.0, 0.1), 0.22f);
        loop.Add(b, 2.4, Thump(0.3, 52.0, 0.08), 0.14f);
        // Lanterns: the chord's top note high, swaying in and out.
        loop.Add(b, 1.0 + (b % 2), Bell(2.4, NoteHz(chord.notes[2] + 24), {{1.0, 1.0f, 0.9}, {2.0, 0.2f, 0.4}}), 0.05f);
    }
    const Scale minor{1, {0, 2, 3, 5, 7, 8, 10}};
    const std::vector<Beat> sigh = {{0, 2, 0}, {2, 1, -1}, {3, 1, -1}};
    const std::vector<Beat> wander = {{0, 1, 0}, {1, 0.5, 1}, {1.5, 0.5, 1}, {2, 2, -1}};
    AddTune(loop, Phrase(bars, 2, 6, minor, sigh, {68, 71, 73, 71, 68, 64}), Voicing::Flute, 0.17f, 1120);
    AddTune(loop, Phrase(bars, 8, 8, minor, wander, {73, 76, 78, 76, 73, 76, 73, 71}), Voicing::Bells, 0.09f, 1140);
    AddTune(loop, Phrase(bars, 8, 8, minor, wander, {61, 64, 66, 64, 61, 64, 61, 59}), Voicing::Reed, 0.14f, 1160);
    AddTune(loop, Phrase(bars, 16, 4, minor, sigh, {73, 71, 68, 64}), Voicing::Flute, 0.15f, 1180);
    return loop.Finish(0.55f);
}

// Gilded Crypt. Solemn and grand, in G harmonic minor: an organ's chords, a deep bell tolling at
// each phrase, a choir under, a slow procession of drums; the middle rises to E flat in the horns.
Samples ThemeCrypt() {
    const Chord gm{43, {55, 58, 62}}, cm{48, {55, 60, 63}}, d{38, {54, 57, 62}}, eb{39, {55, 58, 63}},
        bb{46, {53, 58, 62}}, f{41, {53, 57, 60}};
    const std::vector<Chord> bars = Repeat({{gm, gm, cm, d, gm, eb, cm, d}, {eb, bb, f, gm, eb, cm, d, d},
                                            {gm, cm, gm, d, eb, cm, d, gm}});
    const int barCount = static_cast<int>(bars.size());
    Loop loop(88.0, barCount);
    const double bar = 4 * loop.beat();
    std::uint32_t seed = 1300;
    for (int b = 0; b < barCount; ++b) {
        const Chord& chord = bars[static_cast<std::size_t>(b)];
        for (int midi : chord.notes) loop.Add(b, 0.0, Organ(bar + 0.2, midi), 0.075f);
        loop.Add(b, 0.0, Organ(bar + 0.2, chord.bass), 0.09f);
        if (b >= 8) loop.Add(b, 0.0, Choir(bar + 0.8, chord.notes[1] - 12, ++seed), 0.08f);
        // A procession: a low drum on one and three, a roll into each phrase.
        loop.Add(b, 0.0, Thump(0.5, 50.0, 0.16), 0.4f);
        loop.Add(b, 2.0, Thump(0.45, 55.0, 0.12), 0.26f);
        if (b % 4 == 3)
            for (int i = 0; i < 4; ++i) loop.Add(b, 3.0 + 0.25 * i, Thump(0.2, 110.0 - 10.0 * i, 0.05), 0.2f);
        loop.Add(b, 1.0, Hiss(0.3, 3000.0, 0.12, ++seed), 0.03f);
    }
    for (int b = 0; b < barCount; b += 4) loop.Add(b, 0.0, Toll(NoteHz(43 + 12)), 0.16f);
    const Scale harmonic{7, {0, 2, 3, 5, 7, 8, 11}};
    const std::vector<Beat> hymn = {{0, 1.5, 0}, {1.5, 0.5, -1}, {2, 1, 1}, {3, 1, 1}};
    const std::vector<Beat> fanfare = {{0, 1, 0}, {1, 1, 2}, {2, 1.5, 1}, {3.5, 0.5, -1}};
    AddTune(loop, Phrase(bars, 0, 8, harmonic, hymn, {67, 70, 72, 69, 67, 70, 72, 74}), Voicing::Bells, 0.09f, 1320);
    AddTune(loop, Phrase(bars, 8, 8, harmonic, fanfare, {63, 65, 65, 67, 63, 67, 66, 62}), Voicing::Horn, 0.17f, 1340);
    AddTune(loop, Phrase(bars, 16, 8, harmonic, hymn, {74, 75, 74, 69, 70, 72, 69, 67}), Voicing::Flute, 0.17f, 1360);
    return loop.Finish(0.45f);
}

// The boss. Tense and low, in D minor at a march's pace: a pulsing bass, war drums, dark chords
// with a tremble, and a horn over the A major turn back to the start; the second half climbs a
// step in the reed's voice over doubled drums, then falls back to the horn's last phrase.
Samples ThemeBoss() {
    const Chord dm{38, {50, 53, 57}}, bb{34, {50, 53, 58}}, a{33, {49, 52, 57}}, gm{31, {50, 55, 58}},
        c{36, {52, 55, 60}}, f{41, {53, 57, 60}};
    const std::vector<Chord> bars = Repeat({{dm, dm, bb, a, dm, dm, gm, a, gm, bb, a, a, dm, bb, gm, a},
                                            {dm, c, bb, a, gm, f, bb, a, dm, c, bb, a, dm, bb, gm, a}});
    const int barCount = static_cast<int>(bars.size());
    Loop loop(128.0, barCount);
    const double bar = 4 * loop.beat();
    const int pulse[] = {0, 0, 12, 0, 0, 12, 0, 7};
    std::uint32_t seed = 500;
    for (int b = 0; b < barCount; ++b) {
        const Chord& chord = bars[static_cast<std::size_t>(b)];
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
        // War drums on one and the and of two, a snare on two and four, a light tick between;
        // in the second half the drums double.
        loop.Add(b, 0.0, Thump(0.45, 55.0, 0.16), 0.6f);
        loop.Add(b, 1.5, Thump(0.3, 60.0, 0.1), 0.35f);
        loop.Add(b, 2.0, Thump(0.45, 55.0, 0.14), 0.45f);
        if (b >= 16 && b < 28) loop.Add(b, 3.5, Thump(0.3, 60.0, 0.1), 0.3f);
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
    const Scale dMinor{2, {0, 2, 3, 5, 7, 9, 10}};
    const std::vector<Beat> drive = {{0, 1, 0}, {1, 0.5, 1}, {1.5, 0.5, 1}, {2, 1, -1}, {3, 1, 2}};
    AddTune(loop, Phrase(bars, 16, 12, dMinor, drive, {62, 64, 65, 64, 65, 67, 69, 67, 69, 70, 72, 69}), Voicing::Reed,
            0.2f, 520);
    std::vector<Note> close;
    for (Note n : melody)
        if (n.bar >= 12) {
            n.bar += 16;
            close.push_back(n);
        }
    AddTune(loop, close, Voicing::Horn, 0.22f, 540);
    return loop.Finish(0.25f);
}

}  // namespace

std::vector<NamedSound> MakeMusic() {
    return {{"theme_meadow", ThemeMeadow(), kMusicRate}, {"theme_fen", ThemeFen(), kMusicRate},
            {"theme_wastes", ThemeWastes(), kMusicRate}, {"theme_marsh", ThemeMarsh(), kMusicRate},
            {"theme_crypt", ThemeCrypt(), kMusicRate},   {"theme_boss", ThemeBoss(), kMusicRate}};
}

}  // namespace emberpath::sound
