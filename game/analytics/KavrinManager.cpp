/*
 * Passes named game events to two attribution services, and lets a typed line from a test window
 * reach one of them directly. OnStart connects the first service and stores today's date once;
 * CanSendEvent later reads that date and the watched-ad count from the prefs to decide whether
 * SendCustomEvent may go on. SendEvent takes the other path and skips that check. One object per
 * thread holds the instance and lives across scene loads.
 */
#include "game/analytics/KavrinManager.hpp"

#include <charconv>
#include <map>

#include "engine/world.hpp"
#include "game/core/SavedKeys.hpp"

namespace emberpath {

thread_local ember::Ref<KavrinManager> KavrinManager::_instance;

// The first object wins: a later one, such as a copy in a reloaded scene, destroys its own game
// object and leaves the instance as it was.
void KavrinManager::OnCreate() {
    if (_instance) {
        world().Destroy(gameObject());
        return;
    }
    _instance = this;
    world().KeepAcrossLoads(gameObject());
}

void KavrinManager::OnStart() {
    kavrin = world().services.kavrin;
    if (kavrin) kavrin->Connect(world().settings.kavrinApiKey);
    CheckCurrentDate();
}

// Written only while the key is absent, so later launches don't move the start of the tracking
// window.
void KavrinManager::CheckCurrentDate() {
    ember::Prefs& prefs = world().prefs();
    if (!prefs.HasKey(keys::KavrinDate))
        prefs.SetString(keys::KavrinDate, CreateDateTimeString(world().clock().Now()));
}

std::string KavrinManager::CreateDateTimeString(const ember::LocalDateTime& dt) {
    return std::to_string(dt.year) + "-" + std::to_string(dt.month) + "-" + std::to_string(dt.day);
}

// Reads up to three numbers split by dashes, the form CreateDateTimeString writes without zero
// padding. A piece that isn't wholly a number becomes 0, as does a missing one: "5-7x" gives 5, 0,
// 0.
ember::LocalDateTime KavrinManager::ParseString(std::string_view text) {
    int parts[3] = {0, 0, 0};
    std::size_t begin = 0;
    // The bound on begin keeps substr from throwing once the text has run out; begin equal to the
    // size is still a valid, empty piece.
    for (int i = 0; i < 3 && begin <= text.size(); ++i) {
        std::size_t end = text.find('-', begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(begin, end - begin);
        int value = 0;
        const auto [ptr, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        parts[i] = (error == std::errc() && ptr == piece.data() + piece.size()) ? value : 0;
        begin = end + 1;
    }
    return {parts[0], parts[1], parts[2], 0, 0, 0};
}

bool KavrinManager::CanSendEvent() const {
    ember::Prefs& prefs = world().prefs();
    if (prefs.GetInt(keys::WatchedAds, 0) < KAVRIN_WATCHED_ADS) return false;
    const ember::LocalDateTime now = world().clock().Now();
    ember::LocalDateTime start{now.year, now.month, now.day, 0, 0, 0};
    if (prefs.HasKey(keys::KavrinDate)) start = ParseString(prefs.GetString(keys::KavrinDate));
    // Counted from midnight of the saved day, with the end included: a date saved on the 1st
    // passes up to 00:00:00 on the 8th and fails a second later.
    const std::int64_t end = start.ToSeconds() + std::int64_t{KAVRIN_TRACK_DAYS} * 86400;
    return !(end < now.ToSeconds());
}

void KavrinManager::SendCustomEvent(std::string_view eventName) {
    if (!CanSendEvent()) return;
    ember::World& w = world();
    if (w.services.zentrovia)
        w.services.zentrovia->SendEvent(eventName, {{"EventName", std::string(eventName)}});
    if (kavrin) kavrin->SendEvent(eventName, {});
    ember::log::QuietWarning("Sending " + std::string(eventName) + " event");
}

void KavrinManager::SetUI(ember::Ref<ember::InputField> input, ember::Ref<ember::Button> button) {
    _input = input;
    _button = button;
    if (ember::Button* send = _button.Get()) {
        send->RemoveAllListeners();
        send->AddListener(*this, &KavrinManager::SendEvent);
    }
}

void KavrinManager::SendEvent() {
    ember::InputField* input = _input.Get();
    if (!input) return;
    const std::string text = input->text();
    if (text.find_first_not_of(" \t\n\r\f\v") == std::string::npos) return;  // the typed text stays

    // Only the first underscore splits, so "kavrin_level_1" sends "level_1". Without one, the
    // whole text is the target and the name is empty.
    const std::size_t cut = text.find('_');
    const std::string target = text.substr(0, cut);
    const std::string name = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    ember::World& w = world();
    if (target == "kavrin") {
        if (kavrin) kavrin->SendEvent(name, {});
        ember::log::QuietWarning("[Kavrin] Sending " + name + " event");
    } else if (target == "zentrovia") {
        if (w.services.zentrovia) w.services.zentrovia->SendEvent(name, {{"EventName", name}});
        ember::log::QuietWarning("[Zentrovia] Sending " + name + " event");
    }
    // Cleared for an unknown target too, though nothing was sent.
    input->SetText("");
}

void KavrinManager::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    // Only whether it is connected: the handle stands for the API key, which is never shown.
    inspector.Field("kavrin", kavrin ? nlohmann::json("connected") : nlohmann::json(nullptr));
    inspector.Field("KAVRIN_TRACK_DAYS", KAVRIN_TRACK_DAYS);
    inspector.Field("KAVRIN_WATCHED_ADS", KAVRIN_WATCHED_ADS);
    inspector.Field("_input", ember::InspectValue(_input));
    inspector.Field("_button", ember::InspectValue(_button));
    inspector.Operation("CanSendEvent", [this] { (void)CanSendEvent(); });
    inspector.Operation("CheckCurrentDate", [this] { CheckCurrentDate(); });
    inspector.Operation("SendEvent", [this] { SendEvent(); });
}

}  // namespace emberpath
