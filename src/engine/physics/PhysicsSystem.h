#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/loop/IEngineSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Runtime;
struct SyncedPose;
class Transform;

// A ray hit against colliders.
struct ColliderHit {
    Collider* HitCollider = nullptr;
    Vector3 Point, Normal;
    float Distance = 0.0f;
};

// The engine's physics: one PhysicsWorld, stepped at every fixed step after
// FixedUpdate. Around each step it
//   - builds or rebuilds the bodies of objects whose physics set-up changed,
//   - moves kinematic bodies and scenery to their Transforms, teleports
//     dynamic bodies whose Transform was moved by code, and follows layer
//     changes of the objects (a Transform whose pose version has not moved
//     since the last step is not read at all),
//   - steps the world,
//   - writes the poses of dynamic bodies back to their Transforms (a body
//     that rested through the step, left alone, keeps the pose it has),
//   - tells both sides of every pair that began (OnTriggerEnter,
//     OnCollisionEnter) or ended (OnTriggerExit), exits first.
// A collider that is disabled, deactivated or destroyed ends its pairs at
// once: the other side hears OnTriggerExit right then.
class PhysicsSystem final : public IEngineSystem {
public:
    static constexpr int Order = -100;

    // Adds the system to a runtime (between frames); returns the existing one.
    static PhysicsSystem& Install(Runtime& runtime);
    // InvalidOperationException when the running engine has none.
    static PhysicsSystem& Current();
    static PhysicsSystem* TryCurrent();

    explicit PhysicsSystem(Vector3 gravity = {0, -9.81f, 0});
    ~PhysicsSystem() override;

    PhysicsWorld& World() { return *_world; }
    void FixedStep(float dt) override;

    // Layer matrix (symmetric): `ignore` stops the two layers colliding.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // Closest solid collider along a ray within the layers of `layerMask`.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, ColliderHit& hit,
                 std::uint32_t layerMask = 0xFFFFFFFFu) const;

    std::uint64_t StepCount() const { return _steps; }
    // Collider registered under a key, or nullptr.
    Collider* FindCollider(std::uint64_t key) const;

    // Used by the components.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Invalidate(GameObject& object);
    // Builds the bodies of `object` now if they are out of date.
    void EnsureBuilt(GameObject& object);

private:
    void RebuildDirty();
    void Rebuild(GameObject& object);
    void UpdateOwnBody(Collider& collider, Rigidbody* attached);
    void ReleaseOwnBody(Collider& collider);
    // Gives the body the object's layer unless it had it at the last look.
    void SyncLayer(BodyId body, int layer, SyncedPose& synced);
    void SyncBeforeStep();
    void SyncAfterStep();
    void Deliver(const PairEvent& pair, bool begun);
    void DeliverEnded(const std::vector<PairEvent>& ended);

    std::unique_ptr<PhysicsWorld> _world;
    std::unordered_map<std::uint64_t, Collider*> _colliders;
    // In registration order, so that every run builds and syncs alike.
    std::vector<Collider*> _colliderOrder;
    std::vector<Rigidbody*> _bodies;
    std::vector<Ref<GameObject>> _dirty;
    std::uint64_t _nextKey = 1;
    std::uint64_t _steps = 0;
};

}  // namespace Engine
