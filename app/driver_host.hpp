#pragma once
#include "engine/world.hpp"
#include "frontend/front_end.hpp"
#include "tools/driver/driver.hpp"

namespace emberpath::app {

// What the driver asks of the program: screenshots drawn offscreen by the front-end (asked for,
// and its renderer made, at the first), the attribution events this session added to the outbox,
// and the local ad provider scripted by the ads request.
tools::DriverHost DriverHostFor(ember::World& world, const frontend::HostOptions& host,
                                frontend::FrontEndSource frontEnd);

}  // namespace emberpath::app
