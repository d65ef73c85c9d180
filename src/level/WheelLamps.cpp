/*
 * Recomputes the four wheel flags from scratch in each late update, then colours the lamps from
 * them. Because the flags are cleared first, a missing zone, box or car leaves all the lamps dim.
 */
#include "level/WheelLamps.h"

#include "engine/physics/Collider.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/WheelCollider.h"
#include "level/ParkingPoint.h"

void WheelLamps::LateUpdate() {
    _lit.fill(false);
    ParkingPoint* zone = _zones.Current();
    const Engine::Collider* box = zone ? zone->Collider.Get() : nullptr;
    const Engine::CarController* car = Engine::CarController::ActivePlayer();
    if (zone && zone->ParkingTrack && box && car) {
        const Engine::Bounds bounds = box->GetBounds();
        const auto wheels = car->Wheels();
        // Bounded by both sizes, so a car with fewer wheels leaves the remaining lamps dim.
        for (std::size_t i = 0; i < wheels.size() && i < _lit.size(); ++i)
            _lit[i] = bounds.Contains(wheels[i]->Position());
    }
    for (std::size_t i = 0; i < Lamps.size(); ++i)
        if (Engine::UI::Image* lamp = Lamps[i].Get())
            lamp->SetColor(_lit[i] ? Lit : Dim);
}
