/*
 * Watches a parking zone and completes the level once the player's wheels are inside it. Entering
 * the trigger starts tracking; from then on each Update colours the zone by the current fit and
 * checks for completion. Reset returns the zone to its neutral look for another attempt.
 */
#include "level/ParkingPoint.h"

#include "engine/core/Transform.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/WheelCollider.h"
#include "foundation/logging/PlatformLog.h"
#include "level/GameManager.h"
#include "level/UiManager.h"

void ParkingPoint::Awake() {
    instance = *this;
    const Engine::Vector3 position = GetTransform().Position();
    // The casts cut toward zero: 12.9 becomes 12 and -3.7 becomes -3.
    ParkingZ = static_cast<std::int32_t>(position.z);
    ParkingX = static_cast<std::int32_t>(position.x);
    ParkingTrack = false;
    RecordNeutralLook();
}

void ParkingPoint::RecordNeutralLook() {
    // The first recorded look is kept, because after tracking the renderer may carry the green or
    // red material.
    if (_neutralLook)
        return;
    if (const Engine::MeshRenderer* renderer = MeshRenderer.Get())
        _neutralLook = renderer->GetMaterial();
}

void ParkingPoint::Reset() {
    // A zone set up before its first wake (the level shown while the scene
    // is still waking) has its look as built.
    RecordNeutralLook();
    // Another zone of the scene may have taken the reference when it woke, so the zone being shown
    // claims it back.
    instance = *this;
    ParkingTrack = false;
    if (Engine::GameObject* arrow = Arrow.Get())
        arrow->SetActive(true);
    if (Engine::MeshRenderer* renderer = MeshRenderer.Get(); renderer && _neutralLook)
        renderer->SetMaterial(*_neutralLook);
}

void ParkingPoint::OnDestroy() {
    if (instance.Get() == this)
        instance = {};
}

void ParkingPoint::Start() {
    player = GameManager::MainPlayer;
}

void ParkingPoint::OnTriggerEnter(Engine::Collider& other) {
    if (!other.CompareTag("Player"))
        return;
    Tarn::Shared::PlatformLog::Info("Collision");
    ParkingTrack = true;
    if (Engine::GameObject* arrow = Arrow.Get())
        arrow->SetActive(false);
}

void ParkingPoint::Update() {
    if (!ParkingTrack)
        return;
    // Painted before CheckParking, which ends tracking on success, so the zone is left green when
    // the level completes.
    if (Engine::MeshRenderer* renderer = MeshRenderer.Get())
        renderer->SetMaterial(IsParkingPositionAcceptable() ? Green : Red);
    CheckParking();
}

void ParkingPoint::CheckParking() {
    if (!IsParkingPositionAcceptable())
        return;
    // Cleared before the screen is told, so the next Update does not complete the level again.
    ParkingTrack = false;
    if (UiManager* screen = UiManager::Instance.Get())
        screen->LevelComplete();
}

bool ParkingPoint::IsParkingPositionAcceptable() const {
    const Engine::Collider* zone = Collider.Get();
    const Engine::CarController* vehicle = Engine::CarController::ActivePlayer();
    // Without a player vehicle (none, or its controller switched off) there
    // is no car to park.
    if (!zone || !vehicle)
        return false;
    // The test uses wheel positions, not the car's body: three wheels inside and one outside is
    // refused, while a bumper may stick out.
    const Engine::Bounds bounds = zone->GetBounds();
    for (const Engine::WheelCollider* wheel : vehicle->Wheels())
        if (!bounds.Contains(wheel->Position()))
            return false;
    return true;
}
