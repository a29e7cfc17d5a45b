#pragma once
#include <optional>

#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace emberpath {

// The menu's count of the magic stones held: the stored "MagicStones" in its label, kept in step
// with the store on every frame, whatever wrote it (a purchase, a quest's claim, an ad's reward).
class MagicStonesCounter : public ember::Component {
    EMBER_COMPONENT(MagicStonesCounter)
public:
    ember::Ref<ember::Text> stonesText;
    std::optional<int> _shown;  // the count the label holds, empty until first written

    void UpdateStonesText();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
    void OnFrame(float delta) override;
};

}  // namespace emberpath
