/*
 * Kicks up short-lived dust puffs behind a running character. Frame time gathers while the
 * animator's state is "Run"; when it reaches the interval, one puff object is made with a random
 * size and flip and handed to the world for timed destruction. The puffs share one animator
 * controller, built at the first kick.
 */
#include "scenes/run_dust.hpp"

#include <cmath>

#include "engine/render.hpp"
#include "engine/world.hpp"
#include "scenes/sorting.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

constexpr int kPuffFrames = 4;  // of "dust_puff"

// The puff's frames, drifting left as the ground does so that it stays where it was kicked.
std::shared_ptr<const AnimatorController> PuffController(float seconds, float groundSpeed) {
    auto clip = std::make_shared<AnimationClip>("Puff", seconds);
    // The four frames start at 0, 1/4, 1/2 and 3/4 of the clip, so the last one also gets its
    // quarter on show.
    for (int i = 0; i < kPuffFrames; ++i)
        clip->Key(AnimatedProperty::SpriteFrame, seconds * static_cast<float>(i) / kPuffFrames,
                  static_cast<float>(i));
    clip->Key(AnimatedProperty::OffsetX, 0.0f, 0.0f)
        .Key(AnimatedProperty::OffsetX, seconds, -groundSpeed * seconds);
    return AnimatorControllerBuilder().State("Puff", clip).Build();
}

}  // namespace

bool RunDust::Running() const {
    const Animator* his = animator.Get();
    return his && his->currentState() == "Run";
}

void RunDust::OnFrame(float delta) {
    // Stopping drops the time gathered, so a new run waits a whole interval for its first puff.
    if (delta <= 0.0f || !Running()) {
        _sinceLast = 0.0f;
        return;
    }
    _sinceLast += delta;
    if (_sinceLast < feel.dustEverySeconds) return;
    // Subtracting keeps the remainder and so the average rate: with 0.2 s between puffs, 0.25
    // gathered leaves 0.05.
    _sinceLast -= feel.dustEverySeconds;
    Kick();
}

void RunDust::Kick() {
    // Later changes to dustSeconds or groundSpeed do not reach a controller already built.
    if (!_puff) _puff = PuffController(feel.dustSeconds, groundSpeed);
    const float tall = height * std::abs(transform().lossyScale().y);
    Random& random = world().presentationRandom;
    Vec3 at = transform().position();
    at.x -= tall * (0.15f + random.Range(0.0f, 0.1f));            // behind the heel
    const float size = random.Range(0.65f, 0.95f) * tall / 1.8f;  // drawn for a hero 1.8 tall

    GameObject& puff = world().CreateObject("Dust");
    puff.transform.localPosition = at;
    puff.transform.localScale = {size, size};
    auto& renderer = puff.AddComponent<SpriteRenderer>();
    renderer.sprite = Sprite{"dust_puff", 0};
    renderer.sortingOrder = sorting::Creatures - 1;  // behind his legs
    renderer.flipX = random.Range(0, 2) == 1;
    puff.AddComponent<Animator>(_puff);
    world().Destroy(puff, feel.dustSeconds);
    ++_kicked;
}

void RunDust::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("running", Running());
    inspector.Field("kicked", _kicked);
}

}  // namespace emberpath::scenes
