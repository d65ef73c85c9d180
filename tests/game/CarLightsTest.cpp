#include <gtest/gtest.h>

#include "engine/physics/PhysicsTestWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicle/CarController.h"
#include "game/CarLights.h"
#include "game/CarShape.h"
#include "game/PlayerCar.h"

using namespace Engine;

namespace {

// The colour the named lamp of `root` shows now.
Color Lamp(GameObject& root, const std::string& name) {
    for (const Ref<Transform>& child : root.GetTransform().Children())
        if (child && child->GetGameObject().Name() == name)
            return child->GetGameObject().GetComponent<MeshRenderer>()->GetMaterial().Color;
    ADD_FAILURE() << "no " << name;
    return {};
}

}  // namespace

// The player's car as the game builds it, driven through its controller:
// the tail lights follow the pedal that holds against the drive, the reverse
// lights the drive direction.
TEST(CarLightsTest, BrakeAndReverseLightsFollowTheCar) {
    EngineTests::PhysicsTestWorld w;
    EngineTests::MakeBox("Ground", {0, -0.5f, 0}, {400, 1, 400}, false, EngineTests::kNoBody);
    GameObject& root = GameObject::Create("Player");
    CarConfig config;
    config.BodyStyle = CarBodyStyle::Estate;
    PlayerCar::Build(root, config);
    auto& car = *root.GetComponent<CarController>();
    car.SetPlayerControlled(false);  // driven by the test, not the keyboard
    const auto& lights = *root.GetComponent<CarLights>();
    w.Steps(20);

    struct Phase {
        const char* What;
        float Throttle, Brake;
        int Steps;
        bool Braking, Reversing;
    } phases[] = {
        {"standing", 0, 0, 10, false, false},
        {"driving off", 1, 0, 60, false, false},
        {"braking", 0, 1, 3, true, false},
        {"held at a standstill, the brake changes to reverse", 0, 1, 150, false, true},
        {"reversing, the throttle brakes", 1, 0, 3, true, true},
        {"coasting backwards", 0, 0, 3, false, true},
    };
    for (const Phase& p : phases) {
        car.SetThrottleInput(p.Throttle);
        car.SetBrakeInput(p.Brake);
        w.Steps(p.Steps);
        EXPECT_EQ(car.IsBraking(), p.Braking) << p.What;
        EXPECT_EQ(car.IsReversing(), p.Reversing) << p.What;
        EXPECT_EQ(lights.Shown().Braking, p.Braking) << p.What;
        EXPECT_EQ(Lamp(root, "TailLight"), CarShape::TailLightColor(p.Braking)) << p.What;
        EXPECT_EQ(Lamp(root, "ReverseLight"), CarShape::ReverseLightColor(p.Reversing)) << p.What;
    }
}
