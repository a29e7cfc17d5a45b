/*
 * Runs a small particle pool over the hero, advanced once per animation step. Each step first ages
 * and moves the live particles, then hides and drops the spent ones, and last tops up each running
 * debuff, so a piece freed in a step can be used again in that same step. A piece's active flag
 * marks it as taken, and a particle refers to its piece by index, so the piece list must keep its
 * order while particles fly. The kind number indexes the settings and the debts alike.
 */
#include "game/ui/DebuffParticles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/world.hpp"
#include "game/enemies/BleedingEffect.hpp"
#include "game/enemies/BurningEffect.hpp"
#include "game/enemies/FreezeEffect.hpp"
#include "game/enemies/PoisonEffect.hpp"
#include "game/enemies/StunEffect.hpp"

namespace emberpath {

namespace {
// Plain indices into kinds and _due, so their order must match those arrays and the names in
// Describe.
enum : std::size_t { Stun, Bleeding, Burning, Poison, Freeze };
constexpr float kTurn = 6.2831853f;
}  // namespace

bool DebuffParticles::Running(std::size_t kind) {
    switch (kind) {
        case Stun: return StunEffect::StunEffectActivated();
        case Bleeding: return BleedingEffect::BleedingEffectActivated();
        case Burning: return BurningEffect::BurningEffectActivated();
        case Poison: return PoisonEffect::PoisonEffectActivated();
        case Freeze: return FreezeEffect::FreezeEffectActivated();
        default: return false;
    }
}

// Where each kind starts and how it moves, in world units about the hero's feet: embers rise off
// his body, drops fall from it, bubbles float up slowly, frost drifts down around him and the
// stars of a stun circle over his head.
void DebuffParticles::Emit(std::size_t kind) {
    const auto free = std::find_if(pieces.begin(), pieces.end(), [](const ember::Ref<ember::SpriteRenderer>& piece) {
        return piece && !piece->gameObject().activeSelf();
    });
    // With no hidden piece left the particle is simply dropped; the caller has already taken it
    // off the debt, so no burst follows once pieces free up.
    if (free == pieces.end()) return;
    ember::Random& random = world().presentationRandom;
    Particle particle;
    particle.piece = static_cast<std::size_t>(free - pieces.begin());
    particle.kind = kind;
    switch (kind) {
        case Stun:
            // A star needs only a starting angle, since Place works out its position from phase
            // and age.
            particle.phase = random.Range(0.0f, kTurn);
            break;
        case Bleeding:
            particle.at = {random.Range(-0.5f, 0.5f), height * random.Range(0.35f, 0.75f)};
            particle.velocity = {random.Range(-0.5f, 0.5f), random.Range(0.3f, 0.9f)};
            break;
        case Burning:
            particle.at = {random.Range(-0.65f, 0.65f), height * random.Range(0.05f, 0.7f)};
            particle.velocity = {random.Range(-0.25f, 0.25f), random.Range(0.9f, 1.6f)};
            break;
        case Poison:
            particle.at = {random.Range(-0.65f, 0.65f), height * random.Range(0.1f, 0.6f)};
            particle.velocity = {random.Range(-0.1f, 0.1f), random.Range(0.35f, 0.7f)};
            break;
        case Freeze:
            particle.at = {random.Range(-0.6f, 0.6f), height * random.Range(0.6f, 1.1f)};
            particle.velocity = {random.Range(-0.2f, 0.2f), -random.Range(0.3f, 0.6f)};
            break;
        default: return;
    }
    if (ember::SpriteRenderer* renderer = free->Get()) {
        renderer->sprite.frame = kinds[kind].frame;
        // Activating the piece also claims it, so a second Emit in the same step finds another
        // one.
        renderer->gameObject().SetActive(true);
    }
    _particles.push_back(particle);
    Place(_particles.back());
}

void DebuffParticles::Place(const Particle& particle) {
    ember::SpriteRenderer* renderer = pieces[particle.piece].Get();
    if (!renderer) return;
    // The share of its life already spent, which also sets the opacity: full from one sixth,
    // fading after 0.6. At 0.1 it gives 0.6, at 0.8 it gives 0.5.
    const float life = std::clamp(particle.age / std::max(0.01f, kinds[particle.kind].seconds), 0.0f, 1.0f);
    ember::Vec2 at = particle.at;
    if (particle.kind == Stun) {
        // One whole turn per life on a flat ellipse; with height 1.8 its centre lies at 1.95.
        const float angle = particle.phase + life * kTurn;
        at = {0.45f * std::cos(angle), height + 0.15f + 0.12f * std::sin(angle)};
    }
    renderer->transform().localPosition = {at.x, at.y, 0.0f};
    // In quickly, out slowly.
    renderer->color.a = std::min({1.0f, life * 6.0f, (1.0f - life) * 2.5f});
}

void DebuffParticles::OnAnimate(float delta, float unscaledDelta) {
    (void)unscaledDelta;
    for (Particle& particle : _particles) {
        particle.age += delta;
        particle.at.x += particle.velocity.x * delta;
        particle.at.y += particle.velocity.y * delta;
        if (particle.kind == Bleeding) particle.velocity.y -= 4.0f * delta;  // drops fall
        if (particle.age >= kinds[particle.kind].seconds) {
            if (ember::SpriteRenderer* renderer = pieces[particle.piece].Get()) renderer->gameObject().SetActive(false);
            // An index past the end marks the particle as spent, for removal after the loop;
            // erasing here would upset the iteration.
            particle.piece = pieces.size();
        } else {
            Place(particle);
        }
    }
    std::erase_if(_particles, [this](const Particle& particle) { return particle.piece >= pieces.size(); });
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
        // A debuff that ends takes its particles with it at once, not when they would have faded.
        if (!Running(kind)) {
            _due[kind] = 0.0f;
            // Ageing them to the end leaves the hiding to the next step's first loop, which works
            // even when delta is zero.
            for (Particle& particle : _particles)
                if (particle.kind == kind) particle.age = kinds[kind].seconds;
            continue;
        }
        // The first one comes as the debuff starts.
        _due[kind] += delta * kinds[kind].rate;
        // At rate 4 and steps of 0.1 s, the first step is lifted from 0.4 to 1 and emits; the debt
        // then runs 0.4, 0.8, 1.2, emits again and carries 0.2 over.
        if (Showing(kind) == 0) _due[kind] = std::max(_due[kind], 1.0f);
        while (_due[kind] >= 1.0f) {
            _due[kind] -= 1.0f;
            Emit(kind);
        }
    }
}

// Particles aged out by an ended debuff stay in the list until the next step, so the age test
// keeps them out of the count.
int DebuffParticles::Showing(std::size_t kind) const {
    return static_cast<int>(std::count_if(_particles.begin(), _particles.end(), [&](const Particle& particle) {
        return particle.kind == kind && particle.age < kinds[kind].seconds;
    }));
}

void DebuffParticles::Describe(ember::Inspector& d) {
    Component::Describe(d);
    static constexpr const char* names[kKinds] = {"Stun", "Bleeding", "Burning", "Poison", "Freeze"};
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
        d.Field(std::string(names[kind]) + ".rate", kinds[kind].rate);
        d.Field(std::string(names[kind]) + ".showing", Showing(kind));
    }
}

}  // namespace emberpath
