/*
 * Turns one player input into queued taps, text edits or pause calls on the World. ApplyInput asks
 * the input gate once, then picks the action; typing and deleting look up the focused field afresh
 * each time, so no focus is stored here. Control presses become taps at the control's centre.
 */
#include "frontend/sdl/player_input.hpp"

namespace emberpath::frontend {

namespace {

ember::InputField* FocusedField(const ember::World& world) {
    ember::InputField* focused = nullptr;
    // The field is handed out through the capture; the callback returns true once one is found.
    world.FindInTreeOrder([&](ember::GameObject& object) {
        if (!object.activeInHierarchy()) return false;
        auto* field = object.GetComponent<ember::InputField>();
        if (field && field->isActiveAndEnabled() && field->focused()) focused = field;
        return focused != nullptr;
    });
    return focused;
}

void Type(ember::World& world, const std::string& typed) {
    ember::InputField* field = FocusedField(world);
    if (!field || !field->interactable) return;
    // The scope is opened only once the edit is certain, and lasts through SetText.
    ember::World::InputScope input(world);
    field->SetText(field->text() + typed);
}

void Backspace(ember::World& world) {
    ember::InputField* field = FocusedField(world);
    // The empty check also keeps size() - 1 below from wrapping round.
    if (!field || !field->interactable || field->text().empty()) return;
    std::string text = field->text();
    // Drops one whole UTF-8 character: continuation bytes are 10xxxxxx.
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // For the bytes 61 C3 A9, end goes from 2 to 1 and only 61 stays.
    text.erase(end);
    ember::World::InputScope input(world);
    field->SetText(std::move(text));
}

}  // namespace

bool HasFocusedField(const ember::World& world) { return FocusedField(world) != nullptr; }

bool PressRole(ember::World& world, ember::Selectable::BackRole role) {
    ember::Selectable* control = ember::TopmostWithRole(world, role);
    if (!control) return false;
    world.QueueTap(ember::WorldRectOf(control->gameObject()).center());
    return true;
}

void ApplyInput(ember::World& world, const PlayerInput& input) {
    using Kind = PlayerInput::Kind;
    const bool toGame = !ember::GameInputRefusal(world);
    switch (input.kind) {
        case Kind::Tap:
            if (toGame) world.QueueTap(input.point);
            return;
        case Kind::Back:
            // A shown ad takes the key, and returning here keeps the same press from also reaching
            // a control.
            if (ember::ShowingAdProvider(world)) {
                ember::TapAdClose(world);
                return;
            }
            // An open panel is over the pause control: close it first.
            if (!PressRole(world, ember::Selectable::BackRole::Close)) PressRole(world, ember::Selectable::BackRole::Pause);
            return;
        case Kind::Backspace:
            if (toGame) Backspace(world);
            return;
        case Kind::Text:
            if (toGame) Type(world, input.text);
            return;
        case Kind::Pause:
            // Only the press depends on the gate; the platform pause below happens either way.
            if (toGame) PressRole(world, ember::Selectable::BackRole::Pause);
            world.PlatformPause();
            return;
        case Kind::Close:
            world.PlatformPause();
            return;
        case Kind::AdClose:
            ember::TapAdClose(world);
            return;
    }
}

}  // namespace emberpath::frontend
