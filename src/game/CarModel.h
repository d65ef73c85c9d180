#pragma once

#include <array>

#include "config/CarConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/MeshRenderer.h"

// The look of a car as objects (the shapes of CarShape): about 1.8 m wide
// and 4.2 m long, nose towards -Z, standing on its root's y = 0.
class CarModel {
public:
    // The lamps that change with what the car does.
    struct Lamps {
        std::array<Engine::Ref<Engine::MeshRenderer>, 2> Tail, Reverse;
    };

    // Body, dark parts (glass, bumpers) and lamps under `root`.
    static Lamps BuildBody(Engine::GameObject& root, Engine::Color paint, CarBodyStyle style);
    // A tyre and rim centred on `wheel`'s origin, axle along its X.
    static void AddWheelLook(Engine::GameObject& wheel);
    // A whole car that does not drive: its body, its trim (dark parts and
    // wheels in their rest places) and its lamps as three shapes
    // (CarShape::ParkedTrim, CarShape::ParkedLamps), and one box collider.
    static void BuildStatic(Engine::GameObject& root, Engine::Color paint, CarBodyStyle style);
};
