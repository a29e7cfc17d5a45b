#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/log.hpp"

namespace emberpath::frontend {

// Plays the World's voices through the page's Web Audio (web_audio.js). Each clip is
// <soundsDir>/<name>.ogg in the program's memory, decoded once the player's first tap or key has
// let the page make sound; a voice plays its clip at its audible volume (the source's volume times
// its mixer groups' gains, as the engine computed it), at its pitch as the playback rate, looping
// when the source loops. Voices started before sound was allowed (the menu's music) start then.
// As in the window: a change of pitch or loop is heard from the voice's next start, volume follows
// at once; a voice whose clip ran out is left to finish, one that is cut fades out within a few
// milliseconds, and a loop (the music) fades in and out over 0.3 s, so themes cross-fade. A clip
// that cannot be read or decoded is warned about once in the log and plays silent.
class WebAudioOutput : public ember::AudioOutput {
public:
    // One at a time, for the page's lifetime. The log must outlive it.
    WebAudioOutput(const std::filesystem::path& soundsDir, ember::Log& log);
    ~WebAudioOutput() override;
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    // From web_audio.js: the clip of that id cannot be played.
    void ClipFailed(int clip, const std::string& why);

protected:
    void VoiceStarted(const ember::AudioVoice& voice) override;
    void VoiceStopped(const ember::AudioVoice& voice, bool cut) override;
    void VoiceChanged(const ember::AudioVoice& voice) override;

private:
    struct Playing {
        ember::Ref<ember::AudioSource> source;
        std::uint64_t playCount = 0;
        int voice = -1;  // the slot in web_audio.js
    };
    std::vector<Playing>::iterator Find(const ember::AudioVoice& voice);
    void Warn(const std::string& clip, const std::string& why);

    std::filesystem::path _soundsDir;
    ember::Log& _log;
    std::map<std::string, int, std::less<>> _clips;  // name: id in web_audio.js
    std::vector<std::string> _names;                 // by id
    std::set<std::string> _warned;
    std::vector<Playing> _playing;
};

}  // namespace emberpath::frontend
