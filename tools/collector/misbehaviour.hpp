#pragma once
#include <cstdint>
#include <mutex>
#include <random>

namespace emberpath::collector {

// How the collector misbehaves on purpose, for tests of a sender.
struct Misbehaviour {
    double throttleRate = 0.0;    // share of batches answered 429
    double failRate = 0.0;        // share of batches answered 500
    double dropRate = 0.0;        // share of batches whose connection is closed unanswered
    bool dropAfterStore = false;  // a dropped batch is stored first (else it is not)
    int retryAfterSeconds = 1;    // the 429's Retry-After
    int slowMs = 0;               // every batch's answer waits this long
    std::uint64_t seed = 0;
};

enum class Answer { Normal, Throttle, Fail, Drop };

// The answer for each batch in turn: one draw from [0, 1) a batch, whatever the rates, falling
// into throttle, then fail, then drop by their shares (which add up to at most 1). The same seed
// gives the same answers to the same sequence of batches, on any compiler.
class AnswerChooser {
public:
    explicit AnswerChooser(const Misbehaviour& misbehaviour);
    Answer Next();  // from any thread

private:
    double throttle_, fail_, drop_;
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

}  // namespace emberpath::collector
