#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class CarController;

// Ties the player car's drives to the input system, one fixed step at a
// time. When a player car is released (its gas is no longer cut) it sets a
// mark (InputSystem::Mark); from then on, at every fixed step, it gives the
// car the controls of the script's drive for that step, if the script has
// one, and records the controls the car drives with, if the run records.
// The physics runs on fixed steps, so a drive recorded at any frame rate,
// by a player or by the autopilot, replays identically; and since it counts
// from the release, whatever came before (screens, loading) does not matter.
class DriveReplay final : public Component {
public:
    void FixedUpdate() override;

    // Fixed steps since the latest release (0 in the first step after it).
    std::uint64_t Step() const { return _step; }
    bool Released() const { return _released; }

private:
    Ref<CarController> _car;
    bool _released = false;
    std::uint64_t _step = 0;
};

}  // namespace Engine
