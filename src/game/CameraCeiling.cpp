/*
 * Writes a ceiling height into the active follow camera on each update and lifts it to infinity on
 * disable.
 */
#include "game/CameraCeiling.h"

#include <limits>

#include "engine/core/Transform.h"
#include "engine/vehicle/FollowCamera.h"

void CameraCeiling::Update() {
    if (Engine::FollowCamera* camera = Engine::FollowCamera::Active())
        camera->CeilingHeight = GetTransform().Position().y + Height;
}

// Without this reset the camera would keep the last height written.
void CameraCeiling::OnDisable() {
    if (Engine::FollowCamera* camera = Engine::FollowCamera::Active())
        camera->CeilingHeight = std::numeric_limits<float>::infinity();
}
