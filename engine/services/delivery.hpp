#pragma once
// The analytics delivery's policy, apart from how a request travels: what a request holds, what
// an answer means, and when a service's next batch may go.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/outbox.hpp"

namespace ember {

// One batch on its way to a service's collector: POST `url` with the key in a header.
struct DeliveryRequest {
    std::string url;  // the endpoint's /v1/events
    std::string apiKey;
    OutboxBatch batch;
};

// The body of a request: {"service","dropped","events":[{"id","name","payload","time"}]}.
std::string EncodeBatch(const OutboxBatch& batch);

// What came back: an HTTP status, or none (0) with what went wrong on the way.
struct DeliveryReply {
    int status = 0;
    std::string failure;     // no status: the transport's reason (refused, timed out, ...)
    std::string retryAfter;  // the Retry-After header as sent, if any
    std::string body;        // the start of the answer's body
};

// How a request travels. Send may be called again before an earlier one is answered; `done` is
// called once per request, from any thread, until Shutdown returns, and never after.
class DeliveryTransport {
public:
    virtual ~DeliveryTransport() = default;
    virtual void Send(DeliveryRequest request, std::function<void(DeliveryReply)> done) = 0;
    // Gives up what is under way (no `done` for it) and stops.
    virtual void Shutdown() = 0;
};

// What an answer means for the batch.
struct DeliveryOutcome {
    enum class Kind {
        Acknowledged,  // 200: the collector has every event of the batch
        Transient,     // no answer, a timeout (also 408) or a 5xx: the same batch again, later
        Throttled,     // 429: the same batch again, not before its Retry-After
        Refused,       // any other answer: the batch is set aside
    };
    Kind kind = Kind::Transient;
    std::string reason;                // for the log: the status or the transport's reason
    std::optional<double> retryAfter;  // seconds, for Throttled when the collector said
};
DeliveryOutcome Classify(const DeliveryReply& reply);

// The endpoint's problem, when it is not one the game sends to: anything but https://HOST..., or
// http:// to a loopback address (127.0.0.0/8, ::1, localhost); a user, password, query, space or
// control character in it.
std::optional<std::string> EndpointProblem(std::string_view endpoint);
// The URL the batches of an endpoint go to.
std::string EventsUrl(std::string_view endpoint);

struct DeliveryTiming {
    double retrySeconds = 1.0;       // the wait after a first failure; doubles with each in a row
    double retryCapSeconds = 300.0;  // and never grows past this
    double retryAfterCapSeconds = 3600.0;  // a collector's Retry-After is honoured up to this
    std::size_t batchSize = 100;
};

// One service's lane: one batch in flight at a time, so that the events arrive in order. After
// the n-th failure in a row it waits a time drawn evenly between half and all of
// min(retrySeconds * 2^(n-1), retryCapSeconds) ("equal jitter", so that many games do not come
// back at once); a throttle waits its Retry-After (capped), up to a tenth more, or the same
// backoff when it gave none. Times are seconds of a steady clock, from the caller.
class DeliveryPolicy {
public:
    // `jitter` gives numbers in [0, 1).
    DeliveryPolicy(DeliveryTiming timing, std::function<double()> jitter);

    bool MaySend(double now) const { return !_inFlight && now >= _waitUntil; }
    void Sent() { _inFlight = true; }

    enum class Action { Remove, GiveBack, SetAside };
    // The batch in flight was answered: what to do with its rows.
    Action Answered(const DeliveryOutcome& outcome, double now);

    bool inFlight() const { return _inFlight; }
    bool waiting(double now) const { return !_inFlight && now < _waitUntil; }
    double waitUntil() const { return _waitUntil; }
    int failuresInARow() const { return _failures; }

    // The wait after the n-th failure in a row with a jitter draw of j, before any Retry-After.
    static double Backoff(const DeliveryTiming& timing, int failures, double j);

private:
    DeliveryTiming _timing;
    std::function<double()> _jitter;
    bool _inFlight = false;
    double _waitUntil = 0.0;
    int _failures = 0;
};

}  // namespace ember
