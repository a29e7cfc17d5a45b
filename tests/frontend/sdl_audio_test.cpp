#include "frontend/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "scenes/bootstrap.hpp"
#include "scenes/creature_sounds.hpp"
#include "tests/support/shell.hpp"
#include "tools/autoplay/auto_player.hpp"
#include "tools/sound/loudness.hpp"
#include "tools/sound/wav.hpp"
#include "tests/support/launch.hpp"

namespace emberpath::frontend {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// The output, on SDL's dummy driver (one test listens through the disk driver), with clips
// written for the test.

class SdlAudioTest : public ::testing::Test {
protected:
    SdlAudioTest() : folder(fs::temp_directory_path() / ("emberpath-audio-" + std::to_string(::getpid()))) {
        world.log.SetEcho(false);
        fs::create_directories(folder);
        WriteTone("tone", 1.0);
        WriteTone("other", 1.0);
        // Starts at its crest, as a loop may; long enough not to come round while the music's slow
        // fade plays out (its ends do not join, as a real theme's do).
        WriteTone("swell", 3.0, 1.5707963);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        world.mixer->AddGroup("Effects");
        world.mixer->ExposeParameter("EffectsVolume", "Effects");
    }
    ~SdlAudioTest() override {
        output.reset();
        fs::remove_all(folder);
    }

    // A sine; `faded`: 10 ms in and out, as the game's effects are, so that its own end is no jump.
    void WriteTone(const std::string& name, double seconds, double phase = 0.0, int rate = 44100, bool faded = false) {
        std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
        const std::size_t fade = faded ? static_cast<std::size_t>(rate / 100) : 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::size_t edge = std::min(i, samples.size() - 1 - i);
            const float envelope = edge < fade ? float(edge) / float(fade) : 1.0f;
            samples[i] = 0.25f * envelope * float(std::sin(i * 0.05 + phase));
        }
        sound::WriteWav(folder / (name + ".wav"), samples, rate);
    }

    SdlAudioOutput& Open() {
        output = SdlAudioOutput::Open(folder, world.log);
        if (!output) ADD_FAILURE() << "the dummy audio driver did not open";
        return *output;
    }

    // A source as a scene makes one; the clip's length is what the scene believes it to be.
    ember::AudioSource& Source(const std::string& clip, float length = 1.0f) {
        auto& source = world.CreateObject(clip + "Player").AddComponent<ember::AudioSource>();
        source.clip = std::make_shared<ember::AudioClip>(ember::AudioClip{clip, length});
        source.outputGroup = "Effects";
        return source;
    }

    void Frame() {
        world.Tick(1.0f / 60.0f);
        output->Update(world);
    }

    // Waits for the audio thread to fade a cut channel out; false if it still plays after 2 s.
    static bool Ends(int channel) {
        for (int i = 0; i < 400 && Mix_Playing(channel); ++i) SDL_Delay(5);
        return !Mix_Playing(channel);
    }

    int Warnings(const std::string& text) const {
        return static_cast<int>(std::count_if(world.log.Lines().begin(), world.log.Lines().end(),
                                              [&](const ember::LogLine& line) {
                                                  return line.level == ember::LogLevel::Warning &&
                                                         line.text.find(text) != std::string::npos;
                                              }));
    }

    fs::path folder;
    ember::World world;
    std::unique_ptr<SdlAudioOutput> output;
};

TEST_F(SdlAudioTest, StartsStopsAndSwitchesVoicesAsTheWorldSays) {
    SdlAudioOutput& out = Open();
    ember::AudioSource& source = Source("tone");
    source.loop = true;
    source.Play();
    Frame();
    const int channel = out.ChannelOf(source);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Mix_Playing(channel));
    EXPECT_EQ(Mix_GetChunk(channel), out.Chunk("tone", 1.0f));

    // The music's way of switching themes: another clip, played again.
    source.clip = std::make_shared<ember::AudioClip>(ember::AudioClip{"other", 0.0f});
    source.Play();
    Frame();
    const int switched = out.ChannelOf(source);
    ASSERT_GE(switched, 0);
    EXPECT_EQ(Mix_GetChunk(switched), out.Chunk("other", 1.0f));
    ASSERT_NE(switched, channel) << "the old theme fades out while the new one fades in";
    EXPECT_TRUE(Ends(channel)) << "the old theme plays on";
    EXPECT_TRUE(Mix_Playing(switched));

    source.volume = 0.5f;
    Frame();
    EXPECT_EQ(Mix_Volume(switched, -1), 64);

    source.Stop();
    Frame();
    EXPECT_EQ(out.ChannelOf(source), -1);
    EXPECT_TRUE(Ends(switched));

    // Several sources at once each get their own channel.
    ember::AudioSource& a = Source("tone");
    ember::AudioSource& b = Source("other");
    a.Play();
    b.Play();
    Frame();
    EXPECT_GE(out.ChannelOf(a), 0);
    EXPECT_GE(out.ChannelOf(b), 0);
    const int channelOfA = out.ChannelOf(a);
    EXPECT_NE(channelOfA, out.ChannelOf(b));
    world.Destroy(a.gameObject());
    Frame();
    Frame();
    EXPECT_TRUE(Ends(channelOfA)) << "a destroyed source plays on";
    EXPECT_TRUE(Mix_Playing(out.ChannelOf(b)));
}

TEST_F(SdlAudioTest, ASoundThatRanOutIsLeftToFinishAndACutOneStops) {
    SdlAudioOutput& out = Open();
    // The scene thinks the sound lasts a few frames; the file is a second long.
    ember::AudioSource& source = Source("tone", 0.05f);
    source.Play();
    Frame();
    const int channel = out.ChannelOf(source);
    ASSERT_GE(channel, 0);
    for (int i = 0; i < 6; ++i) Frame();
    ASSERT_TRUE(source.ranOut());
    EXPECT_TRUE(Mix_Playing(channel)) << "a sound that ran out by the World's clock is cut short";

    source.Play();
    Frame();
    const int second = out.ChannelOf(source);
    EXPECT_NE(second, channel);
    source.Play();  // a restart before the end cuts what was playing
    Frame();
    EXPECT_TRUE(Ends(second));
    EXPECT_TRUE(Mix_Playing(channel)) << "the sound that ran out was cut after all";
}

// What reaches the speakers, through SDL's disk driver: a loop that starts at its crest, a sound
// cut mid-wave by a restart, and the loop stopped, all without a jump in the wave.
TEST_F(SdlAudioTest, StartsAndCutsAreRampedNotClicked) {
    const fs::path heard = folder / "heard.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
    // The music's slow fade outlasts the effect, whose own end is heard too.
    WriteTone("blip", 1.0, 0.0, 44100, true);
    SdlAudioOutput& out = Open();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    ASSERT_EQ(format, AUDIO_S16SYS);

    ember::AudioSource& music = Source("swell");
    music.loop = true;
    music.Play();
    Frame();
    SDL_Delay(80);
    ember::AudioSource& effect = Source("blip");
    effect.Play();
    Frame();
    SDL_Delay(50);
    effect.Play();
    Frame();
    SDL_Delay(50);
    const int musicChannel = out.ChannelOf(music);
    music.Stop();
    Frame();
    ASSERT_TRUE(Ends(musicChannel));
    SDL_Delay(60);
    output.reset();  // closes the device and its file

    std::ifstream file(heard, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    ASSERT_GT(samples.size(), static_cast<std::size_t>(rate * channels / 5)) << "too little was heard";
    // Each tone moves at most 0.25 * 0.05 of full scale per sample, and at most three sound at
    // once (the loop, the cut sound and its restart). The device starts from silence.
    int jump = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int before = i < std::size_t(channels) ? 0 : samples[i - std::size_t(channels)];
        if (std::abs(int(samples[i]) - before) > jump) at = i;
        jump = std::max(jump, std::abs(int(samples[i]) - before));
    }
    EXPECT_LT(jump, 2000) << "at " << double(at / std::size_t(channels)) / rate << " s";
}

TEST_F(SdlAudioTest, GroupDecibelsReachTheChannelVolume) {
    const struct {
        float decibels;
        float sourceVolume;
        int mixVolume;
    } cases[] = {{0.0f, 1.0f, 128}, {-6.02f, 1.0f, 64}, {-80.0f, 1.0f, 0}, {-6.02f, 0.5f, 32}, {6.0f, 1.0f, 128}};
    SdlAudioOutput& out = Open();
    ember::AudioSource& source = Source("tone");
    source.loop = true;
    source.Play();
    Frame();
    const int channel = out.ChannelOf(source);
    ASSERT_GE(channel, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decibels);
        ASSERT_TRUE(world.mixer->SetFloat("EffectsVolume", c.decibels));
        source.volume = c.sourceVolume;
        Frame();
        EXPECT_EQ(Mix_Volume(channel, -1), c.mixVolume);
        EXPECT_TRUE(Mix_Playing(channel)) << "a muted group silences its voices without stopping them";
    }
    // A voice that starts under a muted group starts silent.
    ASSERT_TRUE(world.mixer->SetFloat("EffectsVolume", -80.0f));
    ember::AudioSource& late = Source("other");
    late.Play();
    Frame();
    ASSERT_GE(out.ChannelOf(late), 0);
    EXPECT_EQ(Mix_Volume(out.ChannelOf(late), -1), 0);
}

TEST_F(SdlAudioTest, PitchResamplesTheClip) {
    SdlAudioOutput& out = Open();
    const Mix_Chunk* plain = out.Chunk("tone", 1.0f);
    ASSERT_NE(plain, nullptr);
    const double frames = double(out.Frames(*plain));
    EXPECT_NEAR(frames, out.deviceRate() * 1.0, 2.0);
    for (float pitch : {0.9f, 1.1f}) {
        SCOPED_TRACE(pitch);
        const Mix_Chunk* shifted = out.Chunk("tone", pitch);
        ASSERT_NE(shifted, nullptr);
        EXPECT_NEAR(double(out.Frames(*shifted)), frames / pitch, 2.0);
    }
    EXPECT_EQ(out.Chunk("tone", 1.104f), out.Chunk("tone", 1.1f)) << "pitches are cached to the hundredth";

    ember::AudioSource& source = Source("tone");
    source.pitch = 1.1f;
    source.Play();
    Frame();
    ASSERT_GE(out.ChannelOf(source), 0);
    EXPECT_EQ(Mix_GetChunk(out.ChannelOf(source)), out.Chunk("tone", 1.1f));
}

// Many pitches at once: more voices than the first channels, more chunks than the cache keeps.
// What plays keeps its chunk, and so does every clip at its own pitch; only idle copies go.
TEST_F(SdlAudioTest, ACrowdOfPitchesKeepsWhatPlays) {
    SdlAudioOutput& out = Open();
    std::vector<ember::AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        ember::AudioSource& source = Source("tone");
        source.loop = true;
        source.pitch = 0.8f + 0.01f * float(i);
        source.Play();
        sources.push_back(&source);
    }
    Frame();
    ASSERT_NE(out.Chunk("other", 1.0f), nullptr);
    for (int i = 0; i < 150; ++i) ASSERT_NE(out.Chunk("other", 0.5f + 0.01f * float(i)), nullptr);
    Frame();
    EXPECT_TRUE(out.Holds("other", 1.0f)) << "a clip at its own pitch is never let go";
    EXPECT_FALSE(out.Holds("other", 0.5f)) << "the oldest idle copies are";
    for (ember::AudioSource* source : sources) {
        const int channel = out.ChannelOf(*source);
        ASSERT_GE(channel, 0) << "no channel for pitch " << source->pitch;
        EXPECT_TRUE(Mix_Playing(channel));
        EXPECT_EQ(Mix_GetChunk(channel), out.Chunk("tone", source->pitch)) << "pitch " << source->pitch;
    }
}

// The themes are long: each is loaded as it starts (at the device's rate, from a file at half of
// it) and let go once it stopped, so that six minutes of music never sit in memory at once.
TEST_F(SdlAudioTest, ALongClipIsLoadedAsItPlaysAndLetGoOnceItStopped) {
    for (const char* theme : {"theme_a", "theme_b", "theme_c"}) WriteTone(theme, 25.0, 0.0, 22050);
    SdlAudioOutput& out = Open();
    EXPECT_TRUE(out.Holds("tone", 1.0f)) << "a short clip is loaded at the start";
    ember::AudioSource* music[3] = {};
    int index = 0;
    for (const char* theme : {"theme_a", "theme_b", "theme_c"}) {
        SCOPED_TRACE(theme);
        EXPECT_FALSE(out.Holds(theme, 1.0f)) << "not before it plays";
        ember::AudioSource& source = Source(theme, 0.0f);
        source.loop = true;
        source.Play();
        if (index > 0) music[index - 1]->Stop();
        music[index++] = &source;
        Frame();
        ASSERT_TRUE(out.Holds(theme, 1.0f));
        const Mix_Chunk* chunk = out.Chunk(theme, 1.0f);
        EXPECT_EQ(out.Frames(*chunk), static_cast<std::size_t>(25.0 * 22050) * 2) << "at the device's rate";
        ASSERT_GE(out.ChannelOf(source), 0);
        EXPECT_EQ(Mix_GetChunk(out.ChannelOf(source)), chunk);
    }
    // The first two have faded out and are let go; the one playing is kept.
    for (int i = 0; i < 400 && (out.Holds("theme_a", 1.0f) || out.Holds("theme_b", 1.0f)); ++i) {
        SDL_Delay(10);
        Frame();
    }
    EXPECT_FALSE(out.Holds("theme_a", 1.0f));
    EXPECT_FALSE(out.Holds("theme_b", 1.0f));
    EXPECT_TRUE(out.Holds("theme_c", 1.0f)) << "the one playing is kept";
    // Played again, the first is loaded again, the same.
    music[0]->Play();
    Frame();
    EXPECT_TRUE(out.Holds("theme_a", 1.0f));
}

TEST_F(SdlAudioTest, AMissingClipWarnsOnceAndPlaysNothing) {
    SdlAudioOutput& out = Open();
    ember::AudioSource& source = Source("nowhere");
    for (float pitch : {1.0f, 0.95f, 1.0f}) {
        source.pitch = pitch;
        source.Play();
        Frame();
        EXPECT_EQ(out.ChannelOf(source), -1);
    }
    EXPECT_EQ(Warnings("nowhere"), 1);
    EXPECT_EQ(out.Chunk("nowhere", 1.0f), nullptr);
}

TEST_F(SdlAudioTest, NoDeviceMeansSilenceAfterOneWarning) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(SdlAudioOutput::Open(folder, world.log), nullptr);
    EXPECT_EQ(Warnings("no audio device: playing silent ("), 1);
}

// ---------------------------------------------------------------------------------------------
// The committed sound files.

const fs::path kSounds = fs::path(EMBERPATH_SOURCE_DIR) / "assets" / "sounds";

void CollectSprites(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (key == "sprite" && value.is_string()) out.insert(value.get<std::string>());
            CollectSprites(value, out);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) CollectSprites(value, out);
    }
}

// A theme for each land and the boss's.
std::vector<std::string> Themes() {
    return {"theme_meadow", "theme_fen", "theme_wastes", "theme_marsh", "theme_crypt", "theme_boss"};
}

// Every clip the scenes play: the fixed ones and three for each creature's sprite name.
std::set<std::string> ClipNames() {
    std::set<std::string> names = {"click",       "tap",        "coins",     "stones",          "buy_heal",
                                   "buy_stamina", "buy_damage", "buy_armor", "upgrade_success", "upgrade_failure",
                                   "stage_cleared", "heartbeat"};
    for (const std::string& theme : Themes()) names.insert(theme);
    std::set<std::string> creatures = {"hero"};
    std::ifstream file(fs::path(EMBERPATH_SOURCE_DIR) / "data" / "enemies.json");
    CollectSprites(nlohmann::json::parse(file), creatures);
    EXPECT_GE(creatures.size(), 14u);
    for (const std::string& creature : creatures)
        for (const char* kind : {"_attack", "_hit", "_death"}) names.insert(creature + kind);
    // The sounds heard most come in takes.
    for (const std::string& name : std::set<std::string>(names))
        if (name == "coins" || name.ends_with("_attack") || name.ends_with("_hit"))
            for (int take = 2; take <= scenes::kTakesOfFrequentSounds; ++take)
                names.insert(name + "_" + std::to_string(take));
    return names;
}

struct Wav {
    SDL_AudioSpec layout{};
    std::vector<std::int16_t> samples;  // mono
    double seconds() const { return double(samples.size()) / layout.freq; }
};

bool LoadWav(const fs::path& path, Wav& wav) {
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.string().c_str(), &wav.layout, &buffer, &bytes)) return false;
    const auto* begin = reinterpret_cast<const std::int16_t*>(buffer);
    wav.samples.assign(begin, begin + bytes / 2);
    SDL_FreeWAV(buffer);
    return true;
}

double Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count));
}

TEST(SoundFiles, EveryClipOfTheScenesIsThereAndEveryFileSoundsClean) {
    std::set<std::string> names = ClipNames();
    for (const auto& entry : fs::directory_iterator(kSounds))
        if (entry.path().extension() == ".wav") names.insert(entry.path().stem().string());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Wav wav;
        ASSERT_TRUE(LoadWav(kSounds / (name + ".wav"), wav)) << SDL_GetError();
        EXPECT_EQ(wav.layout.format, AUDIO_S16LSB);
        EXPECT_EQ(wav.layout.channels, 1);
        const bool music = name.rfind("theme_", 0) == 0;
        EXPECT_EQ(wav.layout.freq, music ? 22050 : 44100);
        ASSERT_FALSE(wav.samples.empty());
        int peak = 0;
        for (std::int16_t v : wav.samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 32767 / 8) << "nearly silent";
        EXPECT_LT(peak, 32700) << "clips";
        if (!music) {
            EXPECT_GE(wav.seconds(), 0.1);
            EXPECT_LE(wav.seconds(), 1.2);
            // Effects fade in and out, so they start and end without a click.
            EXPECT_LT(std::abs(int(wav.samples.front())), 300);
            EXPECT_LT(std::abs(int(wav.samples.back())), 300);
        }
    }
}

// Each theme runs a minute or more, so that a stage does not hear it over and over, and loops.
TEST(SoundFiles, ThemesRunAMinuteAndLoopWithoutASeam) {
    for (const std::string& name : Themes()) {
        SCOPED_TRACE(name);
        Wav wav;
        ASSERT_TRUE(LoadWav(kSounds / (name + ".wav"), wav)) << SDL_GetError();
        EXPECT_GE(wav.seconds(), 60.0);
        const auto& s = wav.samples;
        // The last sample runs on into the first as neighbours do around it (a drum may strike
        // right at the join): no step larger than any within 64 samples on either side,
        const std::size_t near = 64;
        int beside = 0;
        for (std::size_t i = 1; i < near; ++i)
            beside = std::max({beside, std::abs(int(s[i]) - int(s[i - 1])),
                               std::abs(int(s[s.size() - i]) - int(s[s.size() - i - 1]))});
        EXPECT_LE(std::abs(int(s.front()) - int(s.back())), beside);
        // and no silence on either side of it: the ends play as loud as the rest.
        const std::size_t window = static_cast<std::size_t>(wav.layout.freq / 20);
        const double whole = Rms(s, 0, s.size());
        EXPECT_GT(Rms(s, 0, window), 0.2 * whole);
        EXPECT_GT(Rms(s, s.size() - window, window), 0.2 * whole);
    }
}

std::vector<float> Samples(const std::string& name) {
    Wav wav;
    EXPECT_TRUE(LoadWav(kSounds / (name + ".wav"), wav)) << name << ": " << SDL_GetError();
    std::vector<float> samples;
    for (std::int16_t v : wav.samples) samples.push_back(float(v) / 32768.0f);
    return samples;
}

// The meter against the levels the loudness standard gives: a 1 kHz tone at 0 dBFS reads
// -3.01 LUFS, one 20 dB lower 20 LU lower, and silence falls under the gate.
TEST(SoundLevels, TheMeterReadsTheStandardTonesAtTheirLevel) {
    for (const double dbfs : {0.0, -20.0}) {
        std::vector<float> tone(44100 * 5);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = float(std::pow(10.0, dbfs / 20.0) * std::sin(2.0 * std::numbers::pi * 997.0 * double(i) / 44100.0));
        EXPECT_NEAR(sound::IntegratedLoudness(tone, 44100), dbfs - 3.01, 0.05) << dbfs << " dBFS";
        EXPECT_NEAR(sound::PeakDecibels(tone), dbfs, 0.01);
    }
    EXPECT_LE(sound::IntegratedLoudness(std::vector<float>(44100 * 2, 0.0f), 44100), -70.0);
}

// Measured, not guessed: every theme at one loudness, -16 LUFS within 1 LU, so a change of land or
// the boss's entrance does not jump in level; no file peaks above -1 dBFS.
TEST(SoundLevels, ThemesShareOneLoudnessAndNoFilePeaksAboveMinusOneDecibel) {
    for (const auto& entry : fs::directory_iterator(kSounds)) {
        if (entry.path().extension() != ".wav") continue;
        const std::string name = entry.path().stem().string();
        const std::vector<float> samples = Samples(name);
        EXPECT_LE(sound::PeakDecibels(samples), -1.0) << name;
        if (name.starts_with("theme_")) {
            EXPECT_NEAR(sound::IntegratedLoudness(samples, 22050), -16.0, 1.0) << name;
        }
    }
}

// What sounds in one moment, each from the frame it starts in and at the volume the scenes play it,
// stays under full scale: a blow (the swing of the one who strikes and the cry of the one struck,
// any take of either, the hero against every creature both ways), a fall and the coins or stones
// it pays, a purchase or an upgrade with the click of its button, and the heartbeat of low health
// under a blow on the hero or the coins of a fall.
TEST(SoundLevels, NoTwoSoundsOfOneMomentSumPastFullScale) {
    const std::set<std::string> clips = ClipNames();
    const auto takes = [&](const std::string& name) {
        std::vector<std::string> all = {name};
        for (int take = 2; clips.count(name + "_" + std::to_string(take)); ++take)
            all.push_back(name + "_" + std::to_string(take));
        return all;
    };
    std::vector<std::pair<std::string, std::string>> moments;
    std::set<std::string> creatures;
    for (const std::string& clip : clips)
        if (clip.ends_with("_death")) creatures.insert(clip.substr(0, clip.size() - 6));
    for (const std::string& creature : creatures) {
        if (creature == "hero") continue;
        for (const auto& [striker, struck] : {std::pair{std::string("hero"), creature}, std::pair{creature, std::string("hero")}})
            for (const std::string& swing : takes(striker + "_attack"))
                for (const std::string& cry : takes(struck + "_hit")) moments.emplace_back(swing, cry);
        for (const std::string& pay : takes("coins")) moments.emplace_back(creature + "_death", pay);
        moments.emplace_back(creature + "_death", "stones");
        for (const std::string& swing : takes(creature + "_attack")) moments.emplace_back("heartbeat", swing);
    }
    for (const std::string& cry : takes("hero_hit")) moments.emplace_back("heartbeat", cry);
    for (const std::string& pay : takes("coins")) moments.emplace_back("heartbeat", pay);
    for (const char* bought : {"buy_heal", "buy_stamina", "buy_damage", "buy_armor", "upgrade_success"})
        moments.emplace_back(bought, "click");
    std::map<std::string, std::vector<float>> loaded;
    const auto load = [&](const std::string& name) -> const std::vector<float>& {
        auto it = loaded.find(name);
        return it != loaded.end() ? it->second : loaded.emplace(name, Samples(name)).first->second;
    };
    for (const auto& [first, second] : moments) {
        std::vector<float> sum = load(first);
        const std::vector<float>& other = load(second);
        sum.resize(std::max(sum.size(), other.size()), 0.0f);
        for (std::size_t i = 0; i < other.size(); ++i) sum[i] += other[i];
        EXPECT_LE(sound::PeakDecibels(sum), 0.0) << first << " with " << second;
    }
}

// The committed files are what the generator writes today: a sound changed in code and not
// regenerated, or a file edited by hand, shows here.
TEST(SoundFiles, TheGeneratorWritesWhatIsCommitted) {
    const fs::path fresh = fs::temp_directory_path() / ("emberpath-sounds-" + std::to_string(::getpid()));
    const testing::ShellRun run =
        testing::RunShell(std::string(EMBERPATH_SOUND_BINARY) + " '" + fresh.string() + "' 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto listing = [](const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    };
    EXPECT_EQ(listing(fresh), listing(kSounds));
    const auto bytes = [](const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(file)), {});
    };
    for (const std::string& name : listing(fresh))
        EXPECT_TRUE(bytes(fresh / name) == bytes(kSounds / name)) << name << " differs from what the generator writes";
    fs::remove_all(fresh);
}

// The real game played for a while with sound: every clip it plays is found, the music starts
// and turns to the boss theme, and the creatures are heard.
TEST(SoundFiles, AGameOfPlayFindsEveryClip) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<ember::World> world = scenes::CreateGameWorld(testing::TestLaunch());
    std::unique_ptr<SdlAudioOutput> output = SdlAudioOutput::Open(kSounds, world->log);
    ASSERT_NE(output, nullptr);
    tools::AutoPlayer player(*world);
    std::set<std::string> heard;
    for (int frame = 0; frame < 60 * 200; ++frame) {  // the first boss comes at about 100 s
        world->Tick(1.0f / 60.0f);
        player.Act();
        output->Update(*world);
        for (const ember::AudioVoice& voice : output->voices()) heard.insert(voice.clip->name);
    }
    for (const ember::LogLine& line : world->log.Lines())
        EXPECT_EQ(line.text.find("not played"), std::string::npos) << line.text;
    std::string all;
    for (const std::string& name : heard) all += name + " ";
    for (const char* expected : {"click", "theme_meadow", "theme_boss", "hero_attack", "hero_hit"})
        EXPECT_TRUE(heard.count(expected)) << expected << " not heard; heard: " << all;
    output.reset();
    world.reset();
}

}  // namespace
}  // namespace emberpath::frontend
