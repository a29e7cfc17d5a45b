/*
 * Moves analytics events from the outbox to their collectors, with one lane per route so that each
 * service sends and retries on its own. New rows schedule a Pump on the World; Pump takes a batch
 * for each lane that may send and gives it to the transport, whose reply is posted back to the
 * World and settled in Answered. There the lane's policy decides whether the batch is removed, set
 * aside or given back to the outbox, and Pump runs again for what is left. Callbacks share
 * ownership of the core, so it can outlive the sender; once stopped, it ignores them.
 */
#include "engine/services/analytics_sender.hpp"

#include <chrono>
#include <optional>
#include <random>
#include <utility>

#include "engine/log.hpp"
#include "engine/number_text.hpp"
#include "engine/settings.hpp"
#include "engine/world.hpp"

namespace ember {

namespace {

// Steady, so a change of the system's date neither shortens nor stretches a retry wait. Only
// differences between two readings mean anything.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Not the World's Random: the game's seeded draws must not move with the network.
std::function<double()> MachineJitter() {
    // Held by pointer because copying a std::function copies what it captured: with the engine
    // captured by value, each copy would repeat the same draws.
    auto engine = std::make_shared<std::mt19937_64>([] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }());
    // The shift leaves 53 bits, as many as a double holds exactly, so the result lies in [0, 1):
    // the largest, 2^53 - 1, gives just under 1.
    return [engine] { return static_cast<double>((*engine)() >> 11) * 0x1.0p-53; };
}

}  // namespace

// Main thread only, but for the transport's `done`, which only posts to the World: the World
// stays while the transport runs, since Shutdown stops the transport before the sender lets go of
// the World.
struct AnalyticsSender::Core : std::enable_shared_from_this<Core> {
    struct Lane {
        Route route;
        std::string url;
        DeliveryPolicy policy;
        // The lane's own copy of the batch being sent, kept so that the reply can be settled with
        // the outbox.
        std::optional<OutboxBatch> inFlight;
        int failedTries = 0;  // in a row, for the log
    };

    World* world;
    std::shared_ptr<AttributionOutbox> outbox;
    std::vector<Lane> lanes;
    std::unique_ptr<DeliveryTransport> transport;
    DeliveryTiming timing;
    Sources sources;
    // Folds repeated requests together: three calls for new rows before the next Pump post it
    // once.
    bool pumpPosted = false;
    bool stopped = false;

    void SchedulePump() {
        if (pumpPosted || stopped) return;
        pumpPosted = true;
        world->Post([self = shared_from_this()] { self->Pump(); });
    }

    // Hands each idle lane its next batch; comes back next frame while a lane waits to retry.
    void Pump() {
        // Cleared first, so that the SchedulePump at the end can post again.
        pumpPosted = false;
        if (stopped) return;
        const double now = sources.now();
        bool waiting = false;
        for (std::size_t index = 0; index < lanes.size(); ++index) {
            Lane& lane = lanes[index];
            // Asked before MaySend, whose refusal skips the rest of the loop; otherwise a waiting
            // lane would not bring Pump back.
            if (lane.policy.waiting(now)) waiting = true;
            if (!lane.policy.MaySend(now)) continue;
            OutboxBatch batch = outbox->Take(lane.route.service, timing.batchSize);
            // An empty outbox leaves the lane idle without marking anything sent; the new-rows
            // callback wakes it later.
            if (batch.events.empty()) continue;
            // Copied here because the batch itself is moved into the request below.
            lane.inFlight = batch;
            lane.policy.Sent();
            // The reply finds its lane by index, which stays right because lanes are added only in
            // the constructor.
            transport->Send({lane.url, lane.route.apiKey, std::move(batch)},
                            [self = shared_from_this(), index](DeliveryReply reply) {
                                self->world->Post([self, index, reply = std::move(reply)] {
                                    self->Answered(index, reply);
                                });
                            });
        }
        if (waiting) SchedulePump();
    }

    void Answered(std::size_t index, const DeliveryReply& reply) {
        // After Shutdown a late reply changes nothing in the outbox: its batch is neither
        // acknowledged nor given back.
        if (stopped) return;
        Lane& lane = lanes[index];
        if (!lane.inFlight) return;
        const OutboxBatch batch = std::move(*lane.inFlight);
        // Moving from an optional does not empty it, so it is reset by hand. This comes before the
        // closing Pump, which may put the next batch in the same lane.
        lane.inFlight.reset();
        DeliveryOutcome outcome = Classify(reply);
        // Scrubbed before its first use, since the reason goes into the log and, for a refused
        // batch, into the outbox too.
        outcome.reason = Scrub(outcome.reason);
        const std::string& service = lane.route.service;
        const std::string events = std::to_string(batch.events.size()) + " events";
        switch (lane.policy.Answered(outcome, sources.now())) {
            case DeliveryPolicy::Action::Remove:
                outbox->Acknowledge(batch);
                if (lane.failedTries > 0)
                    log::Info("analytics: " + service + " events are delivered again, after " +
                              std::to_string(lane.failedTries) + " failed tries");
                lane.failedTries = 0;
                break;
            case DeliveryPolicy::Action::SetAside:
                outbox->SetAside(batch, outcome.reason);
                log::Warning("analytics: the " + service + " collector refused a batch of " +
                             events + " (" + outcome.reason +
                             "); they are set aside in the store's table outbox_aside");
                lane.failedTries = 0;
                break;
            case DeliveryPolicy::Action::GiveBack:
                outbox->GiveBack(batch);
                // Only the first failure in a row warns. Three failures and then a success log one
                // warning, then a line saying 3 failed tries.
                if (lane.failedTries++ == 0)
                    log::Warning("analytics: cannot deliver " + service + " events (" +
                                 outcome.reason +
                                 "); they stay in the outbox and are tried again, at most " +
                                 ShortestText(timing.retryCapSeconds) + " s apart");
                break;
        }
        // The next batch goes at once, unless the lane now waits.
        Pump();
    }

    // An answer's text may quote what it was sent: it never shows a key.
    std::string Scrub(std::string text) const {
        // Looks for the keys of all lanes, not just the one that was answered.
        for (const Lane& lane : lanes) {
            const std::string& key = lane.route.apiKey;
            if (key.empty()) continue;
            for (std::size_t at; (at = text.find(key)) != std::string::npos;)
                text.replace(at, key.size(), "<key>");
        }
        return text;
    }

    const Lane* Find(const std::string& service) const {
        for (const Lane& lane : lanes)
            if (lane.route.service == service) return &lane;
        return nullptr;
    }
};

AnalyticsSender::AnalyticsSender(World& world, std::shared_ptr<AttributionOutbox> outbox,
                                 std::vector<Route> routes,
                                 std::unique_ptr<DeliveryTransport> transport,
                                 DeliveryTiming timing, Sources sources)
    : _core(std::make_shared<Core>()) {
    Core& core = *_core;
    core.world = &world;
    core.outbox = std::move(outbox);
    core.transport = std::move(transport);
    core.timing = timing;
    core.sources = std::move(sources);
    // The defaults must be in place before the lanes are built, as each policy is given the
    // jitter.
    if (!core.sources.now) core.sources.now = SteadySeconds;
    if (!core.sources.jitter) core.sources.jitter = MachineJitter();
    for (Route& route : routes) {
        // Worked out before the route is moved into the lane, which would leave the endpoint
        // unspecified.
        const std::string url = EventsUrl(route.endpoint);
        core.lanes.push_back(
            {std::move(route), url, DeliveryPolicy(timing, core.sources.jitter), std::nullopt, 0});
    }
    // The outbox's callback holds no share of the core: the outbox may outlive the sender.
    std::weak_ptr<Core> weak = _core;
    core.outbox->OnNewRows([weak] {
        if (auto self = weak.lock()) self->SchedulePump();
    });
    // What earlier launches left.
    core.SchedulePump();
}

AnalyticsSender::~AnalyticsSender() { Shutdown(); }

void AnalyticsSender::Shutdown() {
    Core& core = *_core;
    if (core.stopped) return;
    // Set before the transport stops, so that a reply posted during its shutdown is ignored when
    // it runs. A second call, such as the destructor's after an explicit Shutdown, returns above.
    core.stopped = true;
    core.transport->Shutdown();
    core.outbox->OnNewRows(nullptr);
}

bool AnalyticsSender::InFlight(const std::string& service) const {
    // A service without a lane, for instance one whose settings were rejected, reads as not in
    // flight.
    const Core::Lane* lane = _core->Find(service);
    return lane && lane->policy.inFlight();
}

bool AnalyticsSender::Waiting(const std::string& service) const {
    const Core::Lane* lane = _core->Find(service);
    return lane && lane->policy.waiting(_core->sources.now());
}

std::vector<AnalyticsSender::Route> AnalyticsSender::RoutesFrom(const Settings& settings) {
    struct Configured {
        const char* service;
        const char* endpointKey;
        const char* apiKeyKey;
        // References into the settings, good only during this call; the routes get copies.
        const std::string& endpoint;
        const std::string& apiKey;
    };
    const Configured configured[] = {
        {"kavrin", "kavrinEndpoint", "kavrinApiKey", settings.kavrinEndpoint,
         settings.kavrinApiKey},
        {"zentrovia", "zentroviaEndpoint", "zentroviaApiKey", settings.zentroviaEndpoint,
         settings.zentroviaApiKey},
    };
    std::vector<Route> routes;
    for (const Configured& c : configured) {
        // An empty endpoint means the service is not configured and is skipped silently, while a
        // faulty endpoint or a missing key is skipped with a warning.
        if (c.endpoint.empty()) continue;
        // Neither text is shown: a setting may hold a key put in the wrong place.
        const std::string stays = "; " + std::string(c.service) + " events stay in the outbox";
        if (const auto problem = EndpointProblem(c.endpoint)) {
            log::Warning(std::string("analytics: ") + c.endpointKey + " " + *problem + stays);
            continue;
        }
        if (c.apiKey.empty()) {
            log::Warning(std::string("analytics: ") + c.endpointKey + " is set but " + c.apiKeyKey +
                         " is not" + stays);
            continue;
        }
        log::Info(std::string("analytics: ") + c.service + " events are delivered to " +
                  c.endpointKey);
        routes.push_back({c.service, c.endpoint, c.apiKey});
    }
    return routes;
}

DeliveryTiming AnalyticsSender::TimingFrom(const Settings& settings) {
    DeliveryTiming timing;
    timing.retrySeconds = settings.analyticsRetrySeconds;
    // The cap is never below the first wait: a retry of 60 s with a cap of 30 s gives a cap of 60
    // s. Fields not set here, such as batchSize, keep their defaults.
    timing.retryCapSeconds =
        std::max(settings.analyticsRetryCapSeconds, settings.analyticsRetrySeconds);
    return timing;
}

}  // namespace ember
