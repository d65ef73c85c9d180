/*
 * Answers from the kept zone while that is active in the hierarchy; otherwise it searches the
 * active level roots in order, then tries ParkingPoint::instance, and keeps what it finds.
 */
#include "level/ZoneLookup.h"

#include "engine/core/GameObject.h"
#include "level/GameManager.h"
#include "level/ParkingPoint.h"

namespace {

bool Shown(const ParkingPoint& zone) {
    return zone.GetGameObject().ActiveInHierarchy();
}

}  // namespace

ParkingPoint* ZoneLookup::Current() {
    if (ParkingPoint* kept = _zone.Get(); kept && Shown(*kept))
        return kept;
    // Dropped before the search, so a search that finds nothing leaves no hidden zone behind.
    _zone = {};
    if (GameManager* manager = GameManager::Instance.Get())
        for (const auto& level : manager->Level)
            if (Engine::GameObject* root = level.Get(); root && root->ActiveInHierarchy())
                if (auto* zone = root->GetComponentInChildren<ParkingPoint>()) {
                    _zone = *zone;
                    return zone;
                }
    if (ParkingPoint* last = ParkingPoint::instance.Get(); last && Shown(*last)) {
        _zone = *last;
        return last;
    }
    return nullptr;
}
