/*
 * Slides its object along x toward one icon of a row, and moves on to the next icon when combat
 * ends or a safe zone is left. OnCreate lists the icons and takes the first as target;
 * SelectNextIcon changes index and target, and OnFixedStep follows the target current at that
 * step. The event handlers are in place only between OnEnable and OnDisable.
 */
#include "game/ui/ProgressPointer.hpp"

#include <algorithm>

#include "engine/ui.hpp"
#include "game/core/EventManager.hpp"

namespace emberpath {

using EM = EventManager;

void ProgressPointer::OnCreate() {
    _iconsList.clear();
    if (ember::GameObject* container = iconsContainer.Get())
        for (ember::GameObject* icon : container->children()) _iconsList.emplace_back(icon);
    _targetIndex = 0;
    _target = _iconsList.empty() ? ember::Ref<ember::GameObject>() : _iconsList.front();
}

void ProgressPointer::OnEnable() {
    EM::OnCombatEnd.Subscribe(this, &ProgressPointer::SelectNextIcon);
    EM::OnSafeZoneExit.Subscribe(this, &ProgressPointer::SelectNextIcon);
}

void ProgressPointer::OnDisable() {
    EM::OnCombatEnd.Unsubscribe(this, &ProgressPointer::SelectNextIcon);
    EM::OnSafeZoneExit.Unsubscribe(this, &ProgressPointer::SelectNextIcon);
}

// The index must lie within the list, since operator[] does not check it; an icon without an Image
// is left alone.
void ProgressPointer::TintIcon(int index, ember::Color color) {
    if (ember::GameObject* icon = _iconsList[static_cast<std::size_t>(index)].Get())
        if (auto* image = icon->GetComponent<ember::Image>()) image->color = color;
}

// An empty row has nothing to advance along.
void ProgressPointer::SelectNextIcon() {
    const int count = static_cast<int>(_iconsList.size());
    if (count == 0) return;
    TintIcon(_targetIndex, completedColor);
    ++_targetIndex;
    // With three icons the third call reaches 3, whitens the whole row, including the icon just
    // tinted, and returns to 0.
    if (_targetIndex == count) {
        for (int i = 0; i < count; ++i) TintIcon(i, ember::Color::white);
        _targetIndex = 0;
    }
    _target = _iconsList[static_cast<std::size_t>(_targetIndex)];
}

// Eases towards the target without overshooting, whatever the scene set.
void ProgressPointer::OnFixedStep(float) {
    const ember::GameObject* target = _target.Get();
    if (!target) return;
    ember::Vec3 position = transform().position();
    // With lerpStrength 0.1, a pointer at x 0 and a target at 100, the steps reach 10, then 19; at
    // strength 0 the pointer stays put.
    position.x +=
        (target->transform.position().x - position.x) * std::clamp(lerpStrength, 0.0f, 1.0f);
    position.z = 0.0f;
    transform().SetPosition(position);
}

void ProgressPointer::Describe(ember::Inspector& d) {
    Component::Describe(d);
    nlohmann::json icons = nlohmann::json::array();
    for (const auto& icon : _iconsList) icons.push_back(ember::InspectValue(icon));
    d.Field("iconsContainer", ember::InspectValue(iconsContainer));
    d.Field("lerpStrength", lerpStrength);
    d.Field("completedColor", completedColor);
    d.Field("_iconsList", icons);
    d.Field("_target", ember::InspectValue(_target));
    d.Field("_targetIndex", _targetIndex);
    d.Operation("SelectNextIcon", [this] { SelectNextIcon(); });
}

}  // namespace emberpath
