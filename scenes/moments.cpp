/*
 * Puts together the parts of a run that only show or sound, adding objects and components under a
 * parent the caller passes in. Each builder copies its numbers and texts from GameData and links
 * the components to one another; from then on the components themselves run the show. The reward
 * counters and the low-health parts share one kind of pulse, made by BeatController, while the
 * record toast has a controller of its own. Pieces and particles are created here in full and left
 * inactive, so their number is fixed once the scene is built.
 */
#include "scenes/moments.hpp"

#include <string>

#include "engine/audio.hpp"
#include "engine/render.hpp"
#include "engine/ui_animation.hpp"
#include "game/ui/CounterTally.hpp"
#include "game/ui/DebuffParticles.hpp"
#include "game/ui/LowHealthWarning.hpp"
#include "game/ui/NextLandLabel.hpp"
#include "game/ui/RecordToast.hpp"
#include "game/ui/RewardFlight.hpp"
#include "game/upgrades/PassiveUpgradesBase.hpp"
#include "scenes/controllers.hpp"
#include "scenes/palette.hpp"
#include "scenes/sorting.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

// A short scale pulse, as each share of a reward lands or the heart beats.
ControllerPtr BeatController(const char* trigger, float seconds, float scale, Color tint) {
    // Scale and tint peak together at 30% of the length and are back to normal at its end: with
    // 0.2 seconds and a scale of 1.15 the peak comes at 0.06 seconds. A white tint has the same
    // value at all three keys, so only the size changes.
    auto clip = std::make_shared<AnimationClip>(trigger, seconds);
    clip->Key(AnimatedProperty::Scale, 0.0f, 1.0f)
        .Key(AnimatedProperty::Scale, seconds * 0.3f, scale)
        .Key(AnimatedProperty::Scale, seconds, 1.0f)
        .TintKey(0.0f, 1.0f, 1.0f, 1.0f)
        .TintKey(seconds * 0.3f, tint.r, tint.g, tint.b)
        .TintKey(seconds, 1.0f, 1.0f, 1.0f);
    // The trigger's name also names the state and the clip. AllowSelf lets a new trigger start the
    // pulse again while one is still running, as happens when shares land close together; without
    // a new trigger it plays to its end and falls back to Rest.
    return AnimatorControllerBuilder()
        .Trigger(trigger)
        .EmptyState("Rest")
        .State(trigger, clip)
        .DefaultState("Rest")
        .FromAnyState(trigger).WhenTrigger(trigger).AllowSelf()
        .Transition(trigger, "Rest").ExitTime(1.0f)
        .Build();
}

}  // namespace

void BuildRewardFlight(World& world, GameObject& hud, GameManager& manager, PlayerBehavior& hero, const GameData& data) {
    const MomentsData::Flight& tuning = data.moments.flight;
    auto& flight = hud.AddComponent<RewardFlight>();
    flight.burstSeconds = tuning.burstSeconds;
    flight.burstRadius = tuning.burstRadius;
    flight.flightSeconds = tuning.flightSeconds;
    flight.stagger = tuning.stagger;
    // The tally's source runs long after this function returns, so it holds a Ref that can be
    // tested rather than the bare reference.
    const Ref<PlayerBehavior> purse = &hero;
    const struct {
        Ref<Text> label;
        const char* icon;
        const char* sprite;
        RewardFlight::Lane* lane;
        int (*count)(const PlayerBehavior&);
    } lanes[] = {
        {manager.playerCoinsText, "CoinsTextIcon", "coin", &flight.coins,
         [](const PlayerBehavior& h) { return h.CoinsCount; }},
        {manager.playerMagicStonesText, "StonesTextIcon", "magic_stone", &flight.stones,
         [](const PlayerBehavior& h) { return h.MagicStonesCount; }},
    };
    GameObject& pieces = MakeFullRect(world, "RewardPieces", hud);
    // A lane whose label is not set is passed over whole: it gets no counter, target or pieces,
    // and the other lane is still built.
    for (const auto& lane : lanes) {
        Text* label = lane.label.Get();
        if (!label) continue;
        // The counter's own pulse, apart from the display's flash and from the label's colours.
        auto& pulse = label->gameObject().AddComponent<Animator>(BeatController("Landed", 0.2f, 1.15f, Color::white));
        auto& tally = label->gameObject().AddComponent<CounterTally>();
        tally.label = label;
        tally.tickSeconds = tuning.tickSeconds;
        tally.pulse = &pulse;
        // The count function is copied into the closure because the lanes table is gone once this
        // function returns. With the hero gone the total reads as 0.
        tally.source = [purse, count = lane.count] { return purse ? count(*purse.Get()) : 0; };
        lane.lane->counter = &tally;
        lane.lane->target = hud.FindChild(lane.icon);
        // With 6 pieces the coins lane gets coinPiece1 to coinPiece6 and the stones lane another
        // six of its own.
        for (int i = 0; i < tuning.pieces; ++i) {
            GameObject& piece = MakeRect(world, std::string(lane.sprite) + "Piece" + std::to_string(i + 1), pieces,
                                         {{0.0f, 0.0f}, {}, {56, 56}});
            auto& image = piece.AddComponent<Image>();
            image.sprite = Sprite{lane.sprite, std::nullopt};
            // Pieces cross the display, so they must not catch taps meant for the controls beneath
            // them.
            image.raycastTarget = false;
            piece.SetActive(false);
            lane.lane->pieces.push_back(piece.GetComponent<RectTransform>());
        }
    }
}

void BuildDebuffParticles(World& world, GameObject& stage, const GameData& data) {
    GameObject& object = world.CreateObject("DebuffParticles", &stage);
    object.transform.localPosition = {data.hero.x, data.hero.y, 0.0f};
    auto& particles = object.AddComponent<DebuffParticles>();
    particles.height = data.hero.height;
    // The position in the array is the debuff's kind, the same order in which LoadMoments fills
    // moments.debuffs.
    for (std::size_t kind = 0; kind < DebuffParticles::kKinds; ++kind)
        particles.kinds[kind] = {data.moments.debuffs[kind].rate, data.moments.debuffs[kind].seconds,
                                 static_cast<int>(kind)};
    // One pool serves all the kinds together, not 40 for each.
    constexpr int kPieces = 40;
    for (int i = 0; i < kPieces; ++i) {
        GameObject& piece = world.CreateObject("Particle" + std::to_string(i + 1), &object);
        auto& renderer = piece.AddComponent<SpriteRenderer>();
        renderer.sprite = Sprite{"debuff_particles", 0};
        renderer.sortingOrder = sorting::Effects;
        piece.SetActive(false);
        particles.pieces.push_back(&renderer);
    }
}

void BuildLowHealthWarning(World& world, GameObject& hud, const GameData& data) {
    GameObject* stats = hud.FindChild("HeroStats");
    // Without the stats block there is nothing to pulse, so neither the warning nor its sound is
    // made.
    if (!stats) return;
    auto& warning = stats->AddComponent<LowHealthWarning>();
    warning.threshold = data.moments.lowHealthThreshold;
    warning.beatSeconds = data.moments.heartbeatSeconds;
    const Color red{1.0f, 0.55f, 0.55f, 1.0f};
    // The small icon grows by 30%, the wide bar and its frame by only 6%, both alike so that they
    // stay aligned.
    const struct {
        const char* name;
        float scale;
    } parts[] = {{"HealthIcon", 1.3f}, {"HealthBarFrame", 1.06f}, {"HealthBar", 1.06f}};
    // A part that is not found is left out and the others still pulse. The 0.35 second pulse is
    // shorter than 0.4 seconds, the shortest beat LoadMoments asks for.
    for (const auto& part : parts)
        if (GameObject* object = stats->FindChild(part.name))
            warning.pulses.push_back(&object->AddComponent<Animator>(BeatController("Beat", 0.35f, part.scale, red)));
    auto& heartbeat = world.CreateObject("HeartbeatSound", stats).AddComponent<AudioSource>();
    heartbeat.clip = std::make_shared<AudioClip>(AudioClip{"heartbeat", 0.7f});
    heartbeat.outputGroup = "Effects";
    heartbeat.volume = 0.7f;
    warning.heartbeat = &heartbeat;
}

void AddNextLandLine(World& world, Animator& banner, LevelStage& plan, const GameData& data) {
    GameObject& object = banner.gameObject();
    Text& line = MakeLabel(world, "NextLand", object, {{0.5f, 0.5f}, {0, -38}, {860, 60}}, "", font::Body, palette::Night);
    line.bold = true;
    auto& label = object.AddComponent<NextLandLabel>();
    label.plan = &plan;
    label.label = &line;
    // The texts are formatted once, here, one for each pattern and in the patterns' order, so a
    // pattern's index is also the index of its line.
    for (const PatternData& pattern : data.stages.patterns) label.lines.push_back(PassiveUpgradesBase::FormatText(data.moments.nextLand, {pattern.name}));
}

void BuildRecordToast(World& world, GameObject& hud, GameManager& manager, const GameData& data) {
    // On a dark plate of its own, so that it reads over any sky.
    Image& plate = MakePicture(world, "RecordToast", hud, {{0.5f, 1.0f}, {0, -700}, {920, 120}}, "panel");
    Text& text = MakeLabel(world, "Label", plate.gameObject(), {{0.5f, 0.5f}, {}, {900, 90}}, "", font::Hud,
                           palette::Ember);
    text.bold = true;
    // The default state keeps alpha at 0, so the plate stays in the scene unseen until Show is
    // triggered.
    auto hidden = std::make_shared<AnimationClip>("Hidden", 0.1f, true);
    hidden->Key(AnimatedProperty::Alpha, 0.0f, 0.0f);
    const float seconds = data.moments.toastSeconds;
    auto shown = std::make_shared<AnimationClip>("Shown", seconds);
    // With 2.5 seconds the toast is opaque at 0.15, overshoots to 1.1 at 0.2, settles at 0.3,
    // holds until 2.0 and has faded out at 2.5. The early keys are fixed times; even at 0.5
    // seconds, the least LoadMoments asks for, the fade starts at 0.4, after they are done.
    shown->Key(AnimatedProperty::Scale, 0.0f, 0.6f)
        .Key(AnimatedProperty::Scale, 0.2f, 1.1f)
        .Key(AnimatedProperty::Scale, 0.3f, 1.0f)
        .Key(AnimatedProperty::Alpha, 0.0f, 0.0f)
        .Key(AnimatedProperty::Alpha, 0.15f, 1.0f)
        .Key(AnimatedProperty::Alpha, seconds * 0.8f, 1.0f)
        .Key(AnimatedProperty::Alpha, seconds, 0.0f);
    auto& animator = plate.gameObject().AddComponent<Animator>(AnimatorControllerBuilder()
                                                                  .Trigger("Show")
                                                                  .State("Hidden", hidden)
                                                                  .State("Shown", shown)
                                                                  .DefaultState("Hidden")
                                                                  .FromAnyState("Shown").WhenTrigger("Show")
                                                                  .Transition("Shown", "Hidden").ExitTime(1.0f)
                                                                  .Build());
    auto& toast = plate.gameObject().AddComponent<RecordToast>();
    toast.manager = &manager;
    toast.label = &text;
    toast.animator = &animator;
    toast.distanceText = data.moments.distanceRecord;
    toast.stageText = data.moments.stageRecord;
    // The same length as the Shown clip, so the component and the animation agree on when a toast
    // ends.
    toast.toastSeconds = seconds;
}

}  // namespace emberpath::scenes
