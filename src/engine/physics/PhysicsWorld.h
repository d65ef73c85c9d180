#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace Engine {

// Identifies a body of one PhysicsWorld; 0 is "no body". Ids are handed out
// in creation order and never reused, so event order is reproducible.
using BodyId = std::uint32_t;

enum class BodyType { Static, Kinematic, Dynamic };

constexpr int kLayerCount = 32;

// One box of a body, in the body's own (object) frame. `Key` names the box in
// contact events (the component layer puts its collider's id there).
struct BoxShape {
    Vector3 Centre;
    Vector3 Size{1, 1, 1};
    Quaternion Rotation;
    std::uint64_t Key = 0;
};

struct BodySettings {
    BodyType Type = BodyType::Static;
    float Mass = 1.0f;  // dynamic bodies only
    Vector3 Position;
    Quaternion Rotation;
    // In the object frame; the body turns about this point.
    Vector3 CentreOfMass;
    std::vector<BoxShape> Boxes;
    bool Trigger = false;
    int Layer = 0;
    float LinearDrag = 0.0f;
    float AngularDrag = 0.05f;
    float Friction = 0.6f;
    float Restitution = 0.0f;
};

// One begun or ended overlap between two boxes. A is the box of the body with
// the lower id (or the lower key within one body).
struct PairEvent {
    BodyId BodyA = 0, BodyB = 0;
    std::uint64_t KeyA = 0, KeyB = 0;
    bool Trigger = false;
    // Contact data (enter of a solid pair only): a world point, the normal
    // pointing from B towards A, the velocity of A relative to B at the point
    // as they met (before the step),
    // and the summed normal impulse of the step.
    Vector3 Point, Normal, RelativeVelocity;
    float Impulse = 0.0f;
};

struct RaycastHit {
    BodyId Body = 0;
    std::uint64_t Key = 0;
    Vector3 Point, Normal;
    float Distance = 0.0f;
};

// Hook run around every step: vehicles set their forces before the step and
// read their state after it.
class IPhysicsStepListener {
public:
    virtual ~IPhysicsStepListener() = default;
    virtual void PreStep(float dt) = 0;
    virtual void PostStep(float dt) = 0;
};

// A Bullet dynamics world with box bodies, 32 layers with a symmetric
// collision matrix, and overlap tracking. Each Step() advances by exactly the
// given time and then compares the touching pairs with those of the step
// before; the differences are read from Enters()/Exits(), outside any Bullet
// callback. Y is up, metres, right-handed.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Vector3 gravity = {0, -9.81f, 0});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    BodyId CreateBody(const BodySettings& settings);
    // Removes the body; the pairs it was part of end now and are returned
    // (they will not appear in a later Exits()).
    std::vector<PairEvent> DestroyBody(BodyId id);
    bool HasBody(BodyId id) const;
    std::size_t BodyCount() const { return _all.size(); }

    // Pose of the object frame (not the centre of mass).
    Vector3 GetPosition(BodyId id) const;
    Quaternion GetRotation(BodyId id) const;
    // Teleports the body (no velocity is derived from the jump).
    void SetPose(BodyId id, Vector3 position, Quaternion rotation);
    // Kinematic bodies: reach this pose at the end of the next step, moving
    // with the matching velocity so that dynamic bodies are pushed properly.
    void MoveKinematic(BodyId id, Vector3 position, Quaternion rotation);

    Vector3 GetVelocity(BodyId id) const;
    void SetVelocity(BodyId id, Vector3 v);
    Vector3 GetAngularVelocity(BodyId id) const;  // radians per second
    void SetAngularVelocity(BodyId id, Vector3 w);
    // Velocity of the body at a world point.
    Vector3 GetPointVelocity(BodyId id, Vector3 worldPoint) const;
    void AddImpulse(BodyId id, Vector3 impulse, Vector3 worldPoint);
    void AddForce(BodyId id, Vector3 force);

    BodyType GetType(BodyId id) const;
    void SetType(BodyId id, BodyType type);
    float GetMass(BodyId id) const;
    void SetMass(BodyId id, float mass);
    float GetLinearDrag(BodyId id) const;
    void SetLinearDrag(BodyId id, float drag);
    float GetAngularDrag(BodyId id) const;
    void SetAngularDrag(BodyId id, float drag);
    Vector3 GetCentreOfMass(BodyId id) const;
    void SetCentreOfMass(BodyId id, Vector3 localPoint);
    bool IsTrigger(BodyId id) const;
    void SetTrigger(BodyId id, bool trigger);
    // Replaces the boxes; pairs of boxes that are gone end now and are returned.
    std::vector<PairEvent> SetBoxes(BodyId id, std::vector<BoxShape> boxes);
    const std::vector<BoxShape>& GetBoxes(BodyId id) const;
    int GetLayer(BodyId id) const;
    void SetLayer(BodyId id, int layer);

    // Sleeping is Bullet's: a body at rest for a while stops being simulated
    // until something touches or wakes it.
    bool IsSleeping(BodyId id) const;
    void WakeUp(BodyId id);
    void Sleep(BodyId id);
    // Keeps a body awake while it is dynamic (vehicle chassis).
    void SetNeverSleep(BodyId id, bool never);
    std::size_t AwakeDynamicCount() const;
    // Moving (kinematic or dynamic) bodies that Bullet has put to sleep.
    std::size_t SleepingCount() const;

    // Layer matrix, symmetric; all pairs collide by default.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;
    std::uint32_t GetLayerMask(int layer) const { return _layerMasks.at(CheckLayer(layer)); }

    void AddStepListener(IPhysicsStepListener* listener);
    void RemoveStepListener(IPhysicsStepListener* listener);

    // One step of exactly dt seconds, then the pair comparison.
    void Step(float dt);
    const std::vector<PairEvent>& Enters() const { return _enters; }
    const std::vector<PairEvent>& Exits() const { return _exits; }
    // Pairs touching after the last step (sorted). The contact data of a pair
    // between two resting bodies is that of the last step either moved in.
    const std::vector<PairEvent>& CurrentPairs() const { return _pairs; }

    // Resting bodies cost next to nothing: the pair comparison looks again
    // only at the contacts of bodies that were awake in the last step or
    // were changed since the step before (the pairs of two resting bodies
    // cannot have begun or ended), WasLive() tells the component layer
    // which poses may have moved, and Bullet leaves the broadphase boxes of
    // bodies that sleep and were left alone as they are. Off, every contact
    // and every box is looked at again each step and WasLive() always says
    // yes; the events and the simulation are the same to the bit either
    // way (benchmarks and tests compare the two).
    void SetSkipResting(bool skip);
    bool SkipsResting() const { return _skipResting; }
    // Whether the last step may have moved the body or changed its pairs:
    // it was awake during it, or was changed through this class since the
    // step before. True for an unknown id.
    bool WasLive(BodyId id) const;
    // Whether the body was changed through this class since the last step
    // began. True for an unknown id.
    bool IsTouched(BodyId id) const;
    bool AreTouching(BodyId a, BodyId b) const;

    // Closest hit along a ray among solid boxes of the given layers.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask = 0xFFFFFFFFu, BodyId ignore = 0) const;

    // Bullet access for the vehicle layer.
    btDiscreteDynamicsWorld& Native();
    btRigidBody* NativeBody(BodyId id) const;
    BodyId BodyOf(const btRigidBody* body) const;
    int CollisionGroup(BodyId id) const;
    int CollisionMask(BodyId id) const;

    struct Body;

private:
    static int CheckLayer(int layer);
    Body* Find(BodyId id) const;
    // The body without marking it changed (ArgumentException when unknown).
    Body& Look(BodyId id) const;
    // For changes: marks the body touched.
    Body& Get(BodyId id);
    const Body& Get(BodyId id) const;
    void BuildShape(Body& body);
    void ApplyMassAndFlags(Body& body);
    void Reinsert(Body& body);
    std::uint64_t KeyOf(const Body& body, int childIndex) const;
    std::vector<PairEvent> EndPairsWhere(const std::function<bool(const PairEvent&)>& ends);
    void GatherPairs();
    // Brings _pairBodies up to date after _pairs changed.
    void PairsChanged();

    struct Native_;
    std::unique_ptr<Native_> _native;
    // Every body, in no particular order (Body::Slot is its index), and by
    // id: ids are never reused, so a destroyed body leaves a null there.
    std::vector<std::unique_ptr<Body>> _all;
    std::vector<Body*> _byId;
    BodyId _nextId = 1;
    std::vector<std::uint32_t> _layerMasks;
    std::vector<IPhysicsStepListener*> _listeners;
    std::vector<PairEvent> _pairs, _enters, _exits;
    // The bodies of each entry of _pairs, in the same order: the pairs of
    // live bodies are found without walking the whole contact data.
    std::vector<std::pair<BodyId, BodyId>> _pairBodies;
    // Scratch space of GatherPairs, kept to spare allocations: the contact
    // points of one gathering, its pairs, the earlier pairs of live bodies
    // and where they stood, and which bodies are live (by id).
    std::vector<PairEvent> _scratch, _merged, _before;
    std::vector<std::size_t> _livePairAt;
    std::vector<std::uint8_t> _liveById;
    float _lastDt = 0.02f;
    bool _skipResting = true;
};

}  // namespace Engine
