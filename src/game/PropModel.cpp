#include "game/PropModel.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace Engine;

void Shape(GameObject& root, MeshId mesh, Vector3 centre, Vector3 size, const Material& material) {
    GameObject& part = GameObject::Create("Shape", &root.GetTransform());
    part.GetTransform().SetLocalPosition(centre);
    part.GetTransform().SetLocalScale(size);
    part.AddComponent<MeshRenderer>(mesh, material);
}

void Body(GameObject& root, Vector3 size, float mass) {
    root.AddComponent<BoxCollider>(size, Vector3{0, size.y / 2, 0});
    root.AddComponent<Rigidbody>().SetMass(mass);
}

}  // namespace

void PropModel::Build(GameObject& root, PropKind kind) {
    switch (kind) {
        case PropKind::Cone: {
            Material orange = Material::Solid(Color::Hex(0xff7a1a));
            Shape(root, MeshId::Box, {0, 0.02f, 0}, {0.42f, 0.04f, 0.42f}, orange);
            Shape(root, MeshId::Cylinder, {0, 0.22f, 0}, {0.3f, 0.36f, 0.3f}, orange);
            Shape(root, MeshId::Cylinder, {0, 0.28f, 0}, {0.26f, 0.08f, 0.26f},
                  Material::Solid(Color::White()));
            Shape(root, MeshId::Cylinder, {0, 0.46f, 0}, {0.14f, 0.12f, 0.14f}, orange);
            Body(root, {0.42f, 0.52f, 0.42f}, 4);
            break;
        }
        case PropKind::Barrel:
            Shape(root, MeshId::Cylinder, {0, 0.45f, 0}, {0.6f, 0.9f, 0.6f},
                  Material::Solid(Color::Hex(0x2f6fb5)));
            Shape(root, MeshId::Cylinder, {0, 0.62f, 0}, {0.62f, 0.08f, 0.62f},
                  Material::Solid(Color::White()));
            Body(root, {0.6f, 0.9f, 0.6f}, 30);
            break;
        case PropKind::Box:
            Shape(root, MeshId::Box, {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f},
                  Material::Solid(Color::Hex(0xb7874f)));
            Body(root, {0.8f, 0.8f, 0.8f}, 15);
            break;
        case PropKind::Fence:
            for (float x : {-0.9f, 0.9f}) {
                Shape(root, MeshId::Box, {x, 0.5f, 0}, {0.08f, 1.0f, 0.3f},
                      Material::Solid(Color::Hex(0x8a8f96)));
            }
            Shape(root, MeshId::Box, {0, 0.75f, 0}, {1.9f, 0.25f, 0.06f},
                  Material::Solid(Color::Hex(0xe8412c)));
            Shape(root, MeshId::Box, {0, 0.4f, 0}, {1.9f, 0.25f, 0.06f},
                  Material::Solid(Color::White()));
            Body(root, {2.0f, 1.0f, 0.4f}, 25);
            break;
        case PropKind::Coin: {
            GameObject& coin = GameObject::Create("Coin", &root.GetTransform());
            coin.GetTransform().SetLocalPosition({0, 0.8f, 0});
            coin.GetTransform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
            coin.GetTransform().SetLocalScale({0.6f, 0.08f, 0.6f});
            coin.AddComponent<MeshRenderer>(MeshId::Cylinder, Material::Flat(Color::Hex(0xf7c531)));
            root.AddComponent<BoxCollider>(Vector3{0.8f, 1.6f, 0.8f}, Vector3{0, 0.8f, 0}, true);
            break;
        }
    }
}
