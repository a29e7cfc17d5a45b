/*
 * Sets up the game's audio: the mixer, the land and boss music, the music and sound toggles, and
 * the click sounds. Sources reach the mixer by group name, "Music" or "Effects", and the toggles
 * reach it by the parameter exposed for each group, so these strings must agree throughout.
 * BuildMusic has to run before FollowLands, which extends the player it returns.
 */
#include "engine/audio.hpp"
#include "game/ui/LandMusic.hpp"
#include "game/ui/MusicPlayer.hpp"
#include "game/ui/SFXClipUI.hpp"
#include "game/ui/Settings.hpp"
#include "scenes/palette.hpp"
#include "scenes/run_parts.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

void ConfigureMixer(ember::World& world) {
    ember::AudioMixer& mixer = *world.mixer;
    // The groups are added before the parameters that refer to them by name.
    mixer.AddGroup("Music");
    mixer.AddGroup("Effects");
    mixer.ExposeParameter("MusicVolume", "Music");
    mixer.ExposeParameter("EffectsVolume", "Effects");
}

namespace {
// Gives one clip per scenery in the data's order, so a land's index is also its theme's index.
// Each call makes new clip objects, even for the same music.
std::vector<std::shared_ptr<const ember::AudioClip>> LandThemes(const GameData& data) {
    std::vector<std::shared_ptr<const ember::AudioClip>> themes;
    for (const SceneryData& scenery : data.world.sceneries)
        themes.push_back(std::make_shared<ember::AudioClip>(scenery.music, 0.0f));
    return themes;
}
}  // namespace

MusicPlayer& BuildMusic(ember::World& world, ember::GameObject& root, const GameData& data, std::size_t land) {
    ember::GameObject& object = world.CreateObject("Music", &root);
    auto& source = object.AddComponent<ember::AudioSource>();
    source.loop = true;
    source.outputGroup = "Music";
    // The themes are mastered at -16 LUFS; 6 dB under that they carry the journey without
    // covering the blows (the effects sit near -20 LUFS at their peaks of -6 dBFS).
    source.volume = 0.5f;
    auto& music = object.AddComponent<MusicPlayer>();
    // The lookup with at() throws if the land is not an index of the sceneries.
    music.defaultBackgroundMusic = LandThemes(data).at(land);
    music.bossBackgroundMusic = std::make_shared<ember::AudioClip>(data.world.bossMusic, 0.0f);
    return music;
}

void FollowLands(MusicPlayer& music, LandScenery& scenery, const GameData& data) {
    auto& follower = music.gameObject().AddComponent<LandMusic>();
    // These clips are different objects from the one BuildMusic gave the player, so the loop below
    // matches them by name and puts the player's own pointer in place of its equals. Lands that
    // share that music then share one clip object.
    follower.themes = LandThemes(data);
    // The theme the player starts with stands for its land, so that a shared clip is not restarted.
    for (auto& theme : follower.themes)
        if (music.defaultBackgroundMusic && theme->name == music.defaultBackgroundMusic->name)
            theme = music.defaultBackgroundMusic;
    follower.scenery = &scenery;
    follower.music = &music;
}

void BuildSoundToggles(ember::World& world, ember::GameObject& hud, const GameData& data) {
    // One row per toggle. The x values are 145 units apart, which leaves 17 between faces 128 wide
    // and 5 between labels 140 wide. The label member is a reference into data.texts, used only
    // during this call.
    const struct {
        const char* name;
        const std::string& label;
        const char* parameter;
        const char* statusKey;
        const char* icon;
        float x;
    } toggles[] = {{"MusicToggle", data.texts.music, "MusicVolume", "MusicStatus", "icon_music", -235.0f},
                   {"SoundToggle", data.texts.sound, "EffectsVolume", "SoundStatus", "icon_sound", -380.0f}};
    for (const auto& entry : toggles) {
        // The face the pause button has, under the toggle that shows its channel's icon, on or off.
        const Layout place{{1.0f, 1.0f}, {entry.x, -90}, {128, 128}};
        MakePicture(world, std::string(entry.name) + "Face", hud, place, "button").color = palette::SecondaryTint;
        ember::GameObject& object = MakeRect(world, entry.name, hud, place);
        object.AddComponent<ember::Image>();
        auto& toggle = object.AddComponent<ember::Toggle>();
        // The toggle starts on without raising onValueChanged; the click listeners of
        // AddClickSounds use that same event.
        toggle.SetIsOnWithoutNotify(true);
        auto& settings = object.AddComponent<Settings>();
        settings.mixer = world.mixer;
        settings.onActiveSprite = ember::Sprite{std::string(entry.icon) + "_on", std::nullopt};
        settings.onDisabledSprite = ember::Sprite{std::string(entry.icon) + "_off", std::nullopt};
        settings.parameterPref = entry.parameter;
        settings.parameterStatusPref = entry.statusKey;
        // The new value is ignored: ToggleParameter takes no argument, so Settings works from its
        // own state.
        toggle.onValueChanged.AddListener([ref = ember::Ref<Settings>(settings)](bool) {
            if (ref) ref->ToggleParameter();
        });
        MakeLabel(world, entry.name + std::string("Label"), hud, {place.anchor, {entry.x, -182}, {140, 44}}, entry.label,
                  font::Small, palette::Ash);
    }
}

namespace {
// Visits the node itself and then its children, depth first. Listeners go only on controls that
// exist at this moment, and a second walk over the same tree would add a second click to each.
void AddClickSoundsUnder(ember::GameObject& node, const ember::Ref<SFXClipUI>& click) {
    if (auto* button = node.GetComponent<ember::Button>())
        button->AddListener([click] {
            if (click) click->PlayInteractionClip();
        });
    if (auto* toggle = node.GetComponent<ember::Toggle>())
        toggle->onValueChanged.AddListener([click](bool) {
            if (click) click->PlayInteractionClip();
        });
    for (ember::GameObject* child : node.children()) AddClickSoundsUnder(*child, click);
}
}  // namespace

// Call this after the root's buttons and toggles are built, since later ones get no sound. One
// shared source serves them all. The ClickSound object is itself under the root, so the walk
// passes over it too, but it has neither a button nor a toggle.
void AddClickSounds(ember::World& world, ember::GameObject& root) {
    ember::GameObject& object = world.CreateObject("ClickSound", &root);
    auto& source = object.AddComponent<ember::AudioSource>();
    source.clip = std::make_shared<ember::AudioClip>(ember::AudioClip{"click", 0.15f});
    source.outputGroup = "Effects";
    auto& click = object.AddComponent<SFXClipUI>();
    click.source = &source;
    AddClickSoundsUnder(root, &click);
}

}  // namespace emberpath::scenes
