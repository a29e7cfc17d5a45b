#pragma once
#include "engine/component.hpp"

namespace emberpath {

// A background layer that scrolls left while the hero runs and loops between two points. Its
// speed is also the walking speed of enemies and the merchant, so they keep pace with the ground.
class Parallax : public ember::Component {
    EMBER_COMPONENT(Parallax)
public:
    static thread_local ember::Ref<Parallax> instance;

    ember::Ref<ember::GameObject> startPoint;
    ember::Ref<ember::GameObject> endPoint;
    float scrollSpeed = 0.0f;  // scene units per second
    float _defaultSpeed = 0.0f;

    bool IsPartReachedBound() const;
    float ParallaxSpeed() const { return scrollSpeed; }
    float ParallaxDefaultSpeed() const { return _defaultSpeed; }

    void StopScroll() { scrollSpeed = 0.0f; }
    void ContinueScroll() { scrollSpeed = _defaultSpeed; }

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
    void OnFixedStep(float fixedDelta) override;
    void OnDisable() override;

private:
    void Unsubscribe();
    bool _subscribed = false;
};

}  // namespace emberpath
