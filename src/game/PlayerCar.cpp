#include "game/PlayerCar.h"

#include "engine/core/Transform.h"
#include "engine/vehicle/CarAudio.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/FollowCamera.h"
#include "engine/vehicle/WheelCollider.h"
#include "game/CarLights.h"
#include "game/CarModel.h"
#include "game/CarShape.h"
#include "level/MainCar.h"
#include "meta/audio/AudioManager.h"

Engine::CarDefinition PlayerCar::DefinitionFor(const CarConfig& car) {
    Engine::CarDefinition def;
    // A parking game wants calm cars: top speeds from 50 to 110 km/h,
    // accelerations from about 2.5 to 5.5 m/s^2, brakes from 6 to 12 m/s^2.
    def.Mass = 1000.0f + 8.0f * static_cast<float>(car.Weight);
    def.MaxSpeedKmh = 50.0f + 0.6f * static_cast<float>(car.MaxSpeed);
    def.EngineForce = def.Mass * (2.5f + 0.03f * static_cast<float>(car.Acceleration));
    def.BrakeForce = def.Mass * (6.0f + 0.06f * static_cast<float>(car.BrakePower));
    // Wheels where the body's look has them.
    def.WheelRadius = CarShape::WheelRadius;
    def.WheelBase = CarShape::AxleOffset * 2;
    def.TrackWidth = CarShape::TrackHalfWidth * 2;
    return def;
}

void PlayerCar::Build(Engine::GameObject& root, const CarConfig& car) {
    root.SetTag("Player");
    CarModel::Lamps lamps = CarModel::BuildBody(root, car.BodyColor, car.BodyStyle);
    auto& controller = Engine::CarController::Assemble(root, DefinitionFor(car), true);
    for (auto* wheel : root.GetComponentsInChildren<Engine::WheelCollider>(true)) {
        CarModel::AddWheelLook(wheel->GetGameObject());
    }
    (void)controller;
    // The engine and the tyres through the car's mixer (silent while the
    // story, the pause menu or the brake lesson is up), crashes through the
    // effects.
    Engine::CarAudio::Attach(root, AudioManager::CarMixer()->Master(),
                             AudioManager::SfxMixer()->Master());
    root.AddComponent<MainCar>();
    root.AddComponent<CarLights>().Lamps = lamps;
}

Engine::Ref<Engine::FollowCamera> PlayerCar::AddFollowCamera(Engine::GameObject& camera) {
    auto& follow = camera.AddComponent<Engine::FollowCamera>();
    // The camera looks down at the car from behind and above; this view
    // shows the whole car and the lot ahead without bending the picture.
    follow.DefaultFieldOfView = FieldOfView;
    follow.TargetFieldOfView = FieldOfView;
    follow.SetFieldOfView(FieldOfView);
    return follow;
}
