#pragma once
#include <vector>

#include "engine/color.hpp"
#include "engine/component.hpp"

namespace emberpath {

// Glides a pointer along a row of icons, one icon per finished encounter or safe zone, tinting
// the icons passed; after the last one the row turns white again and the pointer starts over.
class ProgressPointer : public ember::Component {
    EMBER_COMPONENT(ProgressPointer)
public:
    ember::Ref<ember::GameObject> iconsContainer;  // its children are the icons, in child order
    float lerpStrength = 0.0f;  // share of the remaining distance per fixed step, clamped to 0..1
    ember::Color completedColor = ember::Color::white;
    std::vector<ember::Ref<ember::GameObject>> _iconsList;
    ember::Ref<ember::GameObject> _target;
    int _targetIndex = 0;

    void SelectNextIcon();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFixedStep(float fixedDelta) override;
    void OnDisable() override;

private:
    void TintIcon(int index, ember::Color color);
};

}  // namespace emberpath
