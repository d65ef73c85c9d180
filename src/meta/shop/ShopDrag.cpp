/*
 * Passes drag movement to the showroom camera and clears its target when the drag ends, both only
 * while touch controls are enabled and a camera is set.
 */
#include "meta/shop/ShopDrag.h"

#include "engine/vehicle/VehicleControls.h"

void ShopDrag::OnDrag(Engine::Vector2 screenDelta) {
    if (!Engine::VehicleControls::Instance().TouchControlsEnabled)
        return;
    isPressing = true;
    if (Engine::ShowroomCamera* orbit = camera.Get())
        orbit->OnDrag(screenDelta);
}

void ShopDrag::OnEndDrag() {
    if (!Engine::VehicleControls::Instance().TouchControlsEnabled)
        return;
    if (Engine::ShowroomCamera* orbit = camera.Get())
        orbit->ClearTarget();
    isPressing = false;
}
