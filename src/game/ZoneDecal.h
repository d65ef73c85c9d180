#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

// The paint on the parking zone's floor. It follows the colour the parking
// point gives the zone's look: red stripes while the car is not fully inside
// (and before it first touches the zone), one solid green field while it is,
// so the two states differ in pattern as well as in colour.
class ZoneDecal : public Engine::Component {
public:
    // Set up with the zone: the look whose colour tells the state, and the
    // two paint patterns.
    Engine::Ref<Engine::MeshRenderer> Look;
    Engine::Color InsideColor;
    Engine::Ref<Engine::GameObject> Stripes;
    Engine::Ref<Engine::GameObject> Solid;

    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }

private:
    void Follow();
};
