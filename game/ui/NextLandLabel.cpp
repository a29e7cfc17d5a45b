/*
 * Looks up the stage plan's pool index in the lines on each animation step and puts the matching
 * text in the label.
 */
#include "game/ui/NextLandLabel.hpp"

#include "game/enemies/LevelStage.hpp"

namespace emberpath {

void NextLandLabel::OnAnimate(float delta, float unscaledDelta) {
    (void)delta;
    (void)unscaledDelta;
    const LevelStage* stage = plan.Get();
    ember::Text* text = label.Get();
    if (!stage || !text) return;
    const int pool = stage->PoolIndex();
    // An index without a line leaves the label's text as it was: with three lines, only 0 to 2
    // write.
    if (pool < 0 || static_cast<std::size_t>(pool) >= lines.size()) return;
    if (text->text != lines[static_cast<std::size_t>(pool)]) text->text = lines[static_cast<std::size_t>(pool)];
}

void NextLandLabel::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("plan", ember::InspectValue(plan));
    d.Field("label", ember::InspectValue(label));
}

}  // namespace emberpath
