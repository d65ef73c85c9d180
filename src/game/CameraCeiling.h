#pragma once

#include "engine/core/Component.h"

// Keeps the player's follow camera under a covered lot's ceiling while the
// level it sits on is shown (the ceiling is scenery without a collider).
class CameraCeiling final : public Engine::Component {
public:
    // Height of the ceiling over this object.
    float Height = 0.0f;

    void Update() override;
    void OnDisable() override;
};
