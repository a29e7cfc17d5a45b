#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/clock.hpp"
#include "engine/component.hpp"
#include "engine/services/attribution.hpp"
#include "engine/ui.hpp"

namespace emberpath {

// Forwards the game's custom events to the two attribution services, gated: only for a player
// with enough earned ad rewards, and only in the first days after the first launch. It also
// serves the menu's hidden test window, which sends a typed event to one service, ungated.
class KavrinManager : public ember::Component {
    EMBER_COMPONENT(KavrinManager)
public:
    // The first service, connected with the configured API key when the sender first runs.
    std::shared_ptr<ember::AttributionService> kavrin;
    static constexpr int KAVRIN_TRACK_DAYS = 7;
    static constexpr int KAVRIN_WATCHED_ADS = 30;
    ember::Ref<ember::InputField> _input;
    ember::Ref<ember::Button> _button;

    static KavrinManager* Instance() { return _instance.Get(); }

    void SendCustomEvent(std::string_view eventName);
    bool CanSendEvent() const;
    void CheckCurrentDate();
    static std::string CreateDateTimeString(const ember::LocalDateTime& dt);
    static ember::LocalDateTime ParseString(std::string_view text);
    // Each menu visit binds its own test window: the button's only listener becomes SendEvent.
    void SetUI(ember::Ref<ember::InputField> input, ember::Ref<ember::Button> button);
    // Sends "kavrin_<name>" or "zentrovia_<name>" from the input to that service, then clears it.
    void SendEvent();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    static thread_local ember::Ref<KavrinManager> _instance;
};

}  // namespace emberpath
