#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/component.hpp"

namespace ember {

// A sound or music asset, by name.
struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds
};

// Plays one clip at a time. The engine keeps what should be audible; an audio output plays it.
class AudioSource : public Component {
    EMBER_COMPONENT(AudioSource)
public:
    std::shared_ptr<const AudioClip> clip;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    std::string outputGroup;

    // Starts the clip from its beginning.
    void Play() {
        isPlaying = clip != nullptr;
        ++playCount;
    }
    void Stop() { isPlaying = false; }
    bool isPlaying = false;
    std::uint64_t playCount = 0;  // lets an output notice a restart of the same clip

    void Describe(Inspector& inspector) override {
        Component::Describe(inspector);
        inspector.Field("clip", clip ? nlohmann::json(clip->name) : nlohmann::json(nullptr));
        inspector.Field("pitch", pitch);
        inspector.Field("volume", volume);
        inspector.Field("loop", loop);
        inspector.Field("isPlaying", isPlaying);
        inspector.Operation("Play", [this] { Play(); });
        inspector.Operation("Stop", [this] { Stop(); });
    }
};

}  // namespace ember
