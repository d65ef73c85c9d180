#pragma once

#include <memory>

#include "config/GameContent.h"
#include "game/BootScene.h"

namespace Engine {
class Runtime;
}

// Registers the game's templates and scenes with the engine: one car
// template per configured car, the boot scene (build index 0) with the
// services host, the main menu (1) and the game scenes 2, 3 and 4, each
// holding the levels configured for it.
class GameScenes {
public:
    static constexpr int BootSceneIndex = 0;

    static void Register(Engine::Runtime& runtime, std::shared_ptr<const GameContent> content,
                         BootScene::Settings boot);
};
