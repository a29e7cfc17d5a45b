/*
 * Gives the driver its callbacks for pictures, events and scripted ads. They hold the World by
 * reference, so it must outlive them, while state that lasts between calls sits behind shared
 * pointers, so copies of a callback go on from the same place.
 */
#include "app/driver_host.hpp"

#include <memory>

#include "tools/driver/local_ads_host.hpp"

namespace emberpath::app {

tools::DriverHost DriverHostFor(ember::World& world, const frontend::HostOptions& host,
                                frontend::FrontEndSource frontEnd) {
    tools::DriverHost driverHost;
    auto pictures = std::make_shared<std::unique_ptr<frontend::Pictures>>();
    driverHost.screenshot = [&world, host, frontEnd = std::move(frontEnd),
                             pictures](const std::string& file) -> std::optional<std::string> {
        try {
            // A failure here leaves the pointer empty, so the next request tries again.
            if (!*pictures) *pictures = frontEnd().offscreenPictures(host, world.log);
        } catch (const frontend::FrontendError& error) {
            return std::string(error.what());
        }
        return (*pictures)->Write(world, file);
    };
    auto seen = std::make_shared<std::size_t>(world.services.outbox ? world.services.outbox->Events().size() : 0);
    driverHost.takeEvents = [&world, seen] {
        std::vector<tools::AttributionEvent> taken;
        if (!world.services.outbox) return taken;
        const std::vector<ember::OutboxEvent> events = world.services.outbox->Events();
        // With five events stored at the start, seen is 5; after two more, indexes 5 and 6 are
        // handed over and seen becomes 7.
        for (std::size_t i = *seen; i < events.size(); ++i)
            taken.push_back({events[i].service, events[i].name, events[i].payload});
        *seen = events.size();
        return taken;
    };
    driverHost.scriptAds = tools::ScriptLocalAds(world);
    return driverHost;
}

}  // namespace emberpath::app
