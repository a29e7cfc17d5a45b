#pragma once
#include <array>
#include <vector>

#include "engine/component.hpp"
#include "engine/render.hpp"

namespace emberpath {

// Particles of each debuff running on the hero, for as long as it runs: embers of a burn, drops
// of blood, bubbles of poison, flakes of frost, stars of a stun circling his head. Only looks: it
// reads the debuffs' flags and draws from the presentation random stream.
class DebuffParticles : public ember::Component {
    EMBER_COMPONENT(DebuffParticles)
public:
    // By the debuffs' order: stun, bleeding, burning, poison, freeze.
    static constexpr std::size_t kKinds = 5;
    struct Kind {
        float rate = 4.0f;     // particles a second
        float seconds = 1.0f;  // how long one lives
        int frame = 0;         // of the particles' sprite
    };
    std::array<Kind, kKinds> kinds;
    // Children of the hero, hidden at rest; no more fly at once than there are.
    std::vector<ember::Ref<ember::SpriteRenderer>> pieces;
    float height = 1.8f;  // the hero's, world units: where his head is

    // How many particles of a kind are out now.
    int Showing(std::size_t kind) const;
    static bool Running(std::size_t kind);

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnAnimate(float delta, float unscaledDelta) override;

private:
    struct Particle {
        std::size_t piece = 0, kind = 0;
        ember::Vec2 at, velocity;
        float age = 0.0f, phase = 0.0f;
    };
    void Emit(std::size_t kind);
    void Place(const Particle& particle);

    std::array<float, kKinds> _due{};  // particles owed to each kind since the last one
    std::vector<Particle> _particles;
};

}  // namespace emberpath
