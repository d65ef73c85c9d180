/*
 * Each frame, turns the car's position, heading and motion into driving inputs by way of a
 * RouteFollower, then writes them to the shared VehicleControls. The follower is built for one car
 * and kept between frames. When there is no car, level or dynamics to drive with, and when the
 * component is disabled, default inputs are written instead.
 */
#include "game/Autopilot.h"

#include "engine/core/Transform.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleControls.h"
#include "game/LevelInfo.h"
#include "level/GameManager.h"

namespace {

using Engine::DrivingButton;
using Engine::VehicleControls;

void Press(const Engine::CarInputs& in) {
    auto& controls = VehicleControls::Instance();
    controls.SetButton(DrivingButton::Throttle, in.Throttle);
    controls.SetButton(DrivingButton::Brake, in.Brake);
    // Signed steering is split over two buttons: -0.4 gives left 0.4 and right 0. Both are written
    // every time, so a change of direction also clears the opposite side.
    controls.SetButton(DrivingButton::SteerLeft, in.Steer < 0 ? -in.Steer : 0.0f);
    controls.SetButton(DrivingButton::SteerRight, in.Steer > 0 ? in.Steer : 0.0f);
    controls.SetButton(DrivingButton::Handbrake, in.Handbrake);
}

}  // namespace

void Autopilot::Update() {
    Engine::GameObject* car = GameManager::MainPlayer.Get();
    auto level = LevelInfo::Active();
    if (!car || !level) {
        Press({});
        return;
    }
    // The follower takes its route, wheel base and steering limit when it is made, so a different
    // car needs a new one.
    if (_car.Get() != car) {
        _car = *car;
        const auto& def = car->GetComponent<Engine::CarController>()->Definition();
        _follower.emplace(level->Layout().Route, def.WheelBase, def.MaxSteerAngle);
    }
    auto* controller = car->GetComponent<Engine::CarController>();
    auto* dynamics = controller ? controller->Dynamics() : nullptr;
    if (!dynamics) {
        Press({});
        return;
    }
    RouteFollower::CarState state{car->GetTransform().Position(), car->GetTransform().Forward(),
                                  dynamics->ForwardSpeed(), dynamics->Direction()};
    Press(_follower->Drive(state));
}

// Without this, the last inputs written would be left in the shared controls after the autopilot
// stops updating.
void Autopilot::OnDisable() {
    Press({});
}
