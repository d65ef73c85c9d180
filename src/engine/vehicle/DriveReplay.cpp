#include "engine/vehicle/DriveReplay.h"

#include "engine/input/InputSystem.h"
#include "engine/vehicle/CarController.h"

namespace Engine {

void DriveReplay::FixedUpdate() {
    InputSystem* input = InputSystem::TryCurrent();
    CarController* car = CarController::ActivePlayer();
    if (!input || !car)
        return;
    if (_car.Get() != car) {
        _car = Ref<CarController>(car);
        _released = false;
    }
    if (!_released) {
        // Held at its start until the gas is no longer cut.
        if (car->GasCut())
            return;
        _released = true;
        _step = 0;
        input->Mark();
    } else {
        ++_step;
    }
    if (auto drive = input->ScriptedDrive(_step))
        car->SetInputs({drive->Throttle, drive->Brake, drive->Steer, drive->Handbrake});
    const CarInputs& now = car->Inputs();
    input->RecordDrive(_step, {now.Throttle, now.Brake, now.Steer, now.Handbrake});
}

}  // namespace Engine
