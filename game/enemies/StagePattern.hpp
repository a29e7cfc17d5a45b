#pragma once
#include <memory>
#include <vector>

#include "engine/component.hpp"
#include "engine/scene.hpp"

namespace emberpath {

// The enemy pool of one stage: entries 0 to 3 are the common mobs the stage draws from, the last
// entry is its boss. Entries between index 4 and the last are never drawn.
class StagePattern : public ember::Component {
    EMBER_COMPONENT(StagePattern)
public:
    std::vector<std::shared_ptr<const ember::Template>> enemiesPool;

    void Describe(ember::Inspector& inspector) override;
};

}  // namespace emberpath
