#pragma once
#include <string_view>

#include "engine/prefs.hpp"

namespace emberpath {

// The three keys a quest category keeps its lifetime count under, in write order; the third is
// the one read as the count.
struct QuestCounterKeys {
    std::string_view first, second, third;
};

namespace quest_counter {

// A category whose keys are not all there starts over: a lone survivor could not be trusted.
inline void CreateWhenMissing(ember::Prefs& prefs, const QuestCounterKeys& keys) {
    if (prefs.HasKey(keys.first) && prefs.HasKey(keys.second) && prefs.HasKey(keys.third)) return;
    for (std::string_view key : {keys.first, keys.second, keys.third}) prefs.SetInt(key, 0);
}

// One more from the key that is read, written to all three.
inline void AdvanceTogether(ember::Prefs& prefs, const QuestCounterKeys& keys) {
    const int next = prefs.GetInt(keys.third, 0) + 1;
    for (std::string_view key : {keys.first, keys.second, keys.third}) prefs.SetInt(key, next);
}

// The count of the category in the current World's store; 0 when there is none.
int Read(std::string_view key);

}  // namespace quest_counter
}  // namespace emberpath
