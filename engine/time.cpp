/*
 * Checks each value assigned to the time scale, storing it or warning and keeping the old one.
 */
#include "engine/time.hpp"

#include <cmath>
#include <string>

#include "engine/log.hpp"
#include "engine/number_text.hpp"

namespace ember {

TimeScale& TimeScale::operator=(float value) {
    if (std::isfinite(value) && value >= 0.0f && value <= kMax) {
        _value = value;
        return *this;
    }
    // The cast makes the limit read 100, where std::to_string on the float gives 100.000000.
    log::Warning("time scale " + ShortestText(value) + " refused: it must be a finite number from 0 to " +
                 std::to_string(static_cast<int>(kMax)));
    return *this;
}

}  // namespace ember
