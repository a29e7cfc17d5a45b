#pragma once
#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace emberpath {

// At the end of the quest window's leave animation: its description is blank when it opens next.
class SendOnQuestWindowOut : public ember::Component {
    EMBER_COMPONENT(SendOnQuestWindowOut)
public:
    ember::Ref<ember::Text> description;

    void ResetDescription();

    void Describe(ember::Inspector& inspector) override;
};

}  // namespace emberpath
