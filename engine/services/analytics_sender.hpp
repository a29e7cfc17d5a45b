#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/delivery.hpp"
#include "engine/services/outbox.hpp"

namespace ember {

class World;
struct Settings;

// Delivers the outbox to each service's collector, at least once and in order per service: a
// batch's rows leave the outbox only once the collector acknowledged it (in the store's next
// commit), a batch refused for good is set aside, and anything else gives the rows back to be
// sent again after a backoff (DeliveryPolicy).
//
// The frame only hands rows over and takes answers back: the transport carries each request off
// the main loop and its answer reaches the sender through World::Post, as the ad provider's
// notifications do. Play never sees the sender: it reads no seeded random and sets no pref, so a
// game plays the same with delivery on, off or failing.
class AnalyticsSender {
public:
    struct Route {
        std::string service;
        std::string endpoint;
        std::string apiKey;
    };
    // Steady seconds and jitter in [0, 1): the machine's own by default (tests give theirs).
    struct Sources {
        std::function<double()> now;
        std::function<double()> jitter;
    };

    // The World outlives the sender or shuts it down first, as ~World does.
    AnalyticsSender(World& world, std::shared_ptr<AttributionOutbox> outbox,
                    std::vector<Route> routes, std::unique_ptr<DeliveryTransport> transport,
                    DeliveryTiming timing, Sources sources = {});
    ~AnalyticsSender();
    AnalyticsSender(const AnalyticsSender&) = delete;
    AnalyticsSender& operator=(const AnalyticsSender&) = delete;

    // The routes the settings give: a service with an endpoint that the game may send to and a
    // key. Each one left out for a fault gets one warning; none at all: delivery is off.
    static std::vector<Route> RoutesFrom(const Settings& settings);
    static DeliveryTiming TimingFrom(const Settings& settings);

    // Stops the transport (what is in flight is sent again at the next launch); nothing is posted
    // to the World afterwards.
    void Shutdown();

    // For tests and benchmarks: whether a service has a batch in flight, or waits to retry.
    bool InFlight(const std::string& service) const;
    bool Waiting(const std::string& service) const;

    struct Core;

private:
    std::shared_ptr<Core> _core;
};

}  // namespace ember
