/*
 * Polls the car controller in LateUpdate and recolours the lamp renderers only when braking or
 * reversing differs from the state last shown.
 */
#include "game/CarLights.h"

#include "engine/core/GameObject.h"
#include "engine/vehicle/CarController.h"

CarLampState CarLights::Read() const {
    const auto* car = GetGameObject().GetComponent<Engine::CarController>();
    // A missing or inactive controller gives the default lamp state.
    if (car == nullptr || !car->IsActiveAndEnabled())
        return {};
    return {car->IsBraking(), car->IsReversing()};
}

void CarLights::LateUpdate() {
    CarLampState now = Read();
    if (now.Braking != _shown.Braking || now.Reversing != _shown.Reversing)
        Show(now);
}

// Start calls this unconditionally, so lamp colours and _shown agree before LateUpdate first
// compares.
void CarLights::Show(CarLampState state) {
    _shown = state;
    for (auto& lamp : Lamps.Tail)
        if (Engine::MeshRenderer* r = lamp.Get())
            r->SetColor(CarShape::TailLightColor(state.Braking));
    for (auto& lamp : Lamps.Reverse)
        if (Engine::MeshRenderer* r = lamp.Get())
            r->SetColor(CarShape::ReverseLightColor(state.Reversing));
}
