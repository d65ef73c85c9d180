/*
 * Assembles the menu's backdrop as a small object tree: a turning root carries the disc, the rim
 * and an empty holder for cars, while the camera stands outside that tree and orbits the holder.
 * Build hands back references to the holder and the orbit, so a caller can add cars without
 * searching the scene.
 */
#include "game/Showroom.h"

#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

using namespace Engine;

// Scaling by the frame's time keeps the speed independent of the frame rate: at 14 degrees per
// second a full turn takes about 26 seconds.
void Turntable::Update() {
    GetTransform().Rotate({0, DegreesPerSecond * Time::DeltaTime(), 0});
}

Showroom Showroom::Build() {
    // Without a current render system the lot size is skipped and the objects are still built.
    if (auto* render = RenderSystem::TryCurrent()) {
        // A small paved lot around the stand; the level sets its own.
        render->Ground.LotHalfWidth = 9.0f;
        render->Ground.LotHalfDepth = 9.0f;
    }
    GameObject& stand = GameObject::Create("ShowroomStand");
    stand.AddComponent<Turntable>();
    GameObject& disc = GameObject::Create("StandDisc", &stand.GetTransform());
    disc.GetTransform().SetLocalPosition({0, 0.04f, 0});
    disc.GetTransform().SetLocalScale({6.4f, 0.08f, 6.4f});
    disc.AddComponent<MeshRenderer>(MeshId::Cylinder, Material::Solid(Color::Hex(0x3a3f4b)));
    GameObject& rim = GameObject::Create("StandRim", &stand.GetTransform());
    rim.GetTransform().SetLocalPosition({0, 0.02f, 0});
    // Wider than the disc and half its height scale, so it shows as a thin ring around it.
    rim.GetTransform().SetLocalScale({6.8f, 0.04f, 6.8f});
    rim.AddComponent<MeshRenderer>(MeshId::Cylinder, Material::Solid(Color::Hex(0xffb224)));
    GameObject& holder = GameObject::Create("ShowroomCars", &stand.GetTransform());
    holder.GetTransform().SetLocalPosition({0, 0.08f, 0});

    GameObject& cameraObject = GameObject::Create("MainCamera");
    cameraObject.SetTag(Engine::Camera::MainCameraTag);
    cameraObject.AddComponent<Engine::Camera>().SetFieldOfView(40.0f);
    auto& orbit = cameraObject.AddComponent<ShowroomCamera>();
    orbit.Distance = 9.5f;
    orbit.Yaw = 35.0f;
    orbit.Pitch = 14.0f;
    orbit.SetTarget(&holder.GetTransform());

    Showroom room;
    room.Holder = holder;
    room.Camera = orbit;
    return room;
}
