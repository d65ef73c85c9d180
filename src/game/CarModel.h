#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"

// The look of a car, built from boxes on four wheel cylinders: about 1.8 m
// wide and 4.2 m long, nose towards -Z, standing on its root's y = 0.
class CarModel {
public:
    // Body, cabin, windows and lights under `root`.
    static void BuildBody(Engine::GameObject& root, Engine::Color paint);
    // A tyre and rim centred on `wheel`'s origin, axle along its X.
    static void AddWheelLook(Engine::GameObject& wheel);
    // A whole car that does not drive: body, wheels in their rest places and
    // one box collider.
    static void BuildStatic(Engine::GameObject& root, Engine::Color paint);
};
