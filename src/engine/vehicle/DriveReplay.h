#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class CarController;

// Ties the player car's drives to the input system, one fixed step at a
// time. When a new player car appears it sets a mark (InputSystem::Mark);
// from then on, at every fixed step of that car, it gives the car the
// controls of the script's drive for that step and holds or releases it as
// the script says (its gas cut), if the script has a drive for that car, and
// records the controls the car drives with and the step at which its gas
// stops being cut, if the run records. A held car still brakes and steers,
// so the drive counts from the car's first step, not from its release.
//
// The physics runs on fixed steps, so a drive recorded at any frame rate, by
// a player or by the autopilot, replays identically, and whatever came
// before the car (screens, loading) does not change it.
class DriveReplay final : public Component {
public:
    void FixedUpdate() override;
    void Update() override;

    // Fixed steps of the current car (0 in its first step); meaningful once
    // Stepping() is true.
    std::uint64_t Step() const { return _step; }
    bool Stepping() const { return _stepping; }

private:
    // Sets the mark when the player car changed; returns the car.
    CarController* Follow();

    Ref<CarController> _car;
    bool _stepping = false;
    bool _releaseRecorded = false;
    std::uint64_t _step = 0;
};

}  // namespace Engine
