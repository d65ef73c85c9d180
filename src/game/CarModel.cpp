#include "game/CarModel.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/BoxCarShape.h"

namespace {

using namespace Engine;

void Part(GameObject& parent, const char* name, MeshId mesh, Vector3 centre, Vector3 size,
          const Material& material, Quaternion rotation = Quaternion::Identity()) {
    GameObject& part = GameObject::Create(name, &parent.GetTransform());
    part.GetTransform().SetLocalPosition(centre);
    part.GetTransform().SetLocalRotation(rotation);
    part.GetTransform().SetLocalScale(size);
    part.AddComponent<MeshRenderer>(mesh, material);
}

}  // namespace

void CarModel::BuildBody(GameObject& root, Color paint) {
    const Material body = Material::Solid(paint);
    const Material glass = Material::Solid(Color::Hex(0x26303a));
    const Material trim = Material::Solid(Color::Hex(0x2b2b2e));
    const Material head = Material::Flat(Color::Hex(0xfff3c4));
    const Material tail = Material::Flat(Color::Hex(0xd8262b));
    Part(root, "Body", MeshId::Box, {0, 0.62f, 0}, {1.78f, 0.56f, 4.2f}, body);
    Part(root, "Trim", MeshId::Box, {0, 0.36f, 0}, {1.7f, 0.2f, 3.9f}, trim);
    Part(root, "Cabin", MeshId::Box, {0, 1.12f, 0.25f}, {1.5f, 0.5f, 2.1f}, body);
    Part(root, "SideWindows", MeshId::Box, {0, 1.14f, 0.25f}, {1.53f, 0.34f, 1.9f}, glass);
    Part(root, "Windscreens", MeshId::Box, {0, 1.14f, 0.25f}, {1.36f, 0.36f, 2.13f}, glass);
    for (float side : {-1.0f, 1.0f}) {
        Part(root, "Headlight", MeshId::Box, {side * 0.62f, 0.7f, -2.1f}, {0.36f, 0.14f, 0.04f},
             head);
        Part(root, "Taillight", MeshId::Box, {side * 0.64f, 0.72f, 2.1f}, {0.32f, 0.12f, 0.04f},
             tail);
    }
}

void CarModel::AddWheelLook(GameObject& wheel) {
    // The cylinder stands along +Y; lay it on its side.
    const Quaternion side = Quaternion::Euler(0, 0, 90);
    const float d = BoxCarShape::WheelRadius * 2;
    Part(wheel, "Tyre", MeshId::Cylinder, {}, {d, BoxCarShape::WheelWidth, d},
         Material::Solid(Color::Hex(0x1d1d20)), side);
    Part(wheel, "Rim", MeshId::Cylinder, {},
         {d * 0.55f, BoxCarShape::WheelWidth + 0.02f, d * 0.55f},
         Material::Solid(Color::Hex(0xa9adb3)), side);
}

void CarModel::BuildStatic(GameObject& root, Color paint) {
    BuildBody(root, paint);
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = GameObject::Create("Wheel", &root.GetTransform());
        wheel.GetTransform().SetLocalPosition(BoxCarShape::WheelCentre(i));
        AddWheelLook(wheel);
    }
    root.AddComponent<BoxCollider>(Vector3{1.8f, 1.4f, 4.2f}, Vector3{0, 0.75f, 0});
}
