#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.hpp"

// The audio model: what should be audible and how loud. The engine never makes a sound; an
// AudioOutput (the front-end's, or a recorder in tests) plays what it computes.

namespace ember {

// A sound or music asset, by name.
struct AudioClip {
    AudioClip() = default;
    AudioClip(std::string name, float length, std::vector<std::shared_ptr<const AudioClip>> variants = {})
        : name(std::move(name)), length(length), variants(std::move(variants)) {}

    std::string name;
    float length = 0.0f;  // seconds; 0 when unknown
    // Other takes of the same sound: each Play picks one of the clip and these at random from the
    // World's presentation stream, so that variety never changes what the game draws for play.
    std::vector<std::shared_ptr<const AudioClip>> variants;
};

// Mixer groups form a tree under "Master"; each has a volume in decibels, and a group's gain is
// its own times its parent's. Exposed parameters give a group's volume a name the game can set.
class AudioMixer {
public:
    static constexpr std::string_view kMaster = "Master";
    // At or below this a group is off, not merely quiet.
    static constexpr float kSilentDecibels = -80.0f;

    AudioMixer();

    // True when the mixer now has the group under that parent: adding the same group again is
    // harmless, but a group keeps the parent it was made with and the parent must exist.
    bool AddGroup(std::string name, std::string_view parent = kMaster);
    bool HasGroup(std::string_view group) const;

    // True when the parameter now names that group's volume. A name keeps its first group.
    bool ExposeParameter(std::string name, std::string_view group);
    // False for a name that was never exposed, and for NaN (the old value stays). Volumes
    // below the silent level are kept as the silent level.
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;

    // Linear gain of a group through all its parents. A source with no group, or one the mixer
    // does not have, plays straight into Master.
    float Gain(std::string_view group) const;

    static float DecibelsToGain(float decibels);

private:
    struct Group {
        std::string name;
        std::size_t parent;  // its own index for Master
        float decibels = 0.0f;
    };
    struct Parameter {
        std::string name;
        std::size_t group;
    };
    const Group* FindGroup(std::string_view name) const;
    const Parameter* FindParameter(std::string_view name) const;

    std::vector<Group> _groups;
    std::vector<Parameter> _parameters;
};

// Plays one clip at a time. The engine keeps what should be audible; an audio output plays it.
// Deactivating the object or disabling the source stops it. A clip that does not loop ends
// once its length has played in real time (it plays on through a pause); one of unknown length
// ends in the frame after an output first saw it, which leaves the output to play it out.
class AudioSource : public Component {
    EMBER_COMPONENT(AudioSource)
public:
    std::shared_ptr<const AudioClip> clip;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    bool mute = false;
    std::string outputGroup;  // a group of the World's mixer; empty for Master

    // Starts the clip (or one of its variants) from its beginning.
    void Play();
    void Stop();
    bool isPlaying = false;
    std::uint64_t playCount = 0;  // lets an output notice a restart of the same clip

    // True once the clip stopped because it reached its end, until the next Play: an output
    // lets such a sound finish instead of cutting it.
    bool ranOut() const { return _ranOut; }
    // volume times the gain of its group in the World's mixer; 0 while muted, disabled or on an
    // inactive object.
    float AudibleVolume() const;
    // The take the last Play picked, the clip itself or one of its variants; the clip once it was
    // changed since that Play.
    const std::shared_ptr<const AudioClip>& playingClip() const {
        return _playing && clip == _pickedFrom ? _playing : clip;
    }

    void Describe(Inspector& inspector) override;

protected:
    void OnDisable() override { Stop(); }
    void OnAnimate(float delta, float unscaledDelta) override;

private:
    friend class AudioOutput;  // marks what it has seen

    std::shared_ptr<const AudioClip> _pickedFrom;  // the clip at the last Play
    std::shared_ptr<const AudioClip> _playing;     // the take picked from it
    double _position = 0.0;  // seconds into the clip
    std::uint64_t _startFrame = 0;
    bool _ranOut = false;
    bool _reported = false;  // an output has seen this play
};

// One playing source, as an output sees it at the end of a frame.
struct AudioVoice {
    Ref<AudioSource> source;
    std::shared_ptr<const AudioClip> clip;
    std::string group;  // "Master" for a source without one
    float pitch = 1.0f;
    float volume = 0.0f;  // audible volume: 0 is silent but still playing (a muted group)
    bool loop = false;
    std::uint64_t playCount = 0;
};

// Plays what the World says should be audible. The host calls Update once per frame, after the
// World's tick. The default Update compares the frame's voices with the last frame's and calls
// the hooks: stops first, then starts, then changes of pitch, volume or loop.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Update(World& world);

    // Every enabled source with a clip that is playing on an active object, in tree order.
    // Counts as having been heard: a clip of unknown length ends in the next frame.
    static void Collect(World& world, std::vector<AudioVoice>& out);
    // What played at the last Update.
    const std::vector<AudioVoice>& voices() const { return _voices; }

protected:
    virtual void VoiceStarted(const AudioVoice& voice) { (void)voice; }
    // cut: stopped, restarted, deactivated or destroyed; otherwise the clip ran out by itself.
    virtual void VoiceStopped(const AudioVoice& voice, bool cut) {
        (void)voice;
        (void)cut;
    }
    virtual void VoiceChanged(const AudioVoice& voice) { (void)voice; }

private:
    static void CollectFrom(const GameObject& object, std::vector<AudioVoice>& out);

    std::vector<AudioVoice> _voices;
    std::vector<AudioVoice> _next;
};

// Writes down what would be heard, for tests and the headless host. Events read
// "play <clip> group=<g> pitch=<p> volume=<v>", "stop <clip>" (cut) and "end <clip>" (ran out).
class RecordingAudioOutput : public AudioOutput {
public:
    const std::vector<std::string>& events() const { return _events; }
    // Forgets what was recorded; the voices playing now stay.
    void Clear() {
        _events.clear();
        _starts.clear();
    }

    // How many times the clip started (a restart counts again).
    int Plays(std::string_view clip) const;
    // The pitch it last started with.
    std::optional<float> LastPitch(std::string_view clip) const;
    // Playing now at a volume above 0.
    bool IsAudible(std::string_view clip) const;
    // The loudest of its voices now; 0 when it is not playing.
    float Volume(std::string_view clip) const;

protected:
    void VoiceStarted(const AudioVoice& voice) override;
    void VoiceStopped(const AudioVoice& voice, bool cut) override;

private:
    struct Started {
        std::string clip;
        float pitch;
    };
    std::vector<std::string> _events;
    std::vector<Started> _starts;
};

}  // namespace ember
