/*
 * Builds a level's marked zones as objects placed by the layout's position and yaw. ZoneObject
 * makes the trigger box, and the visible parts become its children, so they are laid out in the
 * zone's own frame with the ground at height 0. The parking zone gets its glowing look, floor
 * paint, arrow and beacon first, and is wired to its parking point last, because the wiring takes
 * the finished parts. The tutorial zone needs only a thin slab and its trigger component.
 */
#include "game/LevelZones.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/ArrowBob.h"
#include "game/LevelBuilder.h"
#include "game/ZoneDecal.h"
#include "game/ZoneWiring.h"
#include "level/TutorialTrigger.h"

namespace {

using namespace Engine;

// The size becomes the part's scale, which children would inherit, so parts are grouped under
// unscaled empty objects such as Stripes and Beacon.
GameObject& Shape(GameObject& parent, const char* name, MeshId mesh, Vector3 centre,
                  Vector3 size, Quaternion rotation, const Material& material) {
    GameObject& part = GameObject::Create(name, &parent.GetTransform());
    part.GetTransform().SetLocalPosition(centre);
    part.GetTransform().SetLocalRotation(rotation);
    part.GetTransform().SetLocalScale(size);
    part.AddComponent<MeshRenderer>(mesh, material);
    return part;
}

GameObject& ZoneObject(GameObject& level, const char* name, const LayoutZone& zone) {
    GameObject& object = GameObject::Create(name, &level.GetTransform());
    object.GetTransform().SetLocalPosition(zone.Pose.Position);
    object.GetTransform().SetLocalRotation(Quaternion::Euler(0, zone.Pose.Yaw, 0));
    // The centre is raised by half the height so that the box stands on the ground. Size.y of the
    // layout zone is its length along z.
    object.AddComponent<BoxCollider>(Vector3{zone.Size.x, LevelZones::ZoneHeight, zone.Size.y},
                                     Vector3{0, LevelZones::ZoneHeight / 2, 0}, true);
    return object;
}

}  // namespace

GameObject& LevelZones::BuildParkingZone(GameObject& level, const LayoutZone& zone,
                                         float headroom) {
    GameObject& object = ZoneObject(level, "ParkingZone", zone);
    // The look the parking point colours: a glowing floor with a bright rim
    // and walls low enough to stay under the body of a car in the next bay.
    GameObject& look = GameObject::Create("Look", &object.GetTransform());
    look.GetTransform().SetLocalPosition({0, WallHeight / 2, 0});
    look.GetTransform().SetLocalScale({zone.Size.x, WallHeight, zone.Size.y});
    auto& renderer = look.AddComponent<MeshRenderer>(
        MeshId::Box, Material::Zone(LevelBuilder::ZoneRed(), ZoneOpacity));

    // The paint under it: bars across the bay, or one solid field.
    GameObject& decal = GameObject::Create("Decal", &object.GetTransform());
    GameObject& stripes = GameObject::Create("Stripes", &decal.GetTransform());
    const float inner = zone.Size.x - 2 * PaintInset;
    const float usable = zone.Size.y - 2 * PaintInset;
    // Rounds to a whole number of bars, at least two, then stretches the period to fit. A zone 5
    // long has 4.72 usable, and 4.72 / 0.9 rounds to 5 bars with a period of 0.944, so each stripe
    // is 0.472 wide rather than 0.45.
    const int bars = std::max(2, static_cast<int>(std::round(usable / (2 * StripeWidth))));
    const float period = usable / static_cast<float>(bars);
    const Material red = Material::Flat(StripeColor());
    for (int i = 0; i < bars; ++i) {
        // Centring each bar in its period leaves equal gaps at both ends; in that example the
        // first bar sits at -1.888.
        const float z = -usable / 2 + period * (static_cast<float>(i) + 0.5f);
        Shape(stripes, "Stripe", MeshId::Plane, {0, PaintHeight, z}, {inner, 1, period / 2},
              Quaternion::Identity(), red);
    }
    GameObject& solid = Shape(decal, "Solid", MeshId::Plane, {0, PaintHeight, 0},
                              {inner, 1, usable}, Quaternion::Identity(),
                              Material::Flat(SolidColor()));
    // Lies at the same height as the stripes and over the same area, so it starts hidden.
    solid.SetActive(false);
    auto& paint = decal.AddComponent<ZoneDecal>();
    paint.Look = renderer;
    paint.InsideColor = LevelBuilder::ZoneGreen();
    paint.Stripes = stripes;
    paint.Solid = solid;

    // The arrow hovers over the zone and points down into it; over it, until
    // the car first touches the zone, a column of light that shows where the
    // bay is from anywhere on the lot. Both stand above the cars' roofs.
    const float arrowHeight = std::min(3.6f, headroom - 1.5f);
    // With no ceiling the headroom is infinite and the arrow stands at 3.6; a headroom of 4 lowers
    // it to 2.5.
    GameObject& arrow = GameObject::Create("Arrow", &object.GetTransform());
    arrow.GetTransform().SetLocalPosition({0, arrowHeight, 0});
    arrow.AddComponent<ArrowBob>();
    Material yellow = Material::Flat(Color::Hex(0xffd21f));
    Shape(arrow, "Shaft", MeshId::Box, {0, 0.55f, 0}, {0.28f, 0.9f, 0.28f},
          Quaternion::Identity(), yellow);
    // The two slanted boxes lean outwards at the top and meet below the shaft, forming the arrow's
    // tip.
    Shape(arrow, "HeadLeft", MeshId::Box, {-0.22f, 0.02f, 0}, {0.24f, 0.75f, 0.24f},
          Quaternion::Euler(0, 0, 40), yellow);
    Shape(arrow, "HeadRight", MeshId::Box, {0.22f, 0.02f, 0}, {0.24f, 0.75f, 0.24f},
          Quaternion::Euler(0, 0, -40), yellow);
    GameObject& beacon = GameObject::Create("Beacon", &arrow.GetTransform());
    // Measured from the arrow, hence the subtraction. The light starts at 1.15, just above the
    // shaft's top at 1.0. With no ceiling, top is 14 - 3.6 = 10.4 and each piece is about 3.08
    // high.
    const float bottom = 1.15f, top = std::min(BeaconTop, headroom - 0.2f) - arrowHeight;
    const float opacities[] = {0.6f, 0.38f, 0.18f};
    const float piece = (top - bottom) / 3;
    // Three stacked pieces fade upwards. Under a low ceiling no light is built: a headroom of 4
    // gives top = 1.3 and pieces of only 0.05. The test also rejects a negative height.
    for (int i = 0; i < 3 && piece > 0.1f; ++i) {
        Material glow{Color::Hex(0xffd21f), opacities[i], MaterialStyle::Unlit, false};
        Shape(beacon, "Light", MeshId::Cylinder,
              {0, bottom + piece * (static_cast<float>(i) + 0.5f), 0},
              {BeaconWidth, piece, BeaconWidth}, Quaternion::Identity(), glow);
    }

    // The collider is certain to exist here, since ZoneObject added it.
    ZoneWiring::AttachParkingPoint(object, *object.GetComponent<BoxCollider>(), renderer, arrow);
    return object;
}

GameObject& LevelZones::BuildTutorialZone(GameObject& level, const LayoutZone& zone) {
    GameObject& object = ZoneObject(level, "TutorialZone", zone);
    // Raised by half its thickness of 0.02, so the slab rests on the ground.
    Shape(object, "Look", MeshId::Box, {0, 0.01f, 0}, {zone.Size.x, 0.02f, zone.Size.y}, Quaternion::Identity(),
          Material::Translucent(Color::Hex(0x3c9bff), 0.35f));
    // Driving in opens the brake tutorial (on the fourth level).
    object.AddComponent<TutorialTrigger>();
    return object;
}
