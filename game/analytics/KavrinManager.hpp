#pragma once
#include <string>
#include <string_view>

#include "engine/clock.hpp"
#include "engine/component.hpp"

namespace emberpath {

// Forwards the game's custom events to the two attribution services, gated: only for a player
// with enough earned ad rewards, and only in the first days after the first launch.
class KavrinManager : public ember::Component {
    EMBER_COMPONENT(KavrinManager)
public:
    static constexpr int KAVRIN_TRACK_DAYS = 7;
    static constexpr int KAVRIN_WATCHED_ADS = 30;

    static KavrinManager* Instance() { return _instance.Get(); }

    void SendCustomEvent(std::string_view eventName);
    bool CanSendEvent() const;
    void CheckCurrentDate();
    static std::string CreateDateTimeString(const ember::LocalDateTime& dt);
    static ember::LocalDateTime ParseString(std::string_view text);

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    static thread_local ember::Ref<KavrinManager> _instance;
};

}  // namespace emberpath
