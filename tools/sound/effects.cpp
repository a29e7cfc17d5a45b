#include <algorithm>
#include <cmath>

#include "tools/sound/catalogue.hpp"

namespace emberpath::sound {

namespace {

// Several effects and the music often sound at once, and SDL_mixer clamps their sum: each is
// kept well below full scale so that a fight does not distort.
constexpr float kEffectPeak = 0.5f;
// Interface sounds come often and sit under the game.
constexpr float kSoftPeak = 0.3f;

std::uint32_t Seed(const std::string& name) {
    Noise noise(name);
    return static_cast<std::uint32_t>((noise.Next() + 1.0f) * 1e9f) + 1u;
}

// ---------------------------------------------------------------------------------------------
// Creatures: one voice each, heard in its blows, its pain and its fall.

struct Voice {
    const char* name;
    double hz;            // the pitch it cries at
    float tilt;           // how fast its partials fall: low is buzzy, high is soft
    bool hollow;          // odd partials only
    float breath;         // 0..1
    double vibratoHz, vibratoCents;
    double tremoloHz;     // a flutter or growl
    float tremoloDepth;
    double detuneCents;   // a doubled, eerie voice
    double cutoff;        // how dark it is
    double bodyHz;        // the thud of its blows and its fall
    double swishHz;       // the whoosh of its swing
    double size;          // 1 for a mob; bosses are heavier and ring longer
};

const Voice kVoices[] = {
    // name           hz     tilt  hollow breath vib   cents trem  depth detune cutoff body  swish size
    {"hero",          190.0, 1.3f, false, 0.10f, 5.0,  12.0, 0.0,  0.0f, 0.0,   2600, 95.0, 1500, 1.0},
    {"ashling",       520.0, 1.8f, false, 0.35f, 6.5,  25.0, 0.0,  0.0f, 0.0,   3000, 140.0, 2400, 0.8},
    {"cinder_rat",    880.0, 0.9f, true,  0.10f, 11.0, 40.0, 0.0,  0.0f, 0.0,   4500, 170.0, 3200, 0.7},
    {"mossback",      120.0, 1.9f, false, 0.15f, 2.5,  10.0, 0.0,  0.0f, 0.0,   900,  60.0, 700,  1.2},
    {"dusk_wisp",     700.0, 2.6f, false, 0.20f, 4.0,  60.0, 3.0,  0.3f, 9.0,   3500, 130.0, 2800, 0.9},
    {"slag_beetle",   310.0, 0.8f, true,  0.05f, 0.0,  0.0,  45.0, 0.7f, 0.0,   2200, 110.0, 1800, 0.9},
    {"thorn_hound",   230.0, 1.1f, false, 0.45f, 7.0,  20.0, 28.0, 0.5f, 0.0,   1800, 85.0, 1300, 1.0},
    {"bog_lantern",   400.0, 1.5f, true,  0.10f, 9.0,  90.0, 0.0,  0.0f, 0.0,   2000, 100.0, 1000, 1.0},
    {"grave_moth",    620.0, 1.6f, false, 0.40f, 5.0,  15.0, 19.0, 0.6f, 0.0,   3200, 120.0, 3600, 0.8},
    {"ember_warden",  96.0,  1.0f, false, 0.15f, 4.0,  10.0, 0.0,  0.0f, 14.0,  1600, 50.0, 900,  1.5},
    {"mire_queen",    165.0, 1.4f, true,  0.25f, 6.0,  45.0, 0.0,  0.0f, 11.0,  1500, 58.0, 800,  1.5},
    {"ash_colossus",  62.0,  1.1f, false, 0.40f, 2.0,  8.0,  14.0, 0.4f, 0.0,   1000, 40.0, 500,  1.7},
    {"night_heron",   560.0, 1.0f, false, 0.20f, 8.0,  30.0, 0.0,  0.0f, 0.0,   4000, 90.0, 3400, 1.4},
    {"gilded_lich",   140.0, 1.2f, false, 0.20f, 5.5,  20.0, 0.0,  0.0f, 22.0,  2400, 55.0, 1200, 1.5},
};

Tone Cry(const Voice& v, double seconds, double fromHz, double toHz, std::uint32_t seed) {
    Tone tone;
    tone.seconds = seconds;
    tone.hz = fromHz;
    tone.endHz = toHz;
    tone.partials = Harmonics(14, v.tilt, v.hollow);
    tone.attack = 0.012;
    tone.release = std::min(0.08, seconds / 3);
    tone.vibratoHz = v.vibratoHz;
    tone.vibratoCents = v.vibratoCents;
    tone.tremoloHz = v.tremoloHz;
    tone.tremoloDepth = v.tremoloDepth;
    tone.detuneCents = v.detuneCents;
    tone.breath = v.breath;
    tone.seed = seed;
    return tone;
}

Samples Voiced(const Voice& v, Tone tone) {
    Samples s = Render(tone);
    LowPass(s, v.cutoff);
    LowPass(s, v.cutoff * 1.5);
    return s;
}

// The sounds heard most come in variants, so that a long fight does not hammer one sample: each
// variant swings a little higher or lower and its voice lands a little apart.
constexpr int kVariants = 3;
struct Variation {
    const char* suffix;  // "" for the first, whose file keeps the plain name
    double swish;        // the swing's centre, relative
    double voice;        // the cry's pitch, relative
    double strike;       // when the blow lands, relative
};
constexpr Variation kVariations[kVariants] = {{"", 1.0, 1.0, 1.0}, {"_2", 0.82, 1.09, 0.9}, {"_3", 1.2, 0.93, 1.12}};

Samples Attack(const Voice& v, const Variation& variation) {
    const std::uint32_t seed = Seed(std::string(v.name) + "_attack" + variation.suffix);
    const double size = v.size;
    Samples s(static_cast<std::size_t>(SampleCount(0.2 + 0.18 * size)), 0.0f);
    NoiseBand swish;
    swish.seconds = (0.16 + 0.06 * size) * variation.strike;
    swish.fromHz = v.swishHz * 0.5 * variation.swish;
    swish.toHz = v.swishHz * 1.6 * variation.swish;
    swish.resonance = 2.5;
    swish.attack = swish.seconds * 0.6;
    swish.release = swish.seconds * 0.4;
    swish.seed = seed;
    Mix(s, 0.0, Render(swish), 0.8f);
    const double strike = swish.seconds * 0.75;
    Mix(s, strike, Thump(0.16 * size, v.bodyHz, 0.035 * size), 1.0f);
    // The creature puts its voice into the blow: a short grunt, a bite, a hiss.
    Tone grunt = Cry(v, 0.12 * size, v.hz * 1.15 * variation.voice, v.hz * 0.95 * variation.voice, seed + 1);
    grunt.decay = 0.06 * size;
    Mix(s, strike * 0.5, Voiced(v, grunt), 0.35f);
    if (std::string(v.name) == "hero")  // steel rings where claws and fists only thump
        Mix(s, strike, Bell(0.22, 1760.0, {{1.0, 0.5f, 0.08}, {2.76, 0.3f, 0.05}, {5.4, 0.15f, 0.03}}), 0.25f);
    Finish(s, kEffectPeak);
    return s;
}

Samples Hit(const Voice& v, const Variation& variation) {
    const std::uint32_t seed = Seed(std::string(v.name) + "_hit" + variation.suffix);
    const double size = v.size;
    Samples s(static_cast<std::size_t>(SampleCount(0.22 + 0.06 * size)), 0.0f);
    NoiseBand smack;
    smack.seconds = 0.06;
    smack.fromHz = 2200.0 * variation.swish;
    smack.toHz = 500.0 * variation.swish;
    smack.resonance = 0.7;
    smack.attack = 0.001;
    smack.decay = 0.015;
    smack.seed = seed;
    Mix(s, 0.0, Render(smack), 0.7f);
    Mix(s, 0.0, Thump(0.1, v.bodyHz * 1.3, 0.025), 0.8f);
    Tone cry = Cry(v, 0.19 + 0.05 * size, v.hz * 1.4 * variation.voice, v.hz * 0.9 * variation.voice, seed + 1);
    cry.decay = 0.08 + 0.03 * size;
    Mix(s, 0.01 * variation.strike, Voiced(v, cry), 0.75f);
    Finish(s, kEffectPeak);
    return s;
}

Samples Death(const Voice& v) {
    const std::uint32_t seed = Seed(std::string(v.name) + "_death");
    const double size = v.size;
    const double fall = std::min(0.55 * size, 0.9);
    Samples s(static_cast<std::size_t>(SampleCount(fall + 0.28)), 0.0f);
    Tone cry = Cry(v, fall, v.hz * 1.2, v.hz * 0.45, seed);
    cry.attack = 0.02;
    cry.decay = fall * 0.55;
    cry.vibratoCents = v.vibratoCents * 1.5 + 10.0;
    Mix(s, 0.0, Voiced(v, cry), 0.8f);
    // It lands, and what it was made of settles.
    Mix(s, fall * 0.8, Thump(0.22, v.bodyHz * 0.8, 0.06 * size), 0.9f);
    NoiseBand dust;
    dust.seconds = 0.25;
    dust.fromHz = 900.0;
    dust.toHz = 300.0;
    dust.resonance = 0.6;
    dust.attack = 0.01;
    dust.decay = 0.08;
    dust.seed = seed + 2;
    Mix(s, fall * 0.8, Render(dust), 0.3f);
    Finish(s, kEffectPeak);
    return s;
}

// ---------------------------------------------------------------------------------------------
// The interface and the shop.

Samples Silence(double seconds) { return Samples(static_cast<std::size_t>(SampleCount(seconds)), 0.0f); }

Samples Blip(double seconds, double hz, double endHz, double decay) {
    Tone tone;
    tone.seconds = seconds;
    tone.hz = hz;
    tone.endHz = endHz;
    tone.partials = {1.0f, 0.2f};
    tone.attack = 0.002;
    tone.decay = decay;
    return Render(tone);
}

Samples Click() {
    Samples s = Silence(0.1);
    Mix(s, 0.0, Blip(0.09, 1500.0, 1100.0, 0.014));
    NoiseBand tick;
    tick.seconds = 0.012;
    tick.fromHz = tick.toHz = 3500.0;
    tick.resonance = 1.0;
    tick.attack = 0.001;
    tick.release = 0.008;
    tick.seed = 7;
    Mix(s, 0.0, Render(tick), 0.3f);
    Finish(s, kSoftPeak);
    return s;
}

Samples Tap() {
    Samples s = Silence(0.1);
    Mix(s, 0.0, Blip(0.095, 660.0, 520.0, 0.022));
    Finish(s, kSoftPeak);
    return s;
}

Samples Ding(double seconds, double hz) {
    return Bell(seconds, hz, {{1.0, 1.0f, 0.35}, {2.32, 0.5f, 0.18}, {3.12, 0.3f, 0.1}, {4.9, 0.2f, 0.05}});
}

// Two coins meeting: B6 then E7, or a third of the variants apart in pitch and timing.
Samples Coins(const Variation& variation) {
    Samples s = Silence(0.6);
    Mix(s, 0.0, Ding(0.55, 1975.5 * variation.voice), 0.8f);
    Mix(s, 0.07 * variation.strike, Ding(0.5, 2637.0 * variation.voice), 0.7f);
    Finish(s, kEffectPeak);
    return s;
}

Samples Crystal(double seconds, double hz) {
    return Bell(seconds, hz, {{1.0, 1.0f, 0.5}, {1.003, 0.5f, 0.5}, {3.0, 0.25f, 0.25}, {5.4, 0.1f, 0.1}});
}

Samples Stones() {
    Samples s = Silence(1.0);
    const double notes[] = {1318.5, 1975.5, 2637.0};  // E6 B6 E7
    for (int i = 0; i < 3; ++i) Mix(s, 0.08 * i, Crystal(0.9 - 0.08 * i, notes[i]), 0.6f);
    Finish(s, kEffectPeak);
    return s;
}

// A coin changes hands, then the goods speak for themselves.
Samples Purchase(const Samples& goods, double at) {
    Samples s = Silence(0.5);
    Mix(s, 0.0, Ding(0.3, 2349.3), 0.45f);  // D7
    Mix(s, at, goods);
    Finish(s, kEffectPeak);
    return s;
}

Samples BuyHeal() {
    Samples goods = Silence(0.4);
    for (int i = 0; i < 2; ++i) {
        Tone tone;
        tone.seconds = 0.32 - 0.08 * i;
        tone.hz = NoteHz(76 + 5 * i);  // E5, A5: a warm rise
        tone.partials = {1.0f, 0.25f, 0.1f};
        tone.attack = 0.02;
        tone.decay = 0.15;
        tone.vibratoHz = 5.0;
        tone.vibratoCents = 8.0;
        Mix(goods, 0.08 * i, Render(tone), 0.6f);
    }
    return Purchase(goods, 0.05);
}

Samples BuyStamina() {
    Samples goods = Silence(0.4);
    NoiseBand breath;
    breath.seconds = 0.3;
    breath.fromHz = 600.0;
    breath.toHz = 3000.0;
    breath.resonance = 2.0;
    breath.attack = 0.12;
    breath.release = 0.15;
    breath.seed = 11;
    Mix(goods, 0.0, Render(breath), 0.5f);
    Tone lift;
    lift.seconds = 0.3;
    lift.hz = 440.0;
    lift.endHz = 990.0;
    lift.partials = {1.0f, 0.3f};
    lift.attack = 0.03;
    lift.decay = 0.15;
    Mix(goods, 0.02, Render(lift), 0.5f);
    return Purchase(goods, 0.05);
}

Samples BuyDamage() {
    Samples goods = Silence(0.4);
    NoiseBand scrape;
    scrape.seconds = 0.14;
    scrape.fromHz = 3000.0;
    scrape.toHz = 5500.0;
    scrape.resonance = 3.0;
    scrape.attack = 0.05;
    scrape.release = 0.08;
    scrape.seed = 13;
    Mix(goods, 0.0, Render(scrape), 0.4f);
    Mix(goods, 0.12, Bell(0.28, 1250.0, {{1.0, 1.0f, 0.12}, {2.4, 0.5f, 0.08}, {3.9, 0.3f, 0.05}}), 0.6f);
    return Purchase(goods, 0.06);
}

Samples BuyArmor() {
    Samples goods = Silence(0.4);
    Mix(goods, 0.0, Thump(0.15, 110.0, 0.04), 0.7f);
    Mix(goods, 0.0, Bell(0.35, 330.0, {{1.0, 1.0f, 0.18}, {2.76, 0.6f, 0.1}, {5.4, 0.3f, 0.05}, {8.9, 0.1f, 0.03}}),
        0.55f);
    return Purchase(goods, 0.06);
}

Samples UpgradeSuccess() {
    Samples s = Silence(1.0);
    const int notes[] = {69, 73, 76, 81};  // A4 C#5 E5 A5: up and bright
    for (int i = 0; i < 4; ++i) {
        const double at = 0.09 * i;
        const double length = i == 3 ? 0.62 : 0.4;
        Mix(s, at, Pluck(length, NoteHz(notes[i]), 0.7f, 21u + std::uint32_t(i)), 0.5f);
        Mix(s, at, Crystal(length, NoteHz(notes[i] + 12)), 0.12f);
    }
    Finish(s, kEffectPeak);
    return s;
}

Samples UpgradeFailure() {
    Tone buzz;
    buzz.seconds = 0.45;
    buzz.hz = 98.0;
    buzz.endHz = 82.0;
    buzz.partials = Harmonics(20, 0.9f);
    buzz.attack = 0.01;
    buzz.release = 0.12;
    buzz.detuneCents = 35.0;  // the beating makes it sour
    Samples s = Render(buzz);
    LowPass(s, 900.0);
    LowPass(s, 1200.0);
    Finish(s, kEffectPeak * 0.85f);
    return s;
}

Samples StageCleared() {
    Samples s = Silence(1.2);
    const int climb[] = {62, 65, 69};  // D4 F4 A4, then a bright D major to finish
    for (int i = 0; i < 3; ++i) Mix(s, 0.12 * i, Brass(0.16, climb[i], 0.13, 2500.0), 0.4f);
    for (int midi : {62, 69, 74, 78}) Mix(s, 0.36, Brass(0.84, midi, 0.67, 2500.0), 0.28f);
    Mix(s, 0.36, Thump(0.4, 70.0, 0.15), 0.6f);
    Mix(s, 0.36, Crystal(0.8, NoteHz(86)), 0.1f);
    Finish(s, kEffectPeak);
    return s;
}

// Low health: a heart's lub-dub, low and soft, under the blows. The scenes play it once a beat.
Samples Heartbeat() {
    Samples s = Silence(0.7);
    Mix(s, 0.0, Thump(0.22, 62.0, 0.07), 1.0f);
    Mix(s, 0.24, Thump(0.2, 52.0, 0.06), 0.7f);
    LowPass(s, 400.0);
    Finish(s, kSoftPeak * 0.6f);
    return s;
}

// ---------------------------------------------------------------------------------------------
// What the bosses do to the hero, and the relic that wards one off. They come over the boss
// theme, so each sits at the blows' level and keeps a shape of its own: a knock, a slice, a
// whoosh, a gurgle, a crackle, a clang.

// Sparks of fire or ice: tiny clicks of bright noise at scattered times. With thickening, more
// of them fall late, as a fire catching.
Samples Crackle(double seconds, int count, double hz, bool thickening, std::uint32_t seed) {
    Samples s = Silence(seconds);
    Noise scatter(seed);
    for (int i = 0; i < count; ++i) {
        const double u = 0.5 * (scatter.Next() + 1.0f);
        const double at = seconds * 0.85 * (thickening ? std::sqrt(u) : u);
        const float gain = 0.5f + 0.5f * std::fabs(scatter.Next());
        NoiseBand spark;
        spark.seconds = 0.012;
        spark.fromHz = spark.toHz = hz * (1.0 + 0.3 * scatter.Next());
        spark.resonance = 1.5;
        spark.attack = 0.0005;
        spark.decay = 0.003;
        spark.release = 0.004;
        spark.seed = seed + 1u + std::uint32_t(i);
        Mix(s, at, Render(spark), gain);
    }
    return s;
}

// A knock on the head, then little chimes wobbling round it.
Samples DebuffStun() {
    Samples s = Silence(0.7);
    Mix(s, 0.0, Thump(0.14, 150.0, 0.035), 0.9f);
    NoiseBand knock;
    knock.seconds = 0.03;
    knock.fromHz = 1800.0;
    knock.toHz = 700.0;
    knock.resonance = 1.0;
    knock.attack = 0.001;
    knock.decay = 0.008;
    knock.seed = Seed("debuff_stun");
    Mix(s, 0.0, Render(knock), 0.5f);
    const int circle[] = {91, 95, 98, 95, 91, 95};  // G6 B6 D7 B6 G6 B6: round and round
    for (int i = 0; i < 6; ++i) {
        Tone chime;
        chime.seconds = 0.16;
        chime.hz = NoteHz(circle[i]);
        chime.partials = {1.0f, 0.0f, 0.25f};
        chime.attack = 0.003;
        chime.decay = 0.05;
        chime.vibratoHz = 11.0;
        chime.vibratoCents = 45.0;  // the daze: no chime holds its pitch
        Mix(s, 0.1 + 0.085 * i, Render(chime), 0.45f - 0.04f * float(i));
    }
    Finish(s, kEffectPeak);
    return s;
}

// A quick high slice, a wet smear under it, and a soft drip after.
Samples DebuffBleeding() {
    const std::uint32_t seed = Seed("debuff_bleeding");
    Samples s = Silence(0.5);
    NoiseBand slice;
    slice.seconds = 0.12;
    slice.fromHz = 3500.0;
    slice.toHz = 7000.0;
    slice.resonance = 3.0;
    slice.attack = 0.008;
    slice.decay = 0.04;
    slice.seed = seed;
    Mix(s, 0.0, Render(slice), 1.0f);
    NoiseBand smear;
    smear.seconds = 0.12;
    smear.fromHz = 1400.0;
    smear.toHz = 450.0;
    smear.resonance = 5.0;
    smear.attack = 0.005;
    smear.decay = 0.04;
    smear.seed = seed + 1;
    Mix(s, 0.03, Render(smear), 0.5f);
    // A drip is a small bubble closing: a soft low note that rises fast as it dies.
    for (int i = 0; i < 2; ++i)
        Mix(s, 0.17 + 0.15 * i, Blip(0.08, 330.0 - 40.0 * i, 820.0 - 80.0 * i, 0.025), 0.5f - 0.2f * float(i));
    Finish(s, kEffectPeak);
    return s;
}

// Fire catching: a rising whoosh, a low roar under it, sparks thickening as it takes.
Samples DebuffBurning() {
    const std::uint32_t seed = Seed("debuff_burning");
    Samples s = Silence(0.8);
    NoiseBand whoosh;
    whoosh.seconds = 0.78;
    whoosh.fromHz = 350.0;
    whoosh.toHz = 2600.0;
    whoosh.resonance = 1.5;
    whoosh.attack = 0.2;
    whoosh.release = 0.35;
    whoosh.seed = seed;
    Mix(s, 0.0, Render(whoosh), 0.8f);
    NoiseBand roar;
    roar.seconds = 0.7;
    roar.fromHz = 140.0;
    roar.toHz = 320.0;
    roar.resonance = 0.7;
    roar.attack = 0.15;
    roar.release = 0.3;
    roar.seed = seed + 1;
    Mix(s, 0.03, Render(roar), 0.6f);
    Mix(s, 0.0, Crackle(0.8, 22, 3800.0, true, seed + 2), 0.9f);
    Finish(s, kEffectPeak);
    return s;
}

// A sour, bubbling gulp: low blips rising like bubbles over a detuned wobble.
Samples DebuffPoison() {
    Samples s = Silence(0.7);
    Tone sour;
    sour.seconds = 0.68;
    sour.hz = NoteHz(58);     // Bb3
    sour.endHz = NoteHz(55);  // sagging to G3
    sour.partials = Harmonics(8, 1.4f, true);
    sour.attack = 0.04;
    sour.release = 0.25;
    sour.vibratoHz = 4.5;
    sour.vibratoCents = 60.0;
    sour.detuneCents = 42.0;  // two voices beating against each other: it turns the stomach
    sour.tremoloHz = 7.0;
    sour.tremoloDepth = 0.4f;
    Samples wobble = Render(sour);
    LowPass(wobble, 1400.0);
    Mix(s, 0.0, wobble, 0.45f);
    struct Bubble {
        double at, hz, endHz;
    };
    const Bubble bubbles[] = {{0.0, 160.0, 300.0}, {0.13, 130.0, 240.0}, {0.24, 190.0, 360.0}, {0.4, 145.0, 270.0}};
    for (const Bubble& b : bubbles) {
        Tone blip;
        blip.seconds = 0.1;
        blip.hz = b.hz;
        blip.endHz = b.endHz;
        blip.partials = {1.0f, 0.45f, 0.2f};
        blip.attack = 0.006;
        blip.decay = 0.035;
        Mix(s, b.at, Render(blip), 0.8f);
    }
    Finish(s, kEffectPeak);
    return s;
}

// Ice closing over: glassy high partials, a brittle crackle, and a shimmer falling away.
Samples DebuffFreeze() {
    const std::uint32_t seed = Seed("debuff_freeze");
    Samples s = Silence(0.8);
    const std::vector<Partial> glass = {{1.0, 1.0f, 0.3}, {2.41, 0.5f, 0.18}, {3.93, 0.35f, 0.1}, {5.87, 0.2f, 0.06}};
    Mix(s, 0.0, Bell(0.75, NoteHz(94), glass), 0.5f);  // A#6, a cold tritone from the shimmer's E
    Mix(s, 0.0, Crackle(0.3, 18, 6000.0, false, seed), 0.8f);
    const int fall[] = {100, 98, 96, 93, 91, 88};  // E7 down to E6
    for (int i = 0; i < 6; ++i)
        Mix(s, 0.12 + 0.07 * i, Bell(0.3, NoteHz(fall[i]), {{1.0, 1.0f, 0.08}, {2.76, 0.3f, 0.04}}),
            0.3f - 0.03f * float(i));
    NoiseBand frost;
    frost.seconds = 0.6;
    frost.fromHz = 7000.0;
    frost.toHz = 2500.0;
    frost.resonance = 6.0;
    frost.attack = 0.05;
    frost.decay = 0.2;
    frost.release = 0.2;
    frost.seed = seed + 100;
    Mix(s, 0.1, Render(frost), 0.25f);
    Finish(s, kEffectPeak);
    return s;
}

// The relic wards the blow off: a hard metallic clang with a clear bell ringing over it.
Samples DebuffBlocked() {
    Samples s = Silence(0.5);
    NoiseBand strike;
    strike.seconds = 0.025;
    strike.fromHz = strike.toHz = 4500.0;
    strike.resonance = 1.0;
    strike.attack = 0.0005;
    strike.decay = 0.006;
    strike.seed = Seed("debuff_blocked");
    Mix(s, 0.0, Render(strike), 0.6f);
    // A D5 clang, its partials crowded and quick to die as struck plate is, under a pure D7 ring.
    const std::vector<Partial> plate = {
        {1.0, 1.0f, 0.06}, {2.76, 0.8f, 0.05}, {4.07, 0.6f, 0.035}, {5.4, 0.5f, 0.03}, {8.93, 0.3f, 0.02}};
    Mix(s, 0.0, Bell(0.3, NoteHz(74), plate), 0.6f);
    Mix(s, 0.01, Bell(0.48, NoteHz(98), {{1.0, 1.0f, 0.22}, {2.0, 0.25f, 0.12}, {3.0, 0.1f, 0.07}}), 0.55f);
    Finish(s, kEffectPeak);
    return s;
}

}  // namespace

std::vector<std::string> CreatureNames() {
    std::vector<std::string> names;
    for (const Voice& v : kVoices) names.emplace_back(v.name);
    return names;
}

std::vector<NamedSound> MakeEffects() {
    std::vector<NamedSound> sounds = {
        {"click", Click()},
        {"tap", Tap()},
        {"stones", Stones()},
        {"buy_heal", BuyHeal()},
        {"buy_stamina", BuyStamina()},
        {"buy_damage", BuyDamage()},
        {"buy_armor", BuyArmor()},
        {"upgrade_success", UpgradeSuccess()},
        {"upgrade_failure", UpgradeFailure()},
        {"stage_cleared", StageCleared()},
        {"heartbeat", Heartbeat()},
        {"debuff_stun", DebuffStun()},
        {"debuff_bleeding", DebuffBleeding()},
        {"debuff_burning", DebuffBurning()},
        {"debuff_poison", DebuffPoison()},
        {"debuff_freeze", DebuffFreeze()},
        {"debuff_blocked", DebuffBlocked()},
    };
    for (const Variation& variation : kVariations) sounds.push_back({std::string("coins") + variation.suffix, Coins(variation)});
    for (const Voice& v : kVoices) {
        for (const Variation& variation : kVariations) {
            sounds.push_back({std::string(v.name) + "_attack" + variation.suffix, Attack(v, variation)});
            sounds.push_back({std::string(v.name) + "_hit" + variation.suffix, Hit(v, variation)});
        }
        sounds.push_back({std::string(v.name) + "_death", Death(v)});
    }
    return sounds;
}

}  // namespace emberpath::sound
