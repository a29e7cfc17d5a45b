/*
 * Passes the engine's voice events on to the page's audio script. Construction registers the
 * folder's .ogg files and keeps the id the script returns for each. A starting voice finds its
 * clip by name, and the slot it gets is listed under its source and play count, by which later
 * changes and stops find it. Failures travel the other way, from the script through an exported
 * function to the current output, which logs them.
 */
#include "frontend/web/web_audio.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// web_audio.js
extern "C" {
void emberpath_audio_init();
int emberpath_audio_add_clip(const char* name, const char* path);
int emberpath_audio_start(int clip, int loop, float gain, float rate);
void emberpath_audio_set_gain(int voice, float gain);
void emberpath_audio_stop(int voice, int cut);
}

namespace emberpath::frontend {

namespace {

// Where the script's failure reports go; while it is null they are dropped.
WebAudioOutput* current = nullptr;

float Gain(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

// A rate of 0 or below would never end; keep to what still sounds like the clip, as the window
// does.
float Rate(float pitch) { return std::clamp(std::fabs(pitch), 0.1f, 4.0f); }

}  // namespace

WebAudioOutput::WebAudioOutput(const std::filesystem::path& soundsDir, ember::Log& log)
    : _soundsDir(soundsDir), _log(log) {
    current = this;
    emberpath_audio_init();
    // Every clip is known from the start, and decoded as soon as the page may make sound.
    std::vector<std::filesystem::path> files;
    // With an error code, a folder that cannot be opened gives an empty range instead of throwing;
    // its clips are then warned about when played.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(_soundsDir, ignored))
        if (entry.path().extension() == ".ogg") files.push_back(entry.path());
    // Directory order is unspecified; sorting registers the same files in the same order each
    // time.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::string name = file.stem().string();
        _clips[name] = emberpath_audio_add_clip(name.c_str(), file.string().c_str());
        // ClipFailed indexes this list by clip id, so the script must number clips from 0 in the
        // order they are added.
        _names.push_back(name);
    }
}

WebAudioOutput::~WebAudioOutput() {
    for (const Playing& playing : _playing) emberpath_audio_stop(playing.voice, 1);
    if (current == this) current = nullptr;
}

void WebAudioOutput::Warn(const std::string& clip, const std::string& why) {
    if (_warned.insert(clip).second) _log.Warning("sound '" + clip + "' not played: " + why);
}

void WebAudioOutput::ClipFailed(int clip, const std::string& why) {
    if (clip < 0 || clip >= static_cast<int>(_names.size())) return;
    const std::string& name = _names[static_cast<std::size_t>(clip)];
    Warn(name, (_soundsDir / (name + ".ogg")).string() + ": " + why);
    // Its voices are silent now; what is listed of them goes with their next stop.
}

std::vector<WebAudioOutput::Playing>::iterator WebAudioOutput::Find(
    const ember::AudioVoice& voice) {
    // The source alone is not enough: plays 3 and 4 of one source are separate entries.
    return std::find_if(_playing.begin(), _playing.end(), [&voice](const Playing& p) {
        return p.source == voice.source && p.playCount == voice.playCount;
    });
}

void WebAudioOutput::VoiceStarted(const ember::AudioVoice& voice) {
    const std::string& name = voice.clip->name;
    const auto clip = _clips.find(name);
    if (clip == _clips.end()) {
        Warn(name, (_soundsDir / (name + ".ogg")).string() + ": no file");
        return;
    }
    // A pitch of -2 plays at rate 2, and 0 at 0.1.
    const int id = emberpath_audio_start(clip->second, voice.loop ? 1 : 0, Gain(voice.volume),
                                         Rate(voice.pitch));
    // A negative id is not listed, so later changes and stops of that voice do nothing.
    if (id >= 0) _playing.push_back({voice.source, voice.playCount, id});
}

void WebAudioOutput::VoiceStopped(const ember::AudioVoice& voice, bool cut) {
    const auto playing = Find(voice);
    if (playing == _playing.end()) return;
    emberpath_audio_stop(playing->voice, cut ? 1 : 0);
    _playing.erase(playing);
}

void WebAudioOutput::VoiceChanged(const ember::AudioVoice& voice) {
    const auto playing = Find(voice);
    if (playing != _playing.end()) emberpath_audio_set_gain(playing->voice, Gain(voice.volume));
}

}  // namespace emberpath::frontend

extern "C" EMSCRIPTEN_KEEPALIVE void emberpath_audio_failed(int clip, const char* why) {
    if (emberpath::frontend::current) emberpath::frontend::current->ClipFailed(clip, why);
}
