#include "game/LevelZones.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/ArrowBob.h"
#include "game/LevelBuilder.h"
#include "game/ZoneWiring.h"
#include "level/TutorialTrigger.h"

namespace {

using namespace Engine;

GameObject& Shape(GameObject& parent, const char* name, Vector3 centre, Vector3 size,
                  Quaternion rotation, const Material& material) {
    GameObject& part = GameObject::Create(name, &parent.GetTransform());
    part.GetTransform().SetLocalPosition(centre);
    part.GetTransform().SetLocalRotation(rotation);
    part.GetTransform().SetLocalScale(size);
    part.AddComponent<MeshRenderer>(MeshId::Box, material);
    return part;
}

GameObject& ZoneObject(GameObject& level, const char* name, const LayoutZone& zone) {
    GameObject& object = GameObject::Create(name, &level.GetTransform());
    object.GetTransform().SetLocalPosition(zone.Pose.Position);
    object.GetTransform().SetLocalRotation(Quaternion::Euler(0, zone.Pose.Yaw, 0));
    object.AddComponent<BoxCollider>(Vector3{zone.Size.x, LevelZones::ZoneHeight, zone.Size.y},
                                     Vector3{0, LevelZones::ZoneHeight / 2, 0}, true);
    return object;
}

}  // namespace

GameObject& LevelZones::BuildParkingZone(GameObject& level, const LayoutZone& zone) {
    GameObject& object = ZoneObject(level, "ParkingZone", zone);
    GameObject& look = GameObject::Create("Look", &object.GetTransform());
    look.GetTransform().SetLocalPosition({0, 0.5f, 0});
    look.GetTransform().SetLocalScale({zone.Size.x, 1.0f, zone.Size.y});
    auto& renderer =
        look.AddComponent<MeshRenderer>(MeshId::Box, Material::Zone(LevelBuilder::ZoneRed()));

    // The arrow hovers over the zone and points down into it.
    GameObject& arrow = GameObject::Create("Arrow", &object.GetTransform());
    arrow.GetTransform().SetLocalPosition({0, 3.6f, 0});
    arrow.AddComponent<ArrowBob>();
    Material yellow = Material::Flat(Color::Hex(0xffd21f));
    Shape(arrow, "Shaft", {0, 0.55f, 0}, {0.28f, 0.9f, 0.28f}, Quaternion::Identity(), yellow);
    Shape(arrow, "HeadLeft", {-0.22f, 0.02f, 0}, {0.24f, 0.75f, 0.24f}, Quaternion::Euler(0, 0, 40),
          yellow);
    Shape(arrow, "HeadRight", {0.22f, 0.02f, 0}, {0.24f, 0.75f, 0.24f},
          Quaternion::Euler(0, 0, -40), yellow);

    ZoneWiring::AttachParkingPoint(object, *object.GetComponent<BoxCollider>(), renderer, arrow);
    return object;
}

GameObject& LevelZones::BuildTutorialZone(GameObject& level, const LayoutZone& zone) {
    GameObject& object = ZoneObject(level, "TutorialZone", zone);
    Shape(object, "Look", {0, 0.01f, 0}, {zone.Size.x, 0.02f, zone.Size.y}, Quaternion::Identity(),
          Material::Translucent(Color::Hex(0x3c9bff), 0.35f));
    // Driving in opens the brake tutorial (on the fourth level).
    object.AddComponent<TutorialTrigger>();
    return object;
}
