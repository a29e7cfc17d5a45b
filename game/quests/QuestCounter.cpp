/*
 * Reads a quest count through the current World, so callers need no component.
 */
#include "game/quests/QuestCounter.hpp"

#include "engine/world.hpp"

namespace emberpath::quest_counter {

int Read(std::string_view key) {
    ember::World* world = ember::World::Current();
    return world ? world->prefs().GetInt(key, 0) : 0;
}

}  // namespace emberpath::quest_counter
