#pragma once
#include "engine/component.hpp"

namespace emberpath {

// The hero. For now only what the run controller reads of it: the run's coin and stone counts.
class PlayerBehavior : public ember::Component {
    EMBER_COMPONENT(PlayerBehavior)
public:
    static thread_local ember::Ref<PlayerBehavior> instance;

    int CoinsCount = 0;
    int MagicStonesCount = 0;

    void Describe(ember::Inspector& inspector) override {
        Component::Describe(inspector);
        inspector.Field("CoinsCount", CoinsCount);
        inspector.Field("MagicStonesCount", MagicStonesCount);
    }

protected:
    void OnCreate() override { instance = this; }
};

}  // namespace emberpath
