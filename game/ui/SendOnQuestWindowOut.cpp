/*
 * Empties the text of the referenced label and leaves the label itself in place; without a label
 * the call does nothing.
 */
#include "game/ui/SendOnQuestWindowOut.hpp"

namespace emberpath {

void SendOnQuestWindowOut::ResetDescription() {
    if (ember::Text* label = description.Get()) label->text.clear();
}

void SendOnQuestWindowOut::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("description", ember::InspectValue(description));
    inspector.Operation("ResetDescription", [this] { ResetDescription(); });
}

}  // namespace emberpath
