/*
 * Works on the car through its rigid body and transform alone, with GameManager's main player as
 * the active car. A new car goes through PrepareSpawn, whose returned drag is the value to hand to
 * Release later, while Stop puts a drag on the body without touching its velocity.
 */
#include "level/PlayerVehicle.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "level/GameManager.h"

// Provisional: reads the body until the vehicle controller is wired in.

Engine::GameObject* PlayerVehicle::Active() {
    return GameManager::MainPlayer.Get();
}

PlayerVehicle::Reading PlayerVehicle::Read(const Engine::GameObject& car) {
    Reading r;
    // The factor turns metres per second into km/h, so 10 becomes 36. A magnitude has no sign:
    // reversing reads as a positive speed too.
    if (auto* body = car.GetComponent<Engine::Rigidbody>())
        r.SpeedKmh = body->Velocity().Magnitude() * 3.6f;
    return r;
}

std::vector<Engine::Vector3> PlayerVehicle::WheelPositions(const Engine::GameObject& car) {
    return {car.GetTransform().Position()};
}

float PlayerVehicle::PrepareSpawn(Engine::GameObject& car) {
    auto* body = car.GetComponent<Engine::Rigidbody>();
    // A car without a body reports a drag of 0.
    if (!body)
        return 0;
    body->SetVelocity({});
    body->SetAngularVelocity({});
    return body->Drag();
}

void PlayerVehicle::Release(const Engine::Ref<Engine::GameObject>& car, float drag) {
    if (auto* o = car.Get())
        if (auto* body = o->GetComponent<Engine::Rigidbody>()) {
            body->SetDrag(drag);
            // A kinematic body ignores forces, so the car moves under physics only from here on.
            body->SetIsKinematic(false);
        }
}

void PlayerVehicle::Stop(const Engine::Ref<Engine::GameObject>& car, float drag) {
    if (auto* o = car.Get())
        if (auto* body = o->GetComponent<Engine::Rigidbody>())
            body->SetDrag(drag);
}

void PlayerVehicle::SetControllerEnabled(const Engine::Ref<Engine::GameObject>&, bool) {}

void PlayerVehicle::PlaceFollowCamera(const Engine::Ref<Engine::FollowCamera>&, Engine::Vector3,
                                      Engine::Vector3, const Engine::Ref<Engine::GameObject>&) {}
