#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/world.hpp"
#include "tools/driver/driver.hpp"

namespace emberpath::tools {

// The "ads" request served by the World's local ad provider; empty when the World has none, so
// that the driver refuses the request as a build without one.
std::function<std::optional<std::string>(const AdScript&)> ScriptLocalAds(ember::World& world);

}  // namespace emberpath::tools
