#pragma once

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

// Puts the parking check on a built zone object: its trigger box, the
// renderer whose look turns red or green, and the arrow that hides once the
// car arrives.
class ZoneWiring {
public:
    static void AttachParkingPoint(Engine::GameObject& zone, Engine::BoxCollider& collider,
                                   Engine::MeshRenderer& look, Engine::GameObject& arrow);
};
