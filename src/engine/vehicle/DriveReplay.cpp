#include "engine/vehicle/DriveReplay.h"

#include "engine/input/InputSystem.h"
#include "engine/vehicle/CarController.h"

namespace Engine {

CarController* DriveReplay::Follow() {
    InputSystem* input = InputSystem::TryCurrent();
    CarController* car = CarController::ActivePlayer();
    if (!input || !car)
        return nullptr;
    if (_car.Get() != car) {
        // A new car: what the script and the recording say next counts from
        // here (time for events, this car's steps for its drive).
        _car = Ref<CarController>(car);
        _stepping = false;
        _releaseRecorded = false;
        input->Mark();
    }
    return car;
}

void DriveReplay::Update() {
    // A car made while game time stands still gets its mark now, so the
    // presses on the screens shown over it count from it.
    Follow();
}

void DriveReplay::FixedUpdate() {
    CarController* car = Follow();
    if (!car)
        return;
    InputSystem& input = *InputSystem::TryCurrent();
    _step = _stepping ? _step + 1 : 0;
    _stepping = true;
    if (auto drive = input.ScriptedDrive(_step))
        car->SetInputs({drive->Throttle, drive->Brake, drive->Steer, drive->Handbrake});
    // The recorded release, not the frame on which this run's release happens
    // to fall.
    if (auto release = input.ScriptedRelease())
        car->SetGasCut(_step < *release);
    const CarInputs& now = car->Inputs();
    input.RecordDrive(_step, {now.Throttle, now.Brake, now.Steer, now.Handbrake});
    if (!_releaseRecorded && !car->GasCut()) {
        _releaseRecorded = true;
        input.RecordRelease(_step);
    }
}

}  // namespace Engine
