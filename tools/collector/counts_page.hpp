#pragma once
#include <string>
#include <vector>

#include "tools/collector/event_store.hpp"

namespace emberpath::collector {

// The HTML page of what the collector holds: per service the events held and the drops reported,
// then the events per service, day and name. `services` are those with a key, listed even when
// they hold nothing yet.
std::string CountsPage(const std::vector<std::string>& services,
                       const std::vector<ServiceTotal>& totals,
                       const std::vector<DayCount>& counts);

// `text` safe inside HTML text and attribute values.
std::string EscapeHtml(const std::string& text);

}  // namespace emberpath::collector
