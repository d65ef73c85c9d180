#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

class DestructibleCustomSounds;
namespace Engine {
class Collider;
class MeshRenderer;
class ParticleBurst;
class Rigidbody;
}  // namespace Engine

// A prop that the player's car, or a traffic car, knocks over once per level
// (cones, barrels, boxes, fences, coin pickups). Until then it is a kinematic
// trigger; when a collider tagged "Player" or "OtherCar" enters it, it
//   - pays the player (only when the player knocked it first): mayhem score
//     with a "+N" toast and the mayhem label, or cash for a coin pickup
//     (CashReward of 1 or more: no mayhem score, no toast),
//   - kicks the follow camera (player only, when the hit is hard enough),
//   - detaches and plays its particles and its sound, so both finish even
//     after the prop is hidden,
//   - moves to the layer its mask names, turns into a free solid body and is
//     flung away by the car that hit it,
//   - and, when set to, fades out and hides itself.
// It registers with the level lifecycle (GameManager::Destructibles) when it
// is created, so that every level set-up puts it back through Reset().
//
// Rigidbody, Trigger and MeshRenderer are set up with the prop; left empty,
// Awake takes the prop's own body and collider, the first renderer in it as
// MeshRenderer and, when MoreRenderers is empty too, the others as those.
class Destructible : public Engine::Component {
public:
    // Below this, |hit direction . weighted impulse| leaves the camera alone.
    static constexpr float CameraKickThreshold = 5.0f;

    Engine::Ref<Engine::Rigidbody> Rigidbody;
    Engine::Ref<Engine::MeshRenderer> MeshRenderer;
    // The prop's collider: a trigger until knocked over, solid afterwards.
    Engine::Ref<Engine::Collider> Trigger;
    // Put on MeshRenderer when the fade begins.
    Engine::Material AlphaMaterial = Engine::Material::Translucent(Engine::Color::White(), 1.0f);
    Engine::Ref<::DestructibleCustomSounds> DestructibleCustomSounds;
    // The layer the prop moves to when knocked over, as a mask: the highest
    // bit set names it. 0 keeps the prop's layer.
    std::uint32_t TriggerChangeToLayerMask = 0;
    bool ApplyForceOnTrigger = false;
    float ForceStrength = 0;
    bool CameraShakeOnTrigger = false;
    bool FadeOutOnTrigger = false;
    float FadeOutDelay = 0;     // seconds after the hit
    float FadeOutDuration = 0;  // seconds
    std::int32_t MayhemScoreReward = 0;
    std::int32_t CashReward = 0;
    Engine::Ref<Engine::ParticleBurst> Particles;
    // Further renderers of a prop made of several parts: they fade with
    // MeshRenderer, each in its own colour, and get their own material back.
    std::vector<Engine::Ref<Engine::MeshRenderer>> MoreRenderers;

    bool Triggered = false;
    float FadeOutTimer = 0;
    bool MaterialChanged = false;
    Engine::Vector3 OriginalPosition;
    Engine::Quaternion OriginalRotation;
    Engine::Material OriginalMaterial;
    int OriginalLayer = 0;

    // The layer a mask names: that of its highest bit (-1 for an empty mask).
    static int LayerOf(std::uint32_t mask);
    // The transparent-capable form of a material, for fading it out.
    static Engine::Material FadingFormOf(const Engine::Material& material);

    // Derived types that override Awake call this one first.
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    // Puts the prop back as it was when it was created: pose, material,
    // layer, a kinematic trigger body, shown, not triggered.
    virtual void Reset();
    // One frame of the fade after a hit (Update calls it while fading).
    void FadeOut();

private:
    void RestoreRecordedState();
    void ShakeCamera(Engine::Collider& player);
    void PayPlayer(Engine::Collider& player);
    void Fling(Engine::Collider& other);
    void SetOpacity(float opacity);

    std::vector<Engine::Material> _moreOriginals;
};
