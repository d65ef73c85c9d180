#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace Engine {
class Collider;
}

// A zone that opens the brake tutorial of the fourth level (level index 3)
// the first time the player's car drives into it. It fires once per life of
// its object: a level restart does not arm it again.
class TutorialTrigger : public Engine::Component {
public:
    // The level index whose zone opens the tutorial.
    static constexpr std::int32_t BrakeTutorialLevel = 3;

    bool Triggered = false;

    void OnTriggerEnter(Engine::Collider& other) override;
    // Opens the brake tutorial when the level being played is BrakeTutorialLevel.
    void TriggerAction();
};
