/*
 * Checks the body of a posted batch and turns it into a Batch. ParseBody makes JSON of the raw
 * text, and ReadBatch then takes the service, the dropped count and the events from it, with
 * ServiceOf also usable alone on a parsed body. The first thing wrong throws a BatchError whose
 * field is a path such as "events[2].time", so a batch is read whole or not at all.
 */
#include "tools/collector/batch.hpp"

#include <chrono>

#include "engine/json_text.hpp"

namespace emberpath::collector {

namespace {

using nlohmann::json;

// Deep enough for any batch; deeper is no batch, and is refused before it is parsed.
constexpr std::size_t kMaxDepth = 8;
// How much of a name from the body an error message quotes.
constexpr std::size_t kMaxQuoted = 60;

// Upper-case digits are refused, so one id has a single spelling.
bool IsId(const std::string& text) {
    if (text.size() != 32) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Does not check the length: the caller must know that text reaches from + count. On false, value
// may hold part of the number.
bool Digits(std::string_view text, std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// YYYY-MM-DDTHH:MM:SS naming a real date and time of day.
bool IsTime(std::string_view text) {
    // The length is tested first because the indexing here and in Digits relies on it.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return false;
    int year, month, day, hour, minute, second;
    if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
        !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second))
        return false;
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // The calendar check knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does
    // not. A leap second, 60, is refused.
    return date.ok() && hour < 24 && minute < 60 && second < 60;
}

// The path comes with its closing dot, or empty at the top level, so that path + key reads
// "events[2].id". The reference answered points into object.
const json& Field(const json& object, const std::string& path, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) throw BatchError(path + key, "missing");
    return *found;
}

std::string Text(const json& object, const std::string& path, const char* key) {
    const json& value = Field(object, path, key);
    if (!value.is_string()) throw BatchError(path + key, "must be a text");
    return value.get<std::string>();
}

Event ReadEvent(const json& value, const std::string& path) {
    if (!value.is_object()) throw BatchError(path, "must be an object");
    const std::string prefix = path + ".";
    Event event;
    event.id = Text(value, prefix, "id");
    if (!IsId(event.id))
        throw BatchError(prefix + "id", "must be 32 lower-case hexadecimal digits");
    event.name = Text(value, prefix, "name");
    const json& payload = Field(value, prefix, "payload");
    if (!payload.is_object()) throw BatchError(prefix + "payload", "must be an object of texts");
    for (const auto& [key, text] : payload.items()) {
        // The key comes from the sender and may be long, so the message quotes only its beginning.
        if (!text.is_string())
            throw BatchError(prefix + "payload." + ember::Prefix(key, kMaxQuoted),
                             "must be a text");
        event.payload.emplace(key, text.get<std::string>());
    }
    event.time = Text(value, prefix, "time");
    if (!IsTime(event.time))
        throw BatchError(prefix + "time", "must be a date and time as YYYY-MM-DDTHH:MM:SS");
    return event;
}

}  // namespace

// The base is initialised before the member, so the message is already built from field when field
// is moved away. An empty field stands for the body as a whole.
BatchError::BatchError(std::string field, const std::string& reason)
    : std::runtime_error(field.empty() ? reason : field + ": " + reason), field(std::move(field)) {}

json ParseBody(std::string_view body) {
    json value;
    try {
        value = ember::ParseJsonText(body, kMaxDepth, ember::DuplicateKeys::Refuse);
    } catch (const ember::JsonTextError& error) {
        throw BatchError("", "malformed JSON: " + std::string(error.what()));
    }
    if (!value.is_object()) throw BatchError("", "the body must be a JSON object");
    return value;
}

std::string ServiceOf(const json& body) {
    std::string service = Text(body, "", "service");
    if (service.empty()) throw BatchError("service", "must not be empty");
    // No service has a longer name: quoting it in the answer is then safe.
    if (service.size() > kMaxQuoted)
        throw BatchError("service", "must be at most " + std::to_string(kMaxQuoted) + " bytes");
    return service;
}

Batch ReadBatch(const json& body) {
    Batch batch;
    batch.service = ServiceOf(body);
    const json& dropped = Field(body, "", "dropped");
    if (!dropped.is_number_integer()) throw BatchError("dropped", "must be a whole number");
    // An unsigned value is compared before it is converted, as 9223372036854775808 would turn
    // negative in an int64_t. A signed one cannot be too large, so only its sign is tested. A
    // number written as 3.0 was already refused above as not an integer.
    if (dropped.is_number_unsigned() ? dropped.get<std::uint64_t>() > INT64_MAX
                                     : dropped.get<std::int64_t>() < 0)
        throw BatchError("dropped",
                         "must be a whole number from 0 to " + std::to_string(INT64_MAX));
    batch.dropped = dropped.get<std::int64_t>();
    const json& events = Field(body, "", "events");
    if (!events.is_array()) throw BatchError("events", "must be an array");
    batch.events.reserve(events.size());
    // Positions in the error paths count from 0, as in the array sent.
    for (std::size_t i = 0; i < events.size(); ++i)
        batch.events.push_back(ReadEvent(events[i], "events[" + std::to_string(i) + "]"));
    return batch;
}

}  // namespace emberpath::collector
