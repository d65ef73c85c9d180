#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/ShowroomCamera.h"

// Turns its object slowly about the vertical axis (the showroom stand with
// the car on show), by game time.
class Turntable : public Engine::Component {
public:
    float DegreesPerSecond = 14.0f;
    void Update() override;
};

// The menu's 3D backdrop: a small lot with a round stand at the origin that
// turns, and the main camera orbiting it (dragging across the car turns the
// camera). The car models go under Holder.
struct Showroom {
    Engine::Ref<Engine::GameObject> Holder;
    Engine::Ref<Engine::ShowroomCamera> Camera;

    // Builds the showroom in the scene being built.
    static Showroom Build();
};
