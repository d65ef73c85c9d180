/*
 * Adds the parking component to a zone object, gives it red and green materials made from the
 * level builder's colours, and points it at the collider, renderer and arrow passed in.
 */
#include "game/ZoneWiring.h"

#include "engine/render/Material.h"
#include "game/LevelBuilder.h"
#include "level/ParkingPoint.h"

void ZoneWiring::AttachParkingPoint(Engine::GameObject& zone, Engine::BoxCollider& collider,
                                    Engine::MeshRenderer& look, Engine::GameObject& arrow) {
    auto& point = zone.AddComponent<ParkingPoint>();
    point.Red = Engine::Material::Zone(LevelBuilder::ZoneRed());
    point.Green = Engine::Material::Zone(LevelBuilder::ZoneGreen());
    point.Collider = collider;
    point.MeshRenderer = look;
    point.Arrow = arrow;
}
