#pragma once
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "game/core/GameTypes.hpp"

namespace emberpath {

// One icon of the relic row.
class RelicTypeUI : public ember::Component {
    EMBER_COMPONENT(RelicTypeUI)
public:
    RelicType relicType = RelicType::Endurance;
    // The found-flag key of the icon's relic (the name is spelled so).
    std::string_view RecicType() const;
    void Describe(ember::Inspector& inspector) override;
};

// The row of relic icons of the run: shows the found ones.
class ActiveRelics : public ember::Component {
    EMBER_COMPONENT(ActiveRelics)
public:
    std::vector<ember::Ref<RelicTypeUI>> relicImages;
    bool _isRelicObtained = false;

    // Icons are shown, never hidden again.
    void ActivateImages();
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override { ActivateImages(); }
};

}  // namespace emberpath
