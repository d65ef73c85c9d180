/*
 * Takes a prop through one knock and back again. OnTriggerEnter handles the whole hit in one call:
 * the latch, the camera kick and reward, the effects, the switch to a solid free body and, last,
 * the fling. Update then advances the fade on later frames. Awake records pose, materials and
 * layer, and RestoreRecordedState writes them back, so Reset must not run before Awake. Triggered,
 * FadeOutTimer and MaterialChanged carry the progress between frames and are cleared together in
 * that restore.
 */
#include "level/Destructible.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/vehicle/FollowCamera.h"
#include "level/DestructibleCustomSounds.h"
#include "level/GameManager.h"
#include "level/MainCar.h"
#include "level/UiManager.h"

namespace {

using Engine::Vector3;

// Closer than this, the prop and the car have no direction between them.
constexpr float kSamePlace = 0.00001f;
// The camera kick's impulse is the closing velocity over this.
constexpr float kImpulseDivisor = 2.2f;
// Random share of the fling's direction and of its point of application.
constexpr float kFlingScatter = 0.25f;

// Takes `child` out of its parent, keeping its world pose, so that it lives
// on by itself; an object that is the prop itself stays where it is.
void Detach(Engine::GameObject& child, const Engine::GameObject& prop) {
    if (&child != &prop)
        child.GetTransform().SetParent(nullptr);
}

}  // namespace

// Counting leading zeros finds the highest set bit: 0x500 has bits 8 and 10 set, countl_zero gives
// 21, and 31 - 21 = 10. OnTriggerEnter takes the -1 of an empty mask as "keep the layer".
int Destructible::LayerOf(std::uint32_t mask) {
    return mask == 0 ? -1 : 31 - std::countl_zero(mask);
}

// Works on a copy, so the recorded originals passed in by FadeOut stay intact for the next
// restore.
Engine::Material Destructible::FadingFormOf(const Engine::Material& material) {
    Engine::Material m = material;
    m.CastsShadow = false;
    return m;
}

void Destructible::Awake() {
    GameManager::Destructibles.emplace_back(*this);

    Engine::GameObject& self = GetGameObject();
    if (!Rigidbody)
        Rigidbody = self.GetComponent<Engine::Rigidbody>();
    if (!Trigger)
        Trigger = self.GetComponent<Engine::Collider>();
    if (!MeshRenderer) {
        // The prop's parts: the first draws it, the others fade with it.
        auto parts = self.GetComponentsInChildren<Engine::MeshRenderer>(true);
        if (!parts.empty()) {
            MeshRenderer = parts.front();
            if (MoreRenderers.empty())
                MoreRenderers.assign(parts.begin() + 1, parts.end());
        }
    }

    const Engine::Transform& t = GetTransform();
    OriginalPosition = t.Position();
    OriginalRotation = t.Rotation();
    if (Engine::MeshRenderer* r = MeshRenderer.Get())
        OriginalMaterial = r->GetMaterial();
    // One entry is stored per renderer, with a default material for an empty reference, so index i
    // means the same part in both lists.
    _moreOriginals.clear();
    for (const auto& more : MoreRenderers) {
        Engine::MeshRenderer* r = more.Get();
        _moreOriginals.push_back(r ? r->GetMaterial() : Engine::Material{});
    }
    OriginalLayer = self.Layer();
    // Calls the non-virtual restore rather than Reset, so a derived type's override does not run
    // before that type's own Awake has finished.
    RestoreRecordedState();
}

void Destructible::Reset() {
    RestoreRecordedState();
}

void Destructible::RestoreRecordedState() {
    Triggered = false;
    Engine::GameObject& self = GetGameObject();
    GetTransform().SetPositionAndRotation(OriginalPosition, OriginalRotation);
    Engine::Rigidbody* body = Rigidbody.Get();
    // The velocities are cleared while the body is still dynamic; once it is made kinematic below,
    // this check would skip them.
    if (body != nullptr && !body->IsKinematic()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    if (Engine::MeshRenderer* r = MeshRenderer.Get())
        r->SetMaterial(OriginalMaterial);
    // Checks both lengths because MoreRenderers is public and may have changed since Awake; a part
    // without a recorded material is left alone.
    for (std::size_t i = 0; i < MoreRenderers.size() && i < _moreOriginals.size(); ++i)
        if (Engine::MeshRenderer* r = MoreRenderers[i].Get())
            r->SetMaterial(_moreOriginals[i]);
    FadeOutTimer = 0;
    MaterialChanged = false;
    self.SetLayer(OriginalLayer);
    // The collider may sit on a different object than the prop, so that object's layer is set as
    // well.
    Engine::Collider* collider = Trigger.Get();
    if (collider != nullptr)
        collider->GetGameObject().SetLayer(OriginalLayer);
    // The body is frozen before its collider becomes a trigger again, so it is not left free to
    // fall without a solid collider.
    if (body != nullptr)
        body->SetIsKinematic(true);
    if (collider != nullptr)
        collider->SetIsTrigger(true);
    self.SetActive(true);
}

void Destructible::OnTriggerEnter(Engine::Collider& other) {
    if (Triggered)
        return;
    const bool player = other.CompareTag("Player");
    if (!player && !other.CompareTag("OtherCar"))
        return;
    // Set before any effect runs, so another collider of the same car, or a second car, finds the
    // prop used and cannot pay or fling it again.
    Triggered = true;

    if (player) {
        ShakeCamera(other);
        PayPlayer(other);
    }
    Engine::GameObject& self = GetGameObject();
    if (Engine::ParticleBurst* particles = Particles.Get()) {
        Detach(particles->GetGameObject(), self);
        particles->Play();
    }
    if (::DestructibleCustomSounds* sounds = DestructibleCustomSounds.Get())
        if (Engine::AudioSource* source = sounds->AudioSource.Get()) {
            Detach(source->GetGameObject(), self);
            source->Play();
        }
    const int layer = LayerOf(TriggerChangeToLayerMask);
    Engine::Collider* collider = Trigger.Get();
    if (layer >= 0) {
        self.SetLayer(layer);
        if (collider != nullptr)
            collider->GetGameObject().SetLayer(layer);
    }
    // The reverse order of the restore: the collider turns solid first, then the body is freed.
    if (collider != nullptr)
        collider->SetIsTrigger(false);
    // Has to precede Fling, since an impulse does not move a kinematic body.
    if (Engine::Rigidbody* body = Rigidbody.Get())
        body->SetIsKinematic(false);
    if (ApplyForceOnTrigger)
        Fling(other);
}

void Destructible::ShakeCamera(Engine::Collider& player) {
    Engine::FollowCamera* camera = Engine::FollowCamera::Active();
    if (camera == nullptr || !CameraShakeOnTrigger)
        return;
    Engine::Rigidbody* carBody = player.AttachedRigidbody();
    const Vector3 propVelocity = Rigidbody ? Rigidbody->Velocity() : Vector3{};
    const Vector3 carVelocity = carBody ? carBody->Velocity() : Vector3{};
    // The prop's velocity relative to the car, scaled down. With the prop at rest and the car at
    // speed 22, this is 10 long and points against the car's travel.
    const Vector3 impulse = (propVelocity - carVelocity) / kImpulseDivisor;

    const Engine::Transform& car = carBody ? carBody->GetTransform() : player.GetTransform();
    const Vector3 toCar = car.Position() - GetTransform().Position();
    const float distance = toCar.Magnitude();
    // In the same place the direction stays zero, which avoids a division by zero and makes the
    // threshold test below fail, so there is no kick.
    const Vector3 hitDirection = distance > kSamePlace ? toCar / distance : Vector3{};
    // Hits along the car's up axis are damped: a prop straight above or below gives a weight of 0,
    // one level with the car a weight of 1. A level head-on hit at speed 22 therefore keeps its 10
    // and passes the threshold of 5, while speed 8.8 gives 4 and leaves the camera alone.
    const Vector3 weighted = impulse * (1.0f - std::abs(Vector3::Dot(hitDirection, car.Up())));
    if (std::abs(Vector3::Dot(hitDirection, weighted)) < CameraKickThreshold)
        return;
    camera->ApplyCollisionKick(weighted);
}

void Destructible::PayPlayer(Engine::Collider& player) {
    // The collider may belong to a child of the car, so the search goes up through its parents
    // before falling back to the global instance.
    MainCar* car = player.GetGameObject().GetComponentInParent<MainCar>();
    if (car == nullptr)
        car = MainCar::Instance.Get();
    // Zero and negative cash both mean a mayhem prop; the two kinds of reward exclude each other.
    if (CashReward < 1) {
        if (car != nullptr) {
            car->OnDestructibleHit();
            car->AddMayhemScore(MayhemScoreReward);
        }
        if (UiManager* screen = UiManager::Instance.Get()) {
            screen->UpdateMayhemText();
            screen->ToastMayhemScore(MayhemScoreReward);
        }
    } else if (car != nullptr) {
        car->OnCashCollectibleHit(CashReward);
    }
}

void Destructible::Fling(Engine::Collider& other) {
    Engine::Rigidbody* body = Rigidbody.Get();
    if (body == nullptr)
        return;
    Engine::Rigidbody* hitter = other.AttachedRigidbody();
    // A hitter without a body counts as standing still, which makes the impulse below zero.
    const Vector3 v = hitter ? hitter->Velocity() : Vector3{};
    Engine::RandomStream& random = Engine::Random::Stream();
    // Scatter of at most 0.25 on a unit vector turns the fling by up to about 14 degrees.
    // Normalizing again keeps the scatter out of the strength: speed 10 with ForceStrength 2 gives
    // an impulse of 20 whatever was drawn.
    const Vector3 direction =
        (v.Normalized() + random.InsideUnitSphere() * kFlingScatter).Normalized();
    // Pushing slightly off the prop's position lets the impulse spin it as well as move it.
    const Vector3 point = GetTransform().Position() + random.InsideUnitSphere() * kFlingScatter;
    body->AddForceAtPosition(direction * (v.Magnitude() * ForceStrength), point,
                             Engine::ForceMode::Impulse);
}

void Destructible::Update() {
    if (Triggered && FadeOutOnTrigger)
        FadeOut();
}

void Destructible::FadeOut() {
    FadeOutTimer += Engine::Time::DeltaTime();
    if (FadeOutTimer < FadeOutDelay)
        return;
    // The materials are swapped once, on the first frame past the delay; later frames only change
    // the opacity.
    if (!MaterialChanged) {
        if (Engine::MeshRenderer* r = MeshRenderer.Get())
            r->SetMaterial(AlphaMaterial);
        for (std::size_t i = 0; i < MoreRenderers.size() && i < _moreOriginals.size(); ++i)
            if (Engine::MeshRenderer* r = MoreRenderers[i].Get())
                r->SetMaterial(FadingFormOf(_moreOriginals[i]));
        MaterialChanged = true;
    }
    // With a delay of 1 and a duration of 2, the timer at 2 gives 1 - (2 - 1) / 2 = 0.5, and at 3
    // it gives 0, which hides the prop. A duration of 0 skips the division and hides it as soon as
    // the delay is over.
    const float opacity =
        FadeOutDuration > 0
            ? std::clamp(1.0f - (FadeOutTimer - FadeOutDelay) / FadeOutDuration, 0.0f, 1.0f)
            : 0.0f;
    SetOpacity(opacity);
    if (opacity <= 0.0f)
        GetGameObject().SetActive(false);
}

void Destructible::SetOpacity(float opacity) {
    if (Engine::MeshRenderer* r = MeshRenderer.Get())
        r->SetOpacity(opacity);
    for (const auto& more : MoreRenderers)
        if (Engine::MeshRenderer* r = more.Get())
            r->SetOpacity(opacity);
}
