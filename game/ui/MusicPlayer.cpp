/*
 * Registers itself as the shared instance and starts the default theme on its own object's audio
 * source. The boss clip is only held for others to read.
 */
#include "game/ui/MusicPlayer.hpp"

namespace emberpath {

thread_local ember::Ref<MusicPlayer> MusicPlayer::instance;

// The latest player created on a thread takes over that thread's instance.
void MusicPlayer::OnCreate() {
    instance = this;
    _themePlayer = gameObject().GetComponent<ember::AudioSource>();
    if (ember::AudioSource* source = _themePlayer.Get()) {
        source->clip = defaultBackgroundMusic;
        source->Play();
    }
}

void MusicPlayer::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    auto clipName = [](const std::shared_ptr<const ember::AudioClip>& clip) {
        // An unset clip is shown as null.
        return clip ? nlohmann::json(clip->name) : nlohmann::json(nullptr);
    };
    inspector.Field("defaultBackgroundMusic", clipName(defaultBackgroundMusic));
    inspector.Field("bossBackgroundMusic", clipName(bossBackgroundMusic));
    inspector.Field("ThemePlayer", ember::InspectValue(_themePlayer));
}

}  // namespace emberpath
