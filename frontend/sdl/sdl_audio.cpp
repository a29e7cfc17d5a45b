#include "frontend/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>

namespace emberpath::frontend {

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kChunkFrames = 1024;  // about 23 ms of latency
constexpr int kFirstChannels = 32;
// Resampled chunks kept for reuse: creature sounds come at many pitches, and each is a copy. The
// short clips at their own pitch are loaded at the start and never let go.
constexpr std::size_t kPitchedCapacity = 96;
constexpr int kOwnPitch = 100;
// A file this big or bigger (a theme: a minute of music, 10-12 MB once at the device's format) is
// loaded when it starts and let go once it has stopped: six themes held at once would be 70 MB,
// two (a land's and the boss's) 23 MB. Loading one takes some 10 ms, in the frame a theme starts,
// which stays within a frame at 60 Hz.
constexpr std::uintmax_t kLongClipBytes = 1u << 20;
constexpr std::size_t kIdleLongClipsKept = 0;

int Hundredths(float pitch) {
    // A pitch of 0 or below would never end; keep to what still sounds like the clip.
    return static_cast<int>(std::lround(std::clamp(std::fabs(pitch), 0.1f, 4.0f) * 100.0f));
}

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// A cut sound stopped dead mid-wave clicks, and a loop starts wherever its wave is: both are
// ramped, sample by sample, on the audio thread. Loops (the music) ramp slowly, so that one
// theme fades into the next.
constexpr double kCutRampSeconds = 0.006;
constexpr double kLoopRampSeconds = 1.2;
// After its ramp a cut channel is held silent a little, then the mixer halts it.
constexpr int kCutHoldMs = 40;

struct Ramp {
    int channels;
    long length;  // frames
    float from, to;
    long frame = 0;
};

void SDLCALL ApplyRamp(int, void* stream, int bytes, void* data) {
    auto& ramp = *static_cast<Ramp*>(data);
    if (ramp.frame >= ramp.length && ramp.to == 1.0f) return;
    auto* samples = static_cast<Sint16*>(stream);
    const int count = bytes / static_cast<int>(sizeof(Sint16));
    for (int i = 0; i + ramp.channels <= count; i += ramp.channels) {
        const float gain = ramp.frame >= ramp.length
                               ? ramp.to
                               : ramp.from + (ramp.to - ramp.from) * float(ramp.frame) / float(ramp.length);
        for (int c = 0; c < ramp.channels; ++c)
            samples[i + c] = static_cast<Sint16>(std::lround(samples[i + c] * gain));
        ++ramp.frame;
    }
}

void SDLCALL FreeRamp(int, void* data) { delete static_cast<Ramp*>(data); }

void AddRamp(int channel, int rate, int channels, double seconds, float from, float to) {
    auto* ramp = new Ramp{channels, std::max(1L, std::lround(seconds * rate)), from, to};
    if (!Mix_RegisterEffect(channel, ApplyRamp, FreeRamp, ramp)) delete ramp;
}

bool IsOnAnyChannel(const Mix_Chunk* chunk) {
    const int channels = Mix_AllocateChannels(-1);
    for (int i = 0; i < channels; ++i)
        if (Mix_Playing(i) && Mix_GetChunk(i) == chunk) return true;
    return false;
}

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(const std::filesystem::path& soundsDir, ember::Log& log) {
    // A theme let go must give its megabytes back. glibc raises its mmap threshold past every large
    // block freed, after which a theme's buffer comes from the heap and stays there once freed; a
    // fixed threshold keeps such buffers mapped on their own, and unmapped when freed.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLongClipBytes / 4));
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Warning(std::string("no audio device: playing silent (") + SDL_GetError() + ")");
        return nullptr;
    }
    // The sample format must stay 16-bit, which the resampler works on; rate and channels may be
    // whatever the device prefers, and clips are converted to them as they load.
    if (Mix_OpenAudioDevice(kDeviceRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        log.Warning(std::string("no audio device: playing silent (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kFirstChannels);
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(soundsDir, log, rate, channels));
}

SdlAudioOutput::SdlAudioOutput(std::filesystem::path soundsDir, ember::Log& log, int rate, int channels)
    : _soundsDir(std::move(soundsDir)), _log(log), _rate(rate), _channels(std::max(1, channels)) {
    // Every short clip at its own pitch is loaded now: no effect's file is read mid-play, and only
    // the pitched copies, kept up to a bound, and the themes come later.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(_soundsDir, ignored))
        if (entry.path().extension() == ".wav" && entry.file_size(ignored) < kLongClipBytes)
            Load(entry.path().stem().string(), kOwnPitch);
}

SdlAudioOutput::~SdlAudioOutput() {
    Mix_HaltChannel(-1);
    for (auto& [key, loaded] : _cache) Mix_FreeChunk(loaded.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Update(ember::World& world) {
    // A chunk that played to its end frees its channel; its voice may still be listed.
    std::erase_if(_playing, [](const Playing& p) { return !Mix_Playing(p.channel); });
    AudioOutput::Update(world);
    TrimLongClips();
}

int SdlAudioOutput::ChannelOf(const ember::AudioSource& source) const {
    for (const Playing& p : _playing)
        if (p.source.Get() == &source) return p.channel;
    return -1;
}

const Mix_Chunk* SdlAudioOutput::Chunk(std::string_view clip, float pitch) {
    Loaded* loaded = Load(std::string(clip), Hundredths(pitch));
    return loaded ? loaded->chunk : nullptr;
}

bool SdlAudioOutput::Holds(std::string_view clip, float pitch) const {
    return _cache.count({std::string(clip), Hundredths(pitch)}) > 0;
}

std::size_t SdlAudioOutput::Frames(const Mix_Chunk& chunk) const {
    return chunk.alen / (sizeof(std::int16_t) * static_cast<std::size_t>(_channels));
}

// A mono 16-bit clip at half the device's rate (the themes), made the device's by doubling each
// sample's neighbourhood linearly and copying it to every channel: a tenth of the time SDL's own
// converter takes over a minute of music. The last sample leans on the first, so a loop still joins.
bool HalfRateMono(const SDL_AudioSpec& layout, int rate) {
    return layout.format == AUDIO_S16LSB && layout.channels == 1 && layout.freq * 2 == rate;
}

std::vector<std::int16_t> DoubledToChannels(const std::int16_t* in, std::size_t count, int channels) {
    const std::size_t width = static_cast<std::size_t>(channels);
    std::vector<std::int16_t> out(count * 2 * width);
    for (std::size_t i = 0; i < count; ++i) {
        const int here = in[i], next = in[(i + 1) % count];
        const auto between = static_cast<std::int16_t>((here + next) / 2);
        for (std::size_t c = 0; c < width; ++c) {
            out[(2 * i) * width + c] = static_cast<std::int16_t>(here);
            out[(2 * i + 1) * width + c] = between;
        }
    }
    return out;
}

SdlAudioOutput::Loaded* SdlAudioOutput::LoadFile(const std::string& clip) {
    const std::filesystem::path path = _soundsDir / (clip + ".wav");
    std::error_code ec;
    const bool longClip = std::filesystem::file_size(path, ec) >= kLongClipBytes && !ec;
    if (longClip) {
        SDL_AudioSpec layout{};
        Uint8* buffer = nullptr;
        Uint32 bytes = 0;
        if (SDL_LoadWAV(path.string().c_str(), &layout, &buffer, &bytes) && HalfRateMono(layout, _rate) && bytes >= 2) {
            Loaded& loaded = _cache[{clip, kOwnPitch}];
            loaded.samples = DoubledToChannels(reinterpret_cast<const std::int16_t*>(buffer), bytes / 2, _channels);
            loaded.longClip = true;
            SDL_FreeWAV(buffer);
            loaded.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(loaded.samples.data()),
                                             static_cast<Uint32>(loaded.samples.size() * sizeof(std::int16_t)));
            return &loaded;
        }
        if (buffer) SDL_FreeWAV(buffer);
    }
    Mix_Chunk* file = std::filesystem::is_regular_file(path) ? Mix_LoadWAV(path.string().c_str()) : nullptr;
    if (!file || file->alen < sizeof(std::int16_t) * static_cast<std::size_t>(_channels)) {
        const std::string why = std::filesystem::is_regular_file(path) ? (file ? "empty" : Mix_GetError()) : "no file";
        if (file) Mix_FreeChunk(file);
        _log.Warning("sound '" + clip + "' not played: " + path.string() + ": " + why);
        _missing.insert(clip);
        return nullptr;
    }
    Loaded& loaded = _cache[{clip, kOwnPitch}];
    const auto* begin = reinterpret_cast<const std::int16_t*>(file->abuf);
    loaded.samples.assign(begin, begin + file->alen / sizeof(std::int16_t));
    loaded.longClip = longClip;
    Mix_FreeChunk(file);
    loaded.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(loaded.samples.data()),
                                     static_cast<Uint32>(loaded.samples.size() * sizeof(std::int16_t)));
    return &loaded;
}

SdlAudioOutput::Loaded* SdlAudioOutput::Load(const std::string& clip, int hundredths) {
    const Key key{clip, hundredths};
    if (auto found = _cache.find(key); found != _cache.end()) {
        found->second.lastUse = ++_uses;
        return &found->second;
    }
    if (_missing.count(clip)) return nullptr;
    Loaded* loaded = nullptr;
    if (hundredths == kOwnPitch) {
        loaded = LoadFile(clip);
    } else {
        const Loaded* base = Load(clip, kOwnPitch);
        if (!base) return nullptr;
        // Linear interpolation is enough for a tenth up or down; the ends wrap so that a loop
        // played at another pitch still joins.
        const double step = hundredths / 100.0;
        const std::size_t channels = static_cast<std::size_t>(_channels);
        const std::size_t frames = base->samples.size() / channels;
        const std::size_t count = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(frames / step)));
        Loaded& made = _cache[key];
        made.samples.resize(count * channels);
        for (std::size_t i = 0; i < count; ++i) {
            const double at = i * step;
            const std::size_t j = std::min(static_cast<std::size_t>(at), frames - 1);
            const double fraction = at - double(j);
            const std::size_t next = (j + 1) % frames;
            for (std::size_t c = 0; c < channels; ++c) {
                const double a = base->samples[j * channels + c];
                const double b = base->samples[next * channels + c];
                made.samples[i * channels + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * fraction));
            }
        }
        made.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(made.samples.data()),
                                       static_cast<Uint32>(made.samples.size() * sizeof(std::int16_t)));
        loaded = &made;
    }
    if (!loaded) return nullptr;
    loaded->lastUse = ++_uses;
    TrimCache();
    return loaded;
}

void SdlAudioOutput::TrimCache() {
    const auto pitched = [](const auto& entry) { return entry.first.second != kOwnPitch; };
    std::size_t count = static_cast<std::size_t>(std::count_if(_cache.begin(), _cache.end(), pitched));
    for (; count > kPitchedCapacity; --count) {
        auto oldest = _cache.end();
        for (auto it = _cache.begin(); it != _cache.end(); ++it)
            if (pitched(*it) && (oldest == _cache.end() || it->second.lastUse < oldest->second.lastUse) &&
                it->second.lastUse != _uses && !IsOnAnyChannel(it->second.chunk))
                oldest = it;
        if (oldest == _cache.end()) return;  // everything is playing: keep it
        Mix_FreeChunk(oldest->second.chunk);
        _cache.erase(oldest);
    }
}

void SdlAudioOutput::TrimLongClips() {
    const auto idleLong = [](const auto& entry) {
        return entry.first.second == kOwnPitch && entry.second.longClip && !IsOnAnyChannel(entry.second.chunk);
    };
    std::size_t idle = static_cast<std::size_t>(std::count_if(_cache.begin(), _cache.end(), idleLong));
    for (; idle > kIdleLongClipsKept; --idle) {
        auto oldest = _cache.end();
        for (auto it = _cache.begin(); it != _cache.end(); ++it)
            if (idleLong(*it) && (oldest == _cache.end() || it->second.lastUse < oldest->second.lastUse)) oldest = it;
        // Its pitched copies go with it: they would outlive their source for nothing.
        const std::string clip = oldest->first.first;
        for (auto it = _cache.begin(); it != _cache.end();)
            if (it->first.first == clip && it != oldest && !IsOnAnyChannel(it->second.chunk)) {
                Mix_FreeChunk(it->second.chunk);
                it = _cache.erase(it);
            } else {
                ++it;
            }
        Mix_FreeChunk(oldest->second.chunk);
        _cache.erase(oldest);
    }
}

int SdlAudioOutput::PlayOnFreeChannel(Mix_Chunk* chunk, bool loop, float volume) {
    int channels = Mix_AllocateChannels(-1);
    int free = 0;
    while (free < channels && Mix_Playing(free)) ++free;
    if (free == channels) channels = Mix_AllocateChannels(channels + 16);
    if (free >= channels) return -1;
    // The volume and the ramp go first, so the start is not heard at the channel's old level.
    Mix_Volume(free, MixVolume(volume));
    if (loop) AddRamp(free, _rate, _channels, kLoopRampSeconds, 0.0f, 1.0f);
    const int channel = Mix_PlayChannel(free, chunk, loop ? -1 : 0);
    if (channel < 0) Mix_UnregisterAllEffects(free);  // else the next sound here would get the ramp
    return channel;
}

SdlAudioOutput::Playing* SdlAudioOutput::Find(const ember::AudioVoice& voice) {
    for (Playing& p : _playing)
        if (p.source == voice.source && p.playCount == voice.playCount) return &p;
    return nullptr;
}

void SdlAudioOutput::VoiceStarted(const ember::AudioVoice& voice) {
    Loaded* loaded = Load(voice.clip->name, Hundredths(voice.pitch));
    if (!loaded) return;
    const int channel = PlayOnFreeChannel(loaded->chunk, voice.loop, voice.volume);
    if (channel < 0) return;
    // Whatever was listed on this channel has ended, or the mixer would not have given it out.
    std::erase_if(_playing, [channel](const Playing& p) { return p.channel == channel; });
    _playing.push_back({voice.source, voice.playCount, channel});
}

void SdlAudioOutput::VoiceStopped(const ember::AudioVoice& voice, bool cut) {
    Playing* playing = Find(voice);
    if (!playing) return;
    if (cut) {
        const double seconds = voice.loop ? kLoopRampSeconds : kCutRampSeconds;
        AddRamp(playing->channel, _rate, _channels, seconds, 1.0f, 0.0f);
        Mix_ExpireChannel(playing->channel, static_cast<int>(seconds * 1000) + kCutHoldMs);
        // The sound may have ended on the audio thread just now; then the ramp sits on an idle
        // channel and would silence the next sound there. Only this thread starts channels, so
        // checking after adding it leaves no gap.
        if (!Mix_Playing(playing->channel)) Mix_UnregisterAllEffects(playing->channel);
    }
    std::erase_if(_playing, [playing](const Playing& p) { return &p == playing; });
}

void SdlAudioOutput::VoiceChanged(const ember::AudioVoice& voice) {
    if (const Playing* playing = Find(voice)) Mix_Volume(playing->channel, MixVolume(voice.volume));
}

}  // namespace emberpath::frontend
