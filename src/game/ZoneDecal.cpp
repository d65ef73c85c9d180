/*
 * Swaps the two paint patterns by comparing the look's colour exactly with InsideColor, and calls
 * SetActive just on a change; a missing look counts as outside.
 */
#include "game/ZoneDecal.h"

void ZoneDecal::Follow() {
    const Engine::MeshRenderer* look = Look.Get();
    const bool inside = look != nullptr && look->GetMaterial().Color == InsideColor;
    Engine::GameObject* stripes = Stripes.Get();
    Engine::GameObject* solid = Solid.Get();
    if (stripes != nullptr && stripes->ActiveSelf() == inside)
        stripes->SetActive(!inside);
    if (solid != nullptr && solid->ActiveSelf() != inside)
        solid->SetActive(inside);
}
