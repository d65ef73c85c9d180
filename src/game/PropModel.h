#pragma once

#include "config/LevelLayout.h"
#include "engine/core/GameObject.h"

// The look and the physical body of a prop: cones, barrels and boxes are
// light bodies a car pushes over, fences heavier ones, coins spinning
// triggers the car drives through.
class PropModel {
public:
    static void Build(Engine::GameObject& root, PropKind kind);
};
