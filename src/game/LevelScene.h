#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace Engine {
class FollowCamera;
}

// The in-level screen of a game scene: builds the screens, the screen
// controller (UiManager) with every screen element it drives, the
// accelerator (InputManager), the driving controls and the HUD pieces, and
// binds every button to its operation.
class LevelScene {
public:
    // `stories` are the story texts by level; `camera` is the chase camera
    // that the camera button switches.
    static void BuildScreen(std::vector<std::string> stories,
                            Engine::Ref<Engine::FollowCamera> camera);
};
