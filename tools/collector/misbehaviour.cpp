/*
 * Turns the configured rates into running upper bounds and picks each answer by where one seeded
 * random draw falls among them.
 */
#include "tools/collector/misbehaviour.hpp"

namespace emberpath::collector {

// Rates of 0.1, 0.2 and 0.3 give the bounds 0.1, 0.3 and 0.6, so a draw of 0.25 fails.
AnswerChooser::AnswerChooser(const Misbehaviour& misbehaviour)
    : throttle_(misbehaviour.throttleRate),
      fail_(throttle_ + misbehaviour.failRate),
      drop_(fail_ + misbehaviour.dropRate),
      engine_(misbehaviour.seed) {}

Answer AnswerChooser::Next() {
    std::uint64_t bits;
    {
        const std::lock_guard lock(mutex_);
        bits = engine_();
    }
    // The top 53 bits as a fraction: the standard distributions differ between libraries.
    const double draw = static_cast<double>(bits >> 11) * 0x1.0p-53;
    if (draw < throttle_) return Answer::Throttle;
    if (draw < fail_) return Answer::Fail;
    if (draw < drop_) return Answer::Drop;
    return Answer::Normal;
}

}  // namespace emberpath::collector
