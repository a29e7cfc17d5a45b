#pragma once
#include <memory>

#include "engine/audio.hpp"
#include "engine/component.hpp"

namespace emberpath {

// The scene's background music: starts the default theme when created and offers the boss
// theme to the run controller.
class MusicPlayer : public ember::Component {
    EMBER_COMPONENT(MusicPlayer)
public:
    std::shared_ptr<const ember::AudioClip> defaultBackgroundMusic;
    std::shared_ptr<const ember::AudioClip> bossBackgroundMusic;
    static thread_local ember::Ref<MusicPlayer> instance;

    ember::AudioSource* ThemePlayer() const { return _themePlayer.Get(); }
    const std::shared_ptr<const ember::AudioClip>& DefaultBackgroundMusic() const {
        return defaultBackgroundMusic;
    }
    const std::shared_ptr<const ember::AudioClip>& BossBackgroundMusic() const {
        return bossBackgroundMusic;
    }

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;

private:
    ember::Ref<ember::AudioSource> _themePlayer;
};

}  // namespace emberpath
