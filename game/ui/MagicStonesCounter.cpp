/*
 * Copies the stored stone count into a label at start and on each frame, rewriting the text only
 * when the number differs from the one last written.
 */
#include "game/ui/MagicStonesCounter.hpp"

#include <string>

#include "engine/world.hpp"
#include "game/core/SavedKeys.hpp"

namespace emberpath {

void MagicStonesCounter::OnStart() { UpdateStonesText(); }

// Paused or not: the quest bonus pays while the menu's time stands.
void MagicStonesCounter::OnFrame(float) { UpdateStonesText(); }

void MagicStonesCounter::UpdateStonesText() {
    const int stones = world().prefs().GetInt(keys::MagicStones, 0);
    ember::Text* label = stonesText.Get();
    // An empty _shown equals no count, so even 0 gets written the first time. Without a label
    // _shown stays as it was, and the write waits for one.
    if (!label || _shown == stones) return;
    label->text = std::to_string(stones);
    _shown = stones;
}

void MagicStonesCounter::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("stonesText", ember::InspectValue(stonesText));
    inspector.Field("_shown", _shown ? nlohmann::json(*_shown) : nlohmann::json(nullptr));
    inspector.Operation("UpdateStonesText", [this] { UpdateStonesText(); });
}

}  // namespace emberpath
