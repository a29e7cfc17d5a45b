#pragma once
#include <map>
#include <string>
#include <string_view>

namespace ember {

// An install-attribution service that receives named events.
class AttributionService {
public:
    virtual ~AttributionService() = default;
    // A service that is reached with an API key gets it here once, before its first event. The
    // key is the player's secret: a provider never logs, shows or stores it.
    virtual void Connect(std::string_view apiKey) { (void)apiKey; }
    virtual void SendEvent(std::string_view name, const std::map<std::string, std::string>& payload) = 0;
};

}  // namespace ember
