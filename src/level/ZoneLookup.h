#pragma once

#include "engine/core/Ref.h"

class ParkingPoint;

// Finds the parking zone of the level being played: the zone under the
// level root that is shown (a scene holds several levels, each with its own
// zone), else the zone created last when it is shown. The answer is kept
// until that zone is hidden or gone, so asking every frame is cheap.
class ZoneLookup {
public:
    ParkingPoint* Current();

private:
    Engine::Ref<ParkingPoint> _zone;
};
