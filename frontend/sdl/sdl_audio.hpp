#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio.hpp"
#include "engine/log.hpp"

struct Mix_Chunk;

namespace emberpath::frontend {

// Plays the World's voices through SDL2_mixer. Each clip is <soundsDir>/<name>.wav, loaded once
// (the long ones, the themes, as they play, and let go after);
// a voice plays its clip on a mixer channel at its audible volume (the source's volume times its
// mixer groups' gains, as the engine computed it), looping when the source loops.
// SDL_mixer has no pitch control, so a clip is resampled for each pitch (rounded to 0.01) it
// plays at: a pitch of 1.1 plays 1/1.1 as long and 1.1 times as high.
// A change of pitch or loop while a voice plays is heard from its next start; volume follows at
// once. A voice whose clip ran out is left to finish; one that is cut fades out within a few
// milliseconds (a loop, the music, fades in and out over 1.2 s, so themes cross-fade).
class SdlAudioOutput : public ember::AudioOutput {
public:
    // Null when there is no audio device: the game then plays silent, after one warning. The log
    // must outlive the output.
    static std::unique_ptr<SdlAudioOutput> Open(const std::filesystem::path& soundsDir, ember::Log& log);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void Update(ember::World& world) override;

    // The mixer channel playing that source's voice, or -1.
    int ChannelOf(const ember::AudioSource& source) const;
    // The chunk a clip plays as at that pitch (loading it if needed); null for a missing file.
    const Mix_Chunk* Chunk(std::string_view clip, float pitch);
    // Whether that clip at that pitch is loaded now; loads nothing.
    bool Holds(std::string_view clip, float pitch) const;
    // Sample frames of a chunk at the device's format.
    std::size_t Frames(const Mix_Chunk& chunk) const;
    int deviceRate() const { return _rate; }

protected:
    void VoiceStarted(const ember::AudioVoice& voice) override;
    void VoiceStopped(const ember::AudioVoice& voice, bool cut) override;
    void VoiceChanged(const ember::AudioVoice& voice) override;

private:
    SdlAudioOutput(std::filesystem::path soundsDir, ember::Log& log, int rate, int channels);

    // A chunk over samples the output owns (SDL_mixer's own loads are converted and copied).
    struct Loaded {
        std::vector<std::int16_t> samples;
        Mix_Chunk* chunk = nullptr;
        std::uint64_t lastUse = 0;
        bool longClip = false;  // a theme's: loaded as it starts, let go once it stopped
    };
    using Key = std::pair<std::string, int>;  // clip name, pitch in hundredths
    struct Playing {
        ember::Ref<ember::AudioSource> source;
        std::uint64_t playCount = 0;
        int channel = -1;
    };

    Loaded* Load(const std::string& clip, int hundredths);
    Loaded* LoadFile(const std::string& clip);
    void TrimCache();
    void TrimLongClips();
    Playing* Find(const ember::AudioVoice& voice);
    int PlayOnFreeChannel(Mix_Chunk* chunk, bool loop, float volume);

    std::filesystem::path _soundsDir;
    ember::Log& _log;
    int _rate;
    int _channels;  // interleaved samples per frame
    std::map<Key, Loaded> _cache;
    std::set<std::string> _missing;  // warned about once each
    std::vector<Playing> _playing;
    std::uint64_t _uses = 0;
};

}  // namespace emberpath::frontend
