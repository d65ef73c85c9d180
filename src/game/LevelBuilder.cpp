#include "game/LevelBuilder.h"

#include <cmath>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/StaticBatch.h"
#include "game/CameraCeiling.h"
#include "game/LevelInfo.h"
#include "game/LevelZones.h"
#include "game/LotScenery.h"
#include "game/PropModel.h"
#include "game/ThemeLook.h"
#include "game/TrafficCar.h"

namespace {

using namespace Engine;

Quaternion Yaw(float degrees) {
    return Quaternion::Euler(0, degrees, 0);
}

GameObject& Child(GameObject& parent, const std::string& name, Vector3 position,
                  Quaternion rotation = Quaternion::Identity()) {
    GameObject& object = GameObject::Create(name, &parent.GetTransform());
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalRotation(rotation);
    return object;
}

// A painted line a few millimetres above the asphalt, merged into the
// level's look (paint never moves).
void Marking(StaticBatch& look, const LayoutMarking& m) {
    Vector3 from{m.From.x, 0.012f, m.From.y}, to{m.To.x, 0.012f, m.To.y};
    Vector3 along = to - from;
    float length = along.Magnitude();
    if (length < 1e-3f) {
        return;
    }
    float yaw = std::atan2(-along.x, -along.z) * 57.29578f;
    look.Add(MeshId::Box,
             Matrix4x4::TRS((from + to) * 0.5f, Yaw(yaw), {m.Width, 0.01f, length + m.Width}),
             Material::Flat(m.Color));
}

// A solid box standing on the ground: an object with its collider, its
// look merged into the level's.
void Block(GameObject& parent, StaticBatch& look, const std::string& name, const LayoutBox& box) {
    Vector3 position = box.Pose.Position + Vector3{0, box.Size.y / 2, 0};
    GameObject& block = Child(parent, name, position, Yaw(box.Pose.Yaw));
    block.GetTransform().SetLocalScale(box.Size);
    block.AddComponent<BoxCollider>();
    look.Add(MeshId::Box, Matrix4x4::TRS(position, Yaw(box.Pose.Yaw), box.Size),
             Material::Solid(box.Color));
}

}  // namespace

GameObject& LevelBuilder::Build(std::shared_ptr<const LevelLayout> layout, const std::string& name,
                                Transform& parent,
                                std::shared_ptr<const std::vector<std::string>> driverNames) {
    GameObject& root = GameObject::Create(name, &parent);
    root.SetActive(false);
    const LevelLayout& l = *layout;
    root.AddComponent<LevelInfo>(layout);

    // The ground the cars stand on: its top face is y = 0, and it reaches
    // well past the lot so nothing falls off its edge.
    GameObject& ground = Child(root, "Ground", {0, -0.5f, 0});
    ground.AddComponent<BoxCollider>(Vector3{l.GroundSize.x + 60, 1, l.GroundSize.y + 60});

    // Everything of the lot that never moves (paint, walls, scenery) is drawn
    // as a few merged meshes under "Look", one per look and 32 m square of
    // the lot: the renderer leaves out the squares out of view.
    StaticBatch look(32.0f);
    for (const auto& m : l.Markings)
        Marking(look, m);
    GameObject& walls = Child(root, "Walls", {});
    for (const auto& w : l.Walls)
        Block(walls, look, "Wall", w);
    for (const auto& c : l.Curbs)
        Block(walls, look, "Curb", c);
    LotScenery::Build(root, l, look);
    look.Instantiate(Child(root, "Look", {}), "Look");

    // Parked and waiting cars alike are traffic: hitting one is a crash.
    GameObject& parked = Child(root, "ParkedCars", {});
    for (const auto& car : l.ParkedCars) {
        GameObject& object = Child(parked, "ParkedCar", car.Pose.Position, Yaw(car.Pose.Yaw));
        TrafficCar::Build(object, car.Color, driverNames);
    }
    GameObject& traffic = Child(root, "Traffic", {});
    for (const auto& car : l.TrafficCars) {
        GameObject& object = Child(traffic, "TrafficCar", car.Pose.Position, Yaw(car.Pose.Yaw));
        TrafficCar::Build(object, car.Color, driverNames);
    }
    GameObject& props = Child(root, "Props", {});
    for (const auto& prop : l.Props) {
        GameObject& object =
            Child(props, ToString(prop.Kind), prop.Pose.Position, Yaw(prop.Pose.Yaw));
        PropModel::Build(object, prop.Kind);
    }

    GameObject& spawn = Child(root, "CarSpawn", l.Spawn.Position, Yaw(l.Spawn.Yaw));
    spawn.SetTag("GenCarPosition");

    const bool covered = ThemeLook::For(l.Theme).Covered;
    if (covered)
        root.AddComponent<CameraCeiling>().Height = LotScenery::CeilingHeight;
    LevelZones::BuildParkingZone(root, l.ParkingZone,
                                 covered ? LotScenery::CeilingHeight
                                         : std::numeric_limits<float>::infinity());
    if (l.TutorialZone) {
        LevelZones::BuildTutorialZone(root, *l.TutorialZone);
    }
    return root;
}
