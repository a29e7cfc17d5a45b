#pragma once
#include <map>
#include <string>
#include <string_view>

namespace ember {

// An install-attribution service that receives named events.
class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void SendEvent(std::string_view name, const std::map<std::string, std::string>& payload) = 0;
};

}  // namespace ember
