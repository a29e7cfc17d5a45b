#pragma once
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace emberpath::collector {

// One analytics event as the game delivers it.
struct Event {
    std::string id;  // 32 lower-case hexadecimal digits, unique over every install
    std::string name;
    std::map<std::string, std::string> payload;
    std::string time;  // the game's local date and time, YYYY-MM-DDTHH:MM:SS
};

// The body of a POST /v1/events.
struct Batch {
    std::string service;
    std::int64_t dropped = 0;  // events the game's outbox let go since its last batch
    std::vector<Event> events;
};

// A body that is no batch: `field` names what is wrong ("events[2].id"), or is empty when the
// text is no JSON object at all.
class BatchError : public std::runtime_error {
public:
    BatchError(std::string field, const std::string& reason);
    std::string field;
};

// The body as a JSON object; throws BatchError when it is not one.
nlohmann::json ParseBody(std::string_view body);

// The "service" of a body, read alone to choose the key before the rest; throws BatchError.
std::string ServiceOf(const nlohmann::json& body);

// The batch a body holds. Fields it does not know are let through, so that a newer game can add
// some; a known field missing or of another type throws BatchError.
Batch ReadBatch(const nlohmann::json& body);

}  // namespace emberpath::collector
