#pragma once

#include "engine/core/Component.h"
#include "game/CarModel.h"
#include "game/CarShape.h"

// Lights a driven car's tail lights while it brakes and its reverse lights
// while it reverses, as the car controller on the same object tells.
class CarLights final : public Engine::Component {
public:
    CarModel::Lamps Lamps;

    // What the lamps show now.
    CarLampState Shown() const { return _shown; }

    void Start() override { Show(Read()); }
    void LateUpdate() override;

private:
    CarLampState Read() const;
    void Show(CarLampState state);

    CarLampState _shown;
};
