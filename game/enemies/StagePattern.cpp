/*
 * Lists a pool's template names for the inspector, with null for an empty entry so that positions
 * match.
 */
#include "game/enemies/StagePattern.hpp"

namespace emberpath {

void StagePattern::Describe(ember::Inspector& d) {
    Component::Describe(d);
    nlohmann::json pool = nlohmann::json::array();
    for (const auto& entry : enemiesPool)
        pool.push_back(entry ? nlohmann::json(entry->name) : nlohmann::json(nullptr));
    d.Field("enemiesPool", pool);
}

}  // namespace emberpath
