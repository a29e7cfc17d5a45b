/*
 * Keeps the state of every sound and turns it into start, stop and change calls for an output.
 * Sources advance their own position during the World's tick; afterwards an output walks the
 * object tree, takes a snapshot of each playing source with its mixer gain already applied, and
 * compares it with the snapshots of the previous Update. The two halves also talk backwards:
 * collecting a source marks it as seen, and the next tick uses that mark to end clips of unknown
 * length.
 */
#include "engine/audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/world.hpp"

namespace ember {

// ---------------------------------------------------------------------------------------------
// Mixer

AudioMixer::AudioMixer() { _groups.push_back({std::string(kMaster), 0, 0.0f}); }

const AudioMixer::Group* AudioMixer::FindGroup(std::string_view name) const {
    for (const Group& group : _groups)
        if (group.name == name) return &group;
    return nullptr;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const Parameter& parameter : _parameters)
        if (parameter.name == name) return &parameter;
    return nullptr;
}

// A parent has to be in the list before its child, so a parent's index is always the lower one and
// the tree can't contain a cycle. Gain relies on this to reach index 0.
bool AudioMixer::AddGroup(std::string name, std::string_view parent) {
    const Group* parentGroup = FindGroup(parent);
    if (!parentGroup) return false;
    // Kept as an index because the push_back below may move the groups and leave parentGroup
    // dangling.
    const std::size_t parentIndex = static_cast<std::size_t>(parentGroup - _groups.data());
    if (const Group* existing = FindGroup(name)) {
        const std::size_t index = static_cast<std::size_t>(existing - _groups.data());
        // Master is its own parent, so without the index test adding "Master" under "Master" would
        // pass as a harmless repeat.
        return index != 0 && existing->parent == parentIndex;
    }
    _groups.push_back({std::move(name), parentIndex, 0.0f});
    return true;
}

bool AudioMixer::HasGroup(std::string_view group) const { return FindGroup(group) != nullptr; }

bool AudioMixer::ExposeParameter(std::string name, std::string_view group) {
    const Group* target = FindGroup(group);
    if (!target) return false;
    const std::size_t index = static_cast<std::size_t>(target - _groups.data());
    // Names are unique but groups are not: two parameters may name one group, and then both read
    // and write the same volume.
    if (const Parameter* existing = FindParameter(name)) return existing->group == index;
    _parameters.push_back({std::move(name), index});
    return true;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    const Parameter* parameter = FindParameter(name);
    // A NaN would reach the speakers as garbage through every gain below the group.
    if (!parameter || std::isnan(decibels)) return false;
    // Only the low end is limited. Values above 0 dB amplify, so 20 dB multiplies by 10.
    _groups[parameter->group].decibels = std::max(decibels, kSilentDecibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const Parameter* parameter = FindParameter(name);
    if (!parameter) return false;
    decibels = _groups[parameter->group].decibels;
    return true;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The formula alone would give 0.0001 at -80 dB; Gain and IsAudible need an exact 0 for a
    // silent group.
    if (decibels <= kSilentDecibels) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::Gain(std::string_view group) const {
    const Group* at = group.empty() ? nullptr : FindGroup(group);
    // Index 0 is Master, which the constructor puts in first, so the walk has a valid start even
    // for an unknown group.
    std::size_t index = at ? static_cast<std::size_t>(at - _groups.data()) : 0;
    float gain = 1.0f;
    while (true) {
        const Group& g = _groups[index];
        gain *= DecibelsToGain(g.decibels);
        // Two nested groups at -20 dB under a Master at 0 dB give 0.1 * 0.1 * 1 = 0.01. A zero
        // gain ends the walk early, as no parent can raise it again.
        if (index == 0 || gain == 0.0f) return gain;
        index = g.parent;
    }
}

// ---------------------------------------------------------------------------------------------
// Source

void AudioSource::Play() {
    _pickedFrom = _playing = clip;
    if (clip && !clip->variants.empty()) {
        // Needs Range to leave out its upper bound: with two variants the picks are 0, 1 and 2,
        // where 0 keeps the clip itself and 1 and 2 become indices 0 and 1. A clip without
        // variants draws nothing from the stream.
        const int pick = world().presentationRandom.Range(0, static_cast<int>(clip->variants.size()) + 1);
        if (pick > 0) _playing = clip->variants[static_cast<std::size_t>(pick - 1)];
    }
    _startFrame = world().time.frameCount;
    _position = 0.0;
    _ranOut = false;
    _reported = false;
    isPlaying = clip != nullptr;
    ++playCount;
}

void AudioSource::Stop() {
    // A clip that already ended keeps its _ranOut mark here, so disabling the source before the
    // next Update still lets the sound finish.
    if (!isPlaying) return;
    isPlaying = false;
    _ranOut = false;
}

float AudioSource::AudibleVolume() const {
    if (!isActiveAndEnabled() || mute) return 0.0f;
    // The clamp comes before the group's gain, so a group above 0 dB can still lift the result
    // over 1.
    const float own = std::clamp(volume, 0.0f, 1.0f);
    const auto& mixer = world().mixer;
    return mixer ? own * mixer->Gain(outputGroup) : own;
}

void AudioSource::OnAnimate(float delta, float unscaledDelta) {
    (void)delta;
    if (!isPlaying) return;
    if (!clip) {
        Stop();
        return;
    }
    // The length of the picked take, which may differ from that of the clip.
    const double length = playingClip()->length;
    if (!loop && length <= 0.0) {
        // Only the output knows how long it is: it has it once it has seen it start.
        if (_reported) {
            isPlaying = false;
            _ranOut = true;
        }
        return;
    }
    // The frame it started in had already passed when Play was called.
    if (world().time.frameCount == _startFrame) return;
    // A negative pitch moves forward like a positive one. At pitch 2 a 3 second clip ends after
    // 1.5 seconds; at pitch 0 it never ends.
    _position += static_cast<double>(unscaledDelta) * std::fabs(static_cast<double>(pitch));
    if (loop) {
        // A loop of unknown length gets this far, and fmod by zero would make the position NaN.
        if (length > 0.0) _position = std::fmod(_position, length);
        return;
    }
    if (_position >= length) {
        isPlaying = false;
        _ranOut = true;
    }
}

void AudioSource::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("clip", clip ? nlohmann::json(clip->name) : nlohmann::json(nullptr));
    inspector.Field("pitch", pitch);
    inspector.Field("volume", volume);
    inspector.Field("loop", loop);
    inspector.Field("mute", mute);
    inspector.Field("outputGroup", outputGroup);
    inspector.Field("isPlaying", isPlaying);
    inspector.Operation("Play", [this] { Play(); });
    inspector.Operation("Stop", [this] { Stop(); });
}

// ---------------------------------------------------------------------------------------------
// Outputs

void AudioOutput::CollectFrom(const GameObject& object, std::vector<AudioVoice>& out) {
    // Returning here skips the whole subtree, since children of an inactive object are inactive
    // too.
    if (!object.activeSelf()) return;
    for (const auto& component : object.components()) {
        auto* source = dynamic_cast<AudioSource*>(component.get());
        if (!source || !source->isActiveAndEnabled() || !source->isPlaying || !source->clip)
            continue;
        AudioVoice& voice = out.emplace_back();
        voice.source = source;
        voice.clip = source->playingClip();
        voice.group =
            source->outputGroup.empty() ? std::string(AudioMixer::kMaster) : source->outputGroup;
        voice.pitch = source->pitch;
        // A muted source is still collected, with volume 0, so muting reaches the output as a
        // change and not as a stop.
        voice.volume = source->AudibleVolume();
        voice.loop = source->loop;
        voice.playCount = source->playCount;
        source->_reported = true;
    }
    for (const GameObject* child : object.children()) CollectFrom(*child, out);
}

namespace {

const AudioVoice* FindVoice(const std::vector<AudioVoice>& voices, const Ref<AudioSource>& source) {
    for (const AudioVoice& voice : voices)
        if (voice.source == source) return &voice;
    return nullptr;
}

// The same sound going on: a restart or another clip is a new one.
bool SameSound(const AudioVoice& a, const AudioVoice& b) {
    // Clips compare by pointer, so assigning another clip to a playing source counts as a new
    // sound even though playCount stays the same.
    return a.playCount == b.playCount && a.clip == b.clip;
}

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

void AudioOutput::Collect(World& world, std::vector<AudioVoice>& out) {
    for (const GameObject* root : world.roots()) CollectFrom(*root, out);
}

void AudioOutput::Update(World& world) {
    _next.clear();
    Collect(world, _next);
    for (const AudioVoice& before : _voices) {
        const AudioVoice* now = FindVoice(_next, before.source);
        if (now && SameSound(before, *now)) continue;
        const AudioSource* source = before.source.Get();
        // Anything else is a cut: the source is gone, was stopped, or has been played again since
        // the snapshot, in which case its _ranOut belongs to a later play.
        const bool ranOut =
            !now && source && source->ranOut() && source->playCount == before.playCount;
        VoiceStopped(before, !ranOut);
    }
    for (const AudioVoice& now : _next) {
        const AudioVoice* before = FindVoice(_voices, now.source);
        if (!before || !SameSound(*before, now))
            VoiceStarted(now);
        else if (before->pitch != now.pitch || before->volume != now.volume ||
                 before->loop != now.loop || before->group != now.group)
            VoiceChanged(now);
    }
    // Swapped only after the hooks, so voices() called inside a hook still returns the previous
    // Update's list.
    _voices.swap(_next);
}

void RecordingAudioOutput::VoiceStarted(const AudioVoice& voice) {
    _events.push_back("play " + voice.clip->name + " group=" + voice.group +
                      " pitch=" + Number(voice.pitch) + " volume=" + Number(voice.volume));
    _starts.push_back({voice.clip->name, voice.pitch});
}

void RecordingAudioOutput::VoiceStopped(const AudioVoice& voice, bool cut) {
    // The snapshot shares ownership of the clip, so its name is readable even after the source was
    // destroyed.
    _events.push_back((cut ? "stop " : "end ") + voice.clip->name);
}

int RecordingAudioOutput::Plays(std::string_view clip) const {
    // Counts the take that was played: a variant is found under its own name, not under that of
    // the source's clip.
    return static_cast<int>(std::count_if(_starts.begin(), _starts.end(),
                                          [clip](const Started& s) { return s.clip == clip; }));
}

std::optional<float> RecordingAudioOutput::LastPitch(std::string_view clip) const {
    for (auto it = _starts.rbegin(); it != _starts.rend(); ++it)
        if (it->clip == clip) return it->pitch;
    return std::nullopt;
}

float RecordingAudioOutput::Volume(std::string_view clip) const {
    float loudest = 0.0f;
    for (const AudioVoice& voice : voices())
        if (voice.clip->name == clip) loudest = std::max(loudest, voice.volume);
    return loudest;
}

bool RecordingAudioOutput::IsAudible(std::string_view clip) const { return Volume(clip) > 0.0f; }

}  // namespace ember
