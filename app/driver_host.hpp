#pragma once
#include "engine/world.hpp"
#include "frontend/sdl/sdl_host.hpp"
#include "tools/driver/driver.hpp"

namespace emberpath::app {

// What the driver asks of the program: screenshots drawn offscreen (the renderer made at the
// first), the attribution events this session added to the outbox, and the local ad provider
// scripted by the ads request.
tools::DriverHost DriverHostFor(ember::World& world, const frontend::HostOptions& host);

}  // namespace emberpath::app
