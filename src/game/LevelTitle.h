#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"

// Names the level being played ("Level 5") in a label, whenever the label
// is on screen: the story screen's title before each level.
class LevelTitle : public Engine::Component {
public:
    Engine::UI::UiRef<Engine::UI::Text> Label;

    void LateUpdate() override;
};
