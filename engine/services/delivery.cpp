/*
 * Decides what a batch looks like on the wire, where it may go, what the answer means and when the
 * next one may leave, without doing any input or output itself. Classify turns a raw reply into an
 * outcome; DeliveryPolicy::Answered turns that outcome into an action on the rows and a time
 * before which the lane stays closed. The policy expects its caller to check MaySend, call Sent,
 * and then report one answer for that batch. The clock and the jitter come from outside, so the
 * same inputs give the same waits.
 */
#include "engine/services/delivery.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <utility>

namespace ember {

namespace {

using nlohmann::json;

// A reason for the log is one short line.
std::string OneLine(std::string_view text, std::size_t most = 120) {
    std::string line;
    for (const char c : text.substr(0, most))
        line += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Seconds as Retry-After gives them; an HTTP date or anything else reads as none.
std::optional<double> Seconds(const std::string& text) {
    // The transport passes the header's value untrimmed, so " 30" followed by a CRLF must read as
    // 30, while "30 s" or a date gives none and leaves the wait to the backoff.
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str() + begin, &end);
    // A NaN let through would pass the cap in Answered and become the wait's end; no time compares
    // as past it, so the lane would never send again.
    if (end == text.c_str() + begin || !std::isfinite(value) || value < 0) return std::nullopt;
    for (; *end; ++end)
        if (*end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') return std::nullopt;
    return value;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Expects the host lowercased and without its port. The dotted form has to match as a whole:
// "127.0.0.1.example" fails at its fifth part and "127.1" has only two.
bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8 in dotted decimal, four parts of 0 to 255.
    if (!host.starts_with("127.")) return false;
    int parts = 0;
    for (std::size_t at = 0; at <= host.size();) {
        // The last part ends at the end of the text. With a trailing dot, `at` equals the size,
        // the part is empty and the host is turned down.
        const std::size_t dot = std::min(host.find('.', at), host.size());
        const std::string part = host.substr(at, dot - at);
        // The length and digit checks come before std::stoi, which would throw on a text without
        // digits or on a number too large.
        if (part.empty() || part.size() > 3 ||
            part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) > 255)
            return false;
        ++parts;
        at = dot + 1;
    }
    return parts == 4;
}

}  // namespace

std::string EncodeBatch(const OutboxBatch& batch) {
    // Starts as an array so that a batch without events encodes as [] and not as null.
    json events = json::array();
    for (const OutboxEvent& event : batch.events)
        events.push_back({{"id", event.id},
                          {"name", event.name},
                          {"payload", event.payload},
                          {"time", event.time}});
    const json body = {
        {"service", batch.service}, {"dropped", batch.dropped}, {"events", std::move(events)}};
    // Game texts are not checked for UTF-8; a bad byte must not stop the batch.
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Only 200 itself acknowledges: a 204 or a 302 ends as Refused, like a 404. The body's start is
// added to the reason for the other statuses, as in "HTTP 404: no such route".
DeliveryOutcome Classify(const DeliveryReply& reply) {
    using Kind = DeliveryOutcome::Kind;
    if (reply.status == 0)
        return {Kind::Transient, reply.failure.empty() ? "no answer" : OneLine(reply.failure), {}};
    std::string reason = "HTTP " + std::to_string(reply.status);
    if (const std::string said = OneLine(reply.body); !said.empty() && reply.status != 200)
        reason += ": " + said;
    if (reply.status == 200) return {Kind::Acknowledged, reason, {}};
    if (reply.status == 429) return {Kind::Throttled, reason, Seconds(reply.retryAfter)};
    if (reply.status >= 500 || reply.status == 408) return {Kind::Transient, reason, {}};
    return {Kind::Refused, reason, {}};
}

std::optional<std::string> EndpointProblem(std::string_view endpoint) {
    const std::string url = Lower(endpoint);
    const bool https = url.starts_with("https://");
    if (!https && !url.starts_with("http://")) return "is not an https:// URL";
    const std::size_t hostStart = https ? 8 : 7;
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    const std::string authority = url.substr(hostStart, authorityEnd - hostStart);
    // Must come before the host is cut out: in "localhost:x@other" the cut at the colon would read
    // localhost, while the request would go to other.
    if (authority.find('@') != std::string::npos)
        return "holds a user or password; the key goes in a header";
    // EventsUrl appends its path at the very end, which would land inside a query or fragment.
    if (url.find_first_of("?#") != std::string::npos) return "holds a query or fragment";
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        return "holds a space or a control character";
    // The host without its port: [v6] or up to the colon.
    std::string host = authority;
    // An IPv6 host has colons of its own, so "[::1]:8080" is cut after the bracket. Without a
    // closing bracket, npos + 1 wraps to 0 and the host comes out empty, which is reported below.
    if (host.starts_with("["))
        host = host.substr(0, host.find(']') + 1);
    else
        host = host.substr(0, host.find(':'));
    if (host.empty()) return "names no host";
    if (!https && !IsLoopback(host))
        return "is a plain http:// URL to a host that is not a loopback address (http:// is only "
               "for 127.0.0.1, "
               "::1 or localhost; use https://)";
    return std::nullopt;
}

std::string EventsUrl(std::string_view endpoint) {
    // Works on the endpoint as given, not lowercased, since a path may depend on case. Trailing
    // slashes go first, so "/a//" becomes "/a/v1/events".
    std::string url(endpoint);
    while (url.ends_with("/")) url.pop_back();
    return url + "/v1/events";
}

DeliveryPolicy::DeliveryPolicy(DeliveryTiming timing, std::function<double()> jitter)
    : _timing(timing), _jitter(std::move(jitter)) {}

// `failures` counts from 1. With the default timing the third failure has a full wait of 4 s, so j
// = 0.5 gives 3 s; the ninth has 256 s, and the tenth would have 512 s but is held at 300 s.
// Limiting the exponent to 60 keeps the power finite however long the failures go on.
double DeliveryPolicy::Backoff(const DeliveryTiming& timing, int failures, double j) {
    const double full = std::min(timing.retryCapSeconds,
                                 timing.retrySeconds * std::exp2(std::min(failures - 1, 60)));
    return full * (0.5 + 0.5 * j);
}

DeliveryPolicy::Action DeliveryPolicy::Answered(const DeliveryOutcome& outcome, double now) {
    using Kind = DeliveryOutcome::Kind;
    // Cleared for every kind of answer; otherwise MaySend would stay false and the lane would
    // stop.
    _inFlight = false;
    switch (outcome.kind) {
        case Kind::Acknowledged:
            _failures = 0;
            // A wait that ends now lets MaySend pass at once, so a backlog drains without pauses.
            _waitUntil = now;
            return Action::Remove;
        case Kind::Refused:
            // The collector answered: the way is open, only this batch is bad.
            _failures = 0;
            _waitUntil = now;
            return Action::SetAside;
        case Kind::Throttled:
            // Counted even when the collector names a wait, so a later failure without one
            // continues from the longer backoff.
            ++_failures;
            if (outcome.retryAfter) {
                const double wait = std::min(*outcome.retryAfter, _timing.retryAfterCapSeconds);
                // The jitter only adds, so the game does not return before the capped wait is
                // over: 30 s with a draw of 0.5 becomes 31.5 s. It is applied after the cap, so
                // with the default timing the wait can reach almost 3960 s.
                _waitUntil = now + wait * (1.0 + 0.1 * _jitter());
                return Action::GiveBack;
            }
            break;
        case Kind::Transient:
            ++_failures;
            break;
    }
    // Reached by a transient failure and by a throttle without a usable Retry-After; the failure
    // count is already raised, so the first failure passes 1.
    _waitUntil = now + Backoff(_timing, _failures, _jitter());
    return Action::GiveBack;
}

}  // namespace ember
