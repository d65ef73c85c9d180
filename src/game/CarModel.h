#pragma once

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

// The look of a car, built from boxes on four wheel cylinders under a car's
// root object: about 1.8 m wide and 4.2 m long, nose towards -Z, standing on
// the root's y = 0. Returns the four wheel objects (front left, front right,
// rear left, rear right), whose poses the vehicle may move.
class CarModel {
public:
    static std::array<Engine::Ref<Engine::GameObject>, 4> Build(Engine::GameObject& root,
                                                                Engine::Color paint);
    // A static collider and the look of a parked car.
    static void BuildParked(Engine::GameObject& root, Engine::Color paint);
};
