/*
 * Checks how decibel settings on a tree of mixer groups become linear gain, and how audio sources
 * turn into voices on a recording output. The mixer tests work on a standalone mixer. The source
 * tests share a fixture whose frame ticks the world first and then lets the output read it, so a
 * play, stop or clip change made on a source shows up as an event only after the next frame.
 * Volume and pitch follow the playing voice without a new event, while a restart or another clip
 * yields a stop and a play.
 */
#include "engine/audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace ember {
namespace {

// ---------------------------------------------------------------------------------------------
// Mixer

// Master > Music > Jingles, Master > Effects; each group with its own parameter.
AudioMixer NestedMixer() {
    // Order matters here: a parent group has to exist before its child names it, and a group
    // before a parameter is exposed on it. The checks are EXPECT rather than ASSERT because a
    // fatal assertion can only stand in a function that returns void.
    AudioMixer mixer;
    EXPECT_TRUE(mixer.AddGroup("Music"));
    EXPECT_TRUE(mixer.AddGroup("Effects"));
    EXPECT_TRUE(mixer.AddGroup("Jingles", "Music"));
    // Master needs no AddGroup: the root is there from the start.
    EXPECT_TRUE(mixer.ExposeParameter("MasterVolume", "Master"));
    EXPECT_TRUE(mixer.ExposeParameter("MusicVolume", "Music"));
    EXPECT_TRUE(mixer.ExposeParameter("EffectsVolume", "Effects"));
    EXPECT_TRUE(mixer.ExposeParameter("JinglesVolume", "Jingles"));
    return mixer;
}

// Gain is 10^(dB/20) for the group multiplied by the same for each parent up to Master, with -80
// dB and below counting as exactly zero. Three nested groups at -6.02 dB give 0.5 * 0.5 * 0.5 =
// 0.125.
TEST(AudioMixer, DecibelsBecomeGainThroughEveryParent) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
        const char* group;
        float gain;
    };
    const Case cases[] = {
        {"untouched plays at full volume", {}, "Jingles", 1.0f},
        {"0 dB", {{"MusicVolume", 0.0f}}, "Music", 1.0f},
        {"-6.02 dB halves", {{"MusicVolume", -6.02f}}, "Music", 0.5f},
        {"+6.02 dB doubles", {{"EffectsVolume", 6.02f}}, "Effects", 2.0f},
        {"-20 dB", {{"EffectsVolume", -20.0f}}, "Effects", 0.1f},
        {"-80 dB is silent", {{"MusicVolume", -80.0f}}, "Music", 0.0f},
        {"below -80 dB is silent", {{"MusicVolume", -200.0f}}, "Music", 0.0f},
        {"-79 dB is quiet, not off",
         {{"MusicVolume", -79.0f}},
         "Music",
         std::pow(10.0f, -79.0f / 20.0f)},
        {"nested groups multiply",
         {{"MasterVolume", -6.02f}, {"MusicVolume", -6.02f}, {"JinglesVolume", -6.02f}},
         "Jingles",
         0.125f},
        {"a silent parent silences its children",
         {{"MusicVolume", -80.0f}, {"JinglesVolume", 6.0f}},
         "Jingles",
         0.0f},
        {"a sibling is not affected", {{"MusicVolume", -80.0f}}, "Effects", 1.0f},
        {"Master reaches every group", {{"MasterVolume", -80.0f}}, "Effects", 0.0f},
        {"an unknown group plays into Master",
         {{"MasterVolume", -6.02f}, {"MusicVolume", -80.0f}},
         "Voices",
         0.5f},
        {"no group plays into Master", {{"MasterVolume", -6.02f}}, "", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mixer for each case, so that a group silenced by one row cannot leak into the
        // next.
        AudioMixer mixer = NestedMixer();
        for (const auto& [name, dB] : c.settings) EXPECT_TRUE(mixer.SetFloat(name, dB));
        // The tolerance takes up the rounding in the table: -6.02 dB is really 0.50003, and +6.02
        // dB is 1.99986.
        EXPECT_NEAR(mixer.Gain(c.group), c.gain, 1e-3f);
    }
}

TEST(AudioMixer, RefusesWhatItDoesNotHave) {
    AudioMixer mixer = NestedMixer();
    // The value that the refused calls below must leave in place; it is read back after them.
    ASSERT_TRUE(mixer.SetFloat("MusicVolume", -12.0f));

    // A marker no setting uses: a failed GetFloat has to leave its output argument alone, so 7
    // must still be there.
    float dB = 7.0f;
    EXPECT_FALSE(mixer.SetFloat("musicVolume", -80.0f));  // names are exact
    EXPECT_FALSE(mixer.GetFloat("Music", dB));            // a group is not a parameter
    EXPECT_EQ(dB, 7.0f);
    // NaN would spread through every product it enters, so it is refused at the door and the
    // earlier -12 dB stays.
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", std::nanf("")));
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", dB));
    EXPECT_EQ(dB, -12.0f);

    // A refused parameter is not created halfway: setting it afterwards fails as for any unknown
    // name.
    EXPECT_FALSE(mixer.ExposeParameter("VoicesVolume", "Voices"));
    EXPECT_FALSE(mixer.SetFloat("VoicesVolume", 0.0f));
    EXPECT_TRUE(mixer.ExposeParameter("MusicVolume", "Music"));     // the same again is fine
    EXPECT_FALSE(mixer.ExposeParameter("MusicVolume", "Effects"));  // but it keeps its group
    // Shows that the refused rebinding had no effect: silencing MusicVolume must leave Effects at
    // full gain.
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -80.0f));
    EXPECT_EQ(mixer.Gain("Effects"), 1.0f);

    EXPECT_FALSE(mixer.AddGroup("Voices", "Dialogue"));
    EXPECT_FALSE(mixer.HasGroup("Voices"));
    // Adding a group again under the same parent succeeds and changes nothing; naming another
    // parent is refused, so a group never moves once placed.
    EXPECT_TRUE(mixer.AddGroup("Jingles", "Music"));
    EXPECT_FALSE(mixer.AddGroup("Jingles", "Effects"));
    EXPECT_FALSE(mixer.AddGroup("Master", "Music"));  // no loops through the root
    EXPECT_EQ(mixer.Gain("Jingles"), 0.0f);           // still under the silenced Music
}

TEST(AudioMixer, SilentSettingsReadBackAsTheSilentLevel) {
    AudioMixer mixer = NestedMixer();
    float dB = 0.0f;
    // Minus infinity is stored as the silent level, so whoever reads the setting back gets a
    // finite number.
    ASSERT_TRUE(mixer.SetFloat("EffectsVolume", -INFINITY));
    ASSERT_TRUE(mixer.GetFloat("EffectsVolume", dB));
    EXPECT_EQ(dB, AudioMixer::kSilentDecibels);
    EXPECT_EQ(mixer.Gain("Effects"), 0.0f);
    ASSERT_TRUE(mixer.SetFloat("EffectsVolume", 0.0f));  // back on, the way a sound toggle does
    EXPECT_EQ(mixer.Gain("Effects"), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Sources and the output

class AudioTest : public testing::WorldTest {
protected:
    AudioTest() { SetUpMixer(); }

    // Kept apart from the constructor because a test that replaces the world gets a mixer without
    // these groups and has to set them up again.
    void SetUpMixer() {
        world->mixer->AddGroup("Music");
        world->mixer->AddGroup("Effects");
        world->mixer->ExposeParameter("MusicVolume", "Music");
        world->mixer->ExposeParameter("EffectsVolume", "Effects");
    }

    // Creates a new object for each source. The component belongs to that object, so the reference
    // must not be used once the object is destroyed or the world replaced.
    AudioSource& Source(std::string name, std::shared_ptr<const AudioClip> clip,
                        std::string group = "Effects", GameObject* parent = nullptr) {
        auto& source = world->CreateObject(std::move(name), parent).AddComponent<AudioSource>();
        source.clip = std::move(clip);
        source.outputGroup = std::move(group);
        return source;
    }
    // A length of 0 stands for an unknown length: such a clip is heard for one frame and then
    // ends, unless it loops.
    static std::shared_ptr<const AudioClip> Clip(std::string name, float length = 0.0f) {
        return std::make_shared<AudioClip>(AudioClip{std::move(name), length});
    }
    // One frame as the host runs it: the tick, then the output.
    void Frame(float delta = 1.0f / 60.0f) {
        // The tick has to come first: a sound played by a component during the tick is then heard
        // in the same frame instead of one later.
        world->Tick(delta);
        output.Update(*world);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    // Keeps its voices and events from frame to frame, so the expectations see the whole history
    // of a test.
    RecordingAudioOutput output;
};

TEST_F(AudioTest, AudibleVolumeIsVolumeTimesTheGroupsGain) {
    AudioSource& source = Source("Hit", Clip("hit"));
    source.volume = 0.8f;
    // No frame has run: the audible volume is worked out when asked, from the source's and the
    // mixer's present state. Below, 0.8 * 0.5 gives 0.4.
    EXPECT_NEAR(source.AudibleVolume(), 0.8f, 1e-6f);
    world->mixer->SetFloat("EffectsVolume", -6.02f);
    EXPECT_NEAR(source.AudibleVolume(), 0.4f, 1e-4f);
    world->mixer->SetFloat("MusicVolume", -80.0f);  // another group
    EXPECT_NEAR(source.AudibleVolume(), 0.4f, 1e-4f);

    source.mute = true;
    EXPECT_EQ(source.AudibleVolume(), 0.0f);
    source.mute = false;
    source.SetEnabled(false);
    EXPECT_EQ(source.AudibleVolume(), 0.0f);
    source.SetEnabled(true);
    source.gameObject().SetActive(false);
    EXPECT_EQ(source.AudibleVolume(), 0.0f);
    source.gameObject().SetActive(true);
    source.volume = -1.0f;  // out of range reads as silent, never as a negative gain
    EXPECT_EQ(source.AudibleVolume(), 0.0f);
}

TEST_F(AudioTest, RestartOfTheSameClipIsASecondPlay) {
    AudioSource& source = Source("Hit", Clip("hit", 2.0f));
    source.Play();
    Frame();
    // The source is playing both before and after this call, so the output cannot rely on
    // isPlaying alone to notice the restart.
    source.Play();  // still playing: the restart cuts the first sound
    Frame();
    // Further frames without a Play must not add to the count.
    Frames(3);
    EXPECT_EQ(output.Plays("hit"), 2);
    EXPECT_EQ(output.events(),
              (std::vector<std::string>{"play hit group=Effects pitch=1 volume=1", "stop hit",
                                        "play hit group=Effects pitch=1 volume=1"}));
    EXPECT_EQ(output.Plays("miss"), 0);
}

TEST_F(AudioTest, PitchAndVolumeReachTheOutput) {
    AudioSource& source = Source("Roar", Clip("roar", 1.0f));
    source.volume = 0.5f;
    source.pitch = 0.9f;
    source.Play();
    Frame();
    EXPECT_EQ(output.LastPitch("roar"), 0.9f);
    source.pitch = 1.1f;
    source.Play();
    Frame();
    EXPECT_EQ(output.LastPitch("roar"), 1.1f);
    EXPECT_EQ(output.events().back(), "play roar group=Effects pitch=1.1 volume=0.5");
    EXPECT_FALSE(output.LastPitch("growl").has_value());

    // A change while it plays reaches the voice without starting it again.
    world->mixer->SetFloat("EffectsVolume", -6.02f);
    source.pitch = 1.05f;
    Frame();
    // Still the two plays from above. The volume follows as 0.5 * 0.5 = 0.25.
    EXPECT_EQ(output.Plays("roar"), 2);
    ASSERT_EQ(output.voices().size(), 1u);
    EXPECT_EQ(output.voices()[0].pitch, 1.05f);
    EXPECT_NEAR(output.Volume("roar"), 0.25f, 1e-3f);
}

TEST_F(AudioTest, AnInactiveObjectsSourceIsNotAudible) {
    GameObject& panel = world->CreateObject("Panel");
    AudioSource& source = Source("Buy", Clip("buy"), "Effects", &panel);
    // Looping keeps this clip of unknown length from running out by itself, so the stop seen below
    // can only come from the deactivation.
    source.loop = true;
    source.Play();
    Frame();
    ASSERT_TRUE(output.IsAudible("buy"));

    panel.SetActive(false);  // the parent: the source's own object stays activeSelf
    Frame();
    EXPECT_FALSE(output.IsAudible("buy"));
    EXPECT_TRUE(output.voices().empty());
    EXPECT_FALSE(source.isPlaying);  // deactivating stops it, as disabling does
    EXPECT_EQ(output.events().back(), "stop buy");

    source.Play();  // played while hidden: nothing to hear until it is shown
    Frame();
    EXPECT_FALSE(output.IsAudible("buy"));
    EXPECT_EQ(output.Plays("buy"), 1);
    panel.SetActive(true);
    Frame();
    EXPECT_TRUE(output.IsAudible("buy"));
    EXPECT_EQ(output.Plays("buy"), 2);

    source.SetEnabled(false);
    Frame();
    EXPECT_FALSE(output.IsAudible("buy"));
    EXPECT_EQ(output.events().back(), "stop buy");
}

TEST_F(AudioTest, AMutedGroupKeepsItsMusicPlaying) {
    AudioSource& music = Source("Music", Clip("theme"), "Music");
    music.loop = true;
    music.Play();
    Frame();
    world->mixer->SetFloat("MusicVolume", -80.0f);
    Frames(2);
    EXPECT_FALSE(output.IsAudible("theme"));
    EXPECT_EQ(output.voices().size(), 1u);  // silent, not stopped: it comes back where it is
    world->mixer->SetFloat("MusicVolume", 0.0f);
    Frame();
    EXPECT_TRUE(output.IsAudible("theme"));
    // A single event in the whole history proves that the voice was neither stopped nor started
    // again around the silence.
    EXPECT_EQ(output.events(), std::vector<std::string>{"play theme group=Music pitch=1 volume=1"});
}

TEST_F(AudioTest, ANonLoopingClipEndsAfterItsLengthInRealTime) {
    struct Case {
        const char* name;
        float length;
        float pitch;
        bool loop;
        float timeScale;
        // Length divided by pitch, times 60: 0.5 s at pitch 1 is 30 frames, at pitch 2 it is 15.
        // The time scale does not enter, so a paused game gives 30 as well. An unknown length
        // takes 2: one frame to be heard, one to end.
        int framesToEnd;  // 60 Hz frames from Play until it stops playing; 0: it goes on
    };
    const Case cases[] = {
        {"half a second", 0.5f, 1.0f, false, 1.0f, 30},
        {"plays on through a pause", 0.5f, 1.0f, false, 0.0f, 30},
        {"double pitch plays twice as fast", 0.5f, 2.0f, false, 1.0f, 15},
        {"unknown length: heard once, then over", 0.0f, 1.0f, false, 1.0f, 2},
        {"a loop goes on", 0.5f, 1.0f, true, 1.0f, 0},
        {"a loop of unknown length goes on", 0.0f, 1.0f, true, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        world->log.SetEcho(false);
        SetUpMixer();
        // Voices and events of the previous case would otherwise be counted in this one.
        output = RecordingAudioOutput();
        world->time.timeScale = c.timeScale;
        AudioSource& source = Source("Sfx", Clip("sfx", c.length));
        source.pitch = c.pitch;
        source.loop = c.loop;
        Frame();  // the source has run its start
        source.Play();
        int frames = 0;
        // The cap lets looping cases leave the loop; at 120 frames it is four times the longest
        // expected ending.
        while (source.isPlaying && frames < 120) {
            Frame();
            ++frames;
        }
        EXPECT_EQ(output.Plays("sfx"), 1);
        if (c.framesToEnd == 0) {
            EXPECT_TRUE(source.isPlaying);
            EXPECT_TRUE(output.IsAudible("sfx"));
            continue;
        }
        EXPECT_EQ(frames, c.framesToEnd);
        EXPECT_FALSE(source.isPlaying);
        // Set when a clip reaches its end; a source ended by Stop reports false.
        EXPECT_TRUE(source.ranOut());
        EXPECT_FALSE(output.IsAudible("sfx"));
        // Ran out by itself: the output lets it finish rather than cutting it.
        EXPECT_EQ(output.events().back(), "end sfx");
    }
}

// Plays its object's source in the middle of a frame, the way a sound effect is played.
class SoundCaller : public Component {
    EMBER_COMPONENT(SoundCaller)
public:
    // A one-shot request: the next frame plays the source once and clears it, so the sound is not
    // restarted on every frame.
    bool play = false;

protected:
    void OnFrame(float) override {
        // The object must carry an AudioSource, since the result is used without a check.
        if (play) gameObject().GetComponent<AudioSource>()->Play();
        play = false;
    }
};

TEST_F(AudioTest, AClipOfUnknownLengthPlayedDuringAFrameIsHeardThatFrame) {
    AudioSource& source = Source("Sfx", Clip("death"));
    SoundCaller& player = source.gameObject().AddComponent<SoundCaller>();
    Frame();
    // The Play now happens inside the tick, before the output has looked. The clip must outlast
    // that tick, or it would be over without ever being heard; it ends in the following frame.
    player.play = true;
    Frame();
    EXPECT_EQ(output.Plays("death"), 1);
    Frame();
    EXPECT_FALSE(source.isPlaying);
    EXPECT_EQ(output.events().back(), "end death");
}

TEST_F(AudioTest, ADestroyedOrStoppedSourceIsCut) {
    AudioSource& a = Source("A", Clip("a"));
    AudioSource& b = Source("B", Clip("b"));
    a.loop = b.loop = true;
    a.Play();
    b.Play();
    Frame();
    // From here on only b may be touched. The output must cut the voice of a source that is no
    // longer there to ask.
    world->Destroy(a.gameObject());
    b.Stop();
    EXPECT_FALSE(b.ranOut());
    Frame();
    EXPECT_TRUE(output.voices().empty());
    EXPECT_EQ(output.events(), (std::vector<std::string>{"play a group=Effects pitch=1 volume=1",
                                                         "play b group=Effects pitch=1 volume=1",
                                                         "stop a", "stop b"}));
}

TEST_F(AudioTest, ChangingTheClipWhilePlayingIsANewSound) {
    AudioSource& music = Source("Music", Clip("theme_default"), "Music");
    music.loop = true;
    music.Play();
    Frame();
    // No Play marks the change, so the output has to notice that the clip differs from the one its
    // voice is playing.
    music.clip = Clip("theme_boss");  // without Play
    Frame();
    EXPECT_EQ(output.events(),
              (std::vector<std::string>{"play theme_default group=Music pitch=1 volume=1",
                                        "stop theme_default",
                                        "play theme_boss group=Music pitch=1 volume=1"}));
    EXPECT_TRUE(output.IsAudible("theme_boss"));
    EXPECT_FALSE(output.IsAudible("theme_default"));
}

// A sound with takes plays each of them in turn of chance, drawn from the presentation stream: the
// game's own stream is left exactly where it was, so a seed plays the same game with or without
// takes. A clip changed after the Play is followed as any clip is.
TEST_F(AudioTest, ASoundWithTakesPlaysOneOfThemWithoutTouchingTheGamesRandomStream) {
    // Three takes in all: the clip itself and the two it lists.
    auto blow = std::make_shared<AudioClip>("blow", 0.1f, std::vector<std::shared_ptr<const AudioClip>>{
                                                              Clip("blow_2", 0.1f), Clip("blow_3", 0.1f)});
    AudioSource& source = Source("Blow", blow);
    // A copy of the game's generator, not a reference: drawing the same number from both at the
    // end shows that no play advanced the original.
    Random untouched = world->random;
    std::map<std::string, int> heard;
    for (int play = 0; play < 60; ++play) {
        source.Play();
        Frame();
        ++heard[output.voices().at(0).clip->name];
        EXPECT_EQ(source.clip, blow) << "the source keeps its clip";
        // With the frame above this makes 11 frames, more than the 6 that 0.1 s lasts, so the
        // voice is gone before the next Play and the first voice is always the newest.
        Frames(10);
    }
    EXPECT_EQ(heard.size(), 3u);
    // An even draw would give each take about 20 of the 60 plays; 8 leaves room for chance while
    // still catching a take that is hardly ever picked.
    for (const auto& [name, count] : heard) EXPECT_GE(count, 8) << name;
    EXPECT_EQ(world->random.Range(0, 1000000), untouched.Range(0, 1000000));

    source.Play();
    // Changed between the Play and the frame: the output must start the new clip, not a take drawn
    // for the old one.
    source.clip = Clip("other");
    Frame();
    EXPECT_EQ(output.voices().at(0).clip->name, "other");
}

TEST_F(AudioTest, PlayWithoutAClipPlaysNothing) {
    AudioSource& source = Source("Empty", nullptr, "");
    // Without a clip the request leaves nothing behind: the source is not playing after the frame,
    // and the output records no event.
    source.Play();
    Frame();
    EXPECT_FALSE(source.isPlaying);
    EXPECT_TRUE(output.events().empty());
}

}  // namespace
}  // namespace ember
