#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/vehicle/ShowroomCamera.h"

// Turns the showroom camera while the player drags across the car on show
// (mouse or touch), when the touch controls are in use.
class ShopDrag : public Engine::Component {
public:
    bool isPressing = false;
    Engine::Ref<Engine::ShowroomCamera> camera;

    // A drag event: window pixels moved since the last one.
    void OnDrag(Engine::Vector2 screenDelta);
    void OnEndDrag();
};
