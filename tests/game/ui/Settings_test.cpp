/*
 * Checks that a sound toggle keeps its stored status, its on/off position, its sprite and its
 * mixer parameter in step. The fixture builds a music and a sounds toggle in a fresh world, and
 * one frame then lets them restore their state from the prefs. The tests go on to flip a toggle or
 * call SetDisabled and read the results back. Prefs that the restore should see must be written
 * before Build.
 */
#include "game/ui/Settings.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/audio.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "tests/support/game_fixture.hpp"

// No `using namespace ember` here: the engine has a Settings of its own.

namespace emberpath {
namespace {

const ember::Sprite kOn{"sound_on", {}};
const ember::Sprite kOff{"sound_off", {}};

// Two toggles as the menu has them, each with its own mixer parameter and key, bound to their
// toggles' value changes the way the scene binds them. Both parameters start at -20 dB so that a
// write of 0 dB shows.
class SoundSettings : public testing::GameWorldTest {
protected:
    // The group names plus "Volume" must give the parameter names handed to MakeToggle below, or
    // the toggles would write to parameters that the mixer does not expose.
    void Build() {
        ember::AudioMixer& mixer = *world->mixer;
        for (const char* group : {"Music", "Sounds"}) {
            mixer.AddGroup(group);
            mixer.ExposeParameter(std::string(group) + "Volume", group);
            mixer.SetFloat(std::string(group) + "Volume", -20.0f);
        }
        ember::World::BuildScope scope(*world);
        music = &MakeToggle("MusicVolume", "MusicStatus");
        sounds = &MakeToggle("SoundsVolume", "SoundsStatus");
    }

    Settings& MakeToggle(const char* parameter, const char* key) {
        // The prefs key doubles as the object's name.
        ember::GameObject& object = world->CreateObject(key);
        object.AddComponent<ember::Image>();
        auto& toggle = object.AddComponent<ember::Toggle>();
        toggle.SetIsOnWithoutNotify(true);  // as laid out in the scene
        auto& settings = object.AddComponent<Settings>();
        settings.mixer = world->mixer;
        settings.onActiveSprite = kOn;
        settings.onDisabledSprite = kOff;
        settings.parameterPref = parameter;
        settings.parameterStatusPref = key;
        // The listener holds a reference to a component on the toggle's own object. The new value
        // is ignored, since ToggleParameter takes no argument.
        toggle.onValueChanged.AddListener([&settings](bool) { settings.ToggleParameter(); });
        // Counts change notifications, so a restore that went through the notifying setter would
        // show up here.
        toggle.onValueChanged.AddListener([this](bool) { ++flips; });
        return settings;
    }

    float Decibels(const Settings& s) const {
        // 1 dB is none of the values used here (-20, 0, -80), so a failed read cannot pass for a
        // real one.
        float dB = 1.0f;
        EXPECT_TRUE(world->mixer->GetFloat(s.parameterPref, dB));
        return dB;
    }
    static ember::Toggle& ToggleOf(Settings& s) {
        return *s.gameObject().GetComponent<ember::Toggle>();
    }
    static const ember::Sprite& Picture(Settings& s) {
        return s.gameObject().GetComponent<ember::Image>()->sprite;
    }

    // Both point into the world and are stale once it is reset, until Build runs again.
    Settings* music = nullptr;
    Settings* sounds = nullptr;
    int flips = 0;
};

TEST_F(SoundSettings, StartUpRestoresTheStoredStateOfEachToggle) {
    struct Case {
        const char* name;
        std::optional<int> musicStored, soundsStored;
        bool musicOn, soundsOn;
    };
    // An empty optional leaves its key unwritten, as opposed to a stored 0.
    const Case cases[] = {
        {"fresh installation: both on", std::nullopt, std::nullopt, true, true},
        {"music turned off before the restart", 0, 1, false, true},
        {"sounds turned off before the restart", 1, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps prefs and listeners of the last one out.
        world.reset();
        world = std::make_unique<ember::World>();
        world->log.SetEcho(false);
        if (c.musicStored) world->prefs().SetInt("MusicStatus", *c.musicStored);
        if (c.soundsStored) world->prefs().SetInt("SoundsStatus", *c.soundsStored);
        flips = 0;
        Build();
        Frames(1);

        for (auto [settings, on] : {std::pair{music, c.musicOn}, {sounds, c.soundsOn}}) {
            // The default of -1 matches neither state, so the first case also proves that a fresh
            // start writes the key.
            EXPECT_EQ(world->prefs().GetInt(settings->parameterStatusPref, -1), on ? 1 : 0);
            EXPECT_EQ(ToggleOf(*settings).isOn(), on);
            EXPECT_EQ(Picture(*settings), on ? kOn : kOff);
            EXPECT_EQ(Decibels(*settings), on ? 0.0f : -80.0f);
        }
        EXPECT_EQ(flips, 0) << "restoring is not a flip by the player";
    }
}

TEST_F(SoundSettings, FlippingMutesOrRestoresItsOwnChannelAndIsStored) {
    Build();
    Frames(1);
    ToggleOf(*music).SetIsOn(false);  // the player's tap
    EXPECT_EQ(world->prefs().GetInt("MusicStatus"), 0);
    EXPECT_EQ(Decibels(*music), -80.0f);
    EXPECT_EQ(Picture(*music), kOff);
    // The other channel stays at the 0 dB its own start-up wrote.
    EXPECT_EQ(Decibels(*sounds), 0.0f);
    EXPECT_EQ(world->prefs().GetInt("SoundsStatus"), 1);

    ToggleOf(*music).SetIsOn(true);
    EXPECT_EQ(world->prefs().GetInt("MusicStatus"), 1);
    EXPECT_EQ(Decibels(*music), 0.0f);
    EXPECT_EQ(Picture(*music), kOn);
}

TEST_F(SoundSettings, DisablingFromOutsideTurnsTheToggleOffAndStoresIt) {
    Build();
    Frames(1);
    // Called on the settings rather than the toggle, yet the toggle must follow.
    sounds->SetDisabled();
    EXPECT_FALSE(ToggleOf(*sounds).isOn());
    EXPECT_EQ(world->prefs().GetInt("SoundsStatus"), 0);
    EXPECT_EQ(Decibels(*sounds), -80.0f);
    EXPECT_EQ(Picture(*sounds), kOff);
}

}  // namespace
}  // namespace emberpath
