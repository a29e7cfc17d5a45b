#pragma once
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/sprite.hpp"
#include "game/core/GameTypes.hpp"

namespace emberpath {

class PlayerBehavior;

// On each boss: names the relic it carries and hands it over the first time such a boss falls.
// Also the one place that answers whether a relic is switched on.
class RelicsManager : public ember::Component {
    EMBER_COMPONENT(RelicsManager)
public:
    RelicType relicType = RelicType::None;
    ember::Sprite relicIcon;
    std::string relicDescription;
    int _relicCondition = 0;
    ember::Ref<PlayerBehavior> _player;

    RelicType Relic() const { return relicType; }
    bool IsRelicObtained(RelicType type) const;
    // True only for one of the five found-flag keys holding 1.
    static bool IsRelicObtained(std::string_view relicPref);
    // The found-flag key of a relic; empty for None.
    static std::string_view KeyOf(RelicType type);

    static constexpr std::string_view EnduranceRelicEnabling = "EnduranceRelicEnabling";
    static constexpr std::string_view VampireRelicEnabling = "VampireRelicEnabling";
    static constexpr std::string_view PowerRelicEnabling = "PowerRelicEnabling";
    static constexpr std::string_view ProtectionRelicEnabling = "ProtectionRelicEnabling";
    static constexpr std::string_view NecklaceRelicEnabling = "NecklaceRelicEnabling";

    void GiveRelic();
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;

private:
    void SetRelicEnabling(std::string_view relicConditionPref);
};

}  // namespace emberpath
