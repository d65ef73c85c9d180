#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "foundation/errors/Exceptions.h"

namespace Engine {

namespace {

// Solid pairs count as touching a little before true overlap, so that a body
// resting on another (which Bullet keeps at about zero separation) stays
// "in contact" instead of flickering. Triggers need real overlap.
constexpr float kSolidTouchSlop = 0.01f;

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

auto PairOrder(const PairEvent& p) {
    return std::tie(p.BodyA, p.KeyA, p.BodyB, p.KeyB, p.Trigger);
}
bool PairLess(const PairEvent& a, const PairEvent& b) {
    return PairOrder(a) < PairOrder(b);
}
bool SamePair(const PairEvent& a, const PairEvent& b) {
    return PairOrder(a) == PairOrder(b);
}

}  // namespace

struct PhysicsWorld::Body {
    BodyId Id = 0;
    std::size_t Slot = 0;  // index in PhysicsWorld::_all
    BodySettings S;
    bool NeverSleep = false;
    bool Compound = false;
    // Velocities at the start of the last step: contacts report how the
    // bodies met, not how they bounced.
    btVector3 PreLinear{0, 0, 0}, PreAngular{0, 0, 0};
    std::unique_ptr<btCollisionShape> Shape;
    std::vector<std::unique_ptr<btBoxShape>> Children;
    std::unique_ptr<btDefaultMotionState> Motion;
    std::unique_ptr<btRigidBody> Rigid;
    // Changed through this class (or handed out to Bullet's vehicle code)
    // since the last step began, or a contact of it began or ended in Bullet:
    // its pairs and its pose may have changed though it sleeps.
    bool Touched = true;
    // Awake or touched as the last step began.
    bool LiveAtStep = true;
    // The broadphase box, or the pose Bullet predicts for the step, was
    // last computed while the body was asleep and left alone, so computing
    // it again gives the same (see RestingWorld).
    bool AabbSettled = false;
    bool PredictionSettled = false;

    // Whether the last step may have changed the body's pose or contacts.
    bool Live() const { return LiveAtStep || Touched || Rigid->isActive(); }

    // Bullet keeps the centre of mass as the body origin.
    btTransform ObjectToBody() const {
        return btTransform(btQuaternion::getIdentity(), ToBt(S.CentreOfMass));
    }
};

namespace {

// Whether a pair of bodies can ever respond to or report a contact. Pairs
// that cannot are dropped in the broadphase so they cost nothing.
bool PairMatters(const PhysicsWorld::Body& a, const PhysicsWorld::Body& b);

}  // namespace

// Broadphase filter: layer masks both ways, then the pair-kind rules.
struct LayerPairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* b0 = static_cast<const PhysicsWorld::Body*>(o0->getUserPointer());
        auto* b1 = static_cast<const PhysicsWorld::Body*>(o1->getUserPointer());
        if (b0 == nullptr || b1 == nullptr)
            return true;
        return PairMatters(*b0, *b1);
    }
};

namespace {

// Bullet tells of a manifold that got its first contact point or lost its
// last one: both bodies' pairs have changed.
void TouchManifoldBodies(btPersistentManifold* const& manifold) {
    for (const btCollisionObject* o : {manifold->getBody0(), manifold->getBody1()})
        if (o != nullptr)
            if (auto* body = static_cast<PhysicsWorld::Body*>(o->getUserPointer()))
                body->Touched = true;
}

bool PairMatters(const PhysicsWorld::Body& a, const PhysicsWorld::Body& b) {
    BodyType ta = a.S.Type, tb = b.S.Type;
    if (ta == BodyType::Static && tb == BodyType::Static)
        return false;
    if (a.S.Trigger || b.S.Trigger)
        return true;  // a trigger and at least one moving body
    return ta == BodyType::Dynamic || tb == BodyType::Dynamic;
}

}  // namespace

namespace {

// The broadphase tree moves a box that was not updated for two steps from
// its set of moving boxes to its set of fixed ones. While every box is
// updated at every step (Bullet's own way, the old path) that never
// happens; RestingWorld leaves out the updates that would change nothing,
// and this holds the fixed-set move back, so that both trees, and with them
// the order in which pairs are found, stay exactly as on the old path.
struct SteadyBroadphase final : btDbvtBroadphase {
    bool HoldFixedSet = true;

    void calculateOverlappingPairs(btDispatcher* dispatcher) override {
        if (!HoldFixedSet) {
            btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
            return;
        }
        // The pass moves the list of the stage it steps to; with that list
        // out of its sight it moves nothing, and the list is put back as
        // the stage it now is.
        const int next = (m_stageCurrent + 1) % STAGECOUNT;
        btDbvtProxy* held = m_stageRoots[next];
        m_stageRoots[next] = nullptr;
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
        m_stageRoots[next] = held;
    }
};

// Bullet's world, whose per-body passes leave out sleeping bodies that the
// same pass of the last step already saw asleep and that nothing changed
// since. Such a body keeps its pose and its zero velocity, so the pass
// would write what it wrote then:
//   - the motion prediction: damping leaves a zero velocity at zero, and
//     the pose predicted from it is the one predicted last step;
//   - the box pass: the box made from that pose is the box already set.
class RestingWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    bool SkipSettled = true;

    void predictUnconstraintMotion(btScalar timeStep) override {
        if (!SkipSettled) {
            btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
            return;
        }
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* rigid = m_nonStaticRigidBodies[i];
            if (rigid->isStaticOrKinematicObject())
                continue;
            auto* body = static_cast<PhysicsWorld::Body*>(rigid->getUserPointer());
            const bool quiet = !rigid->isActive() && body != nullptr && !body->LiveAtStep;
            if (quiet && body->PredictionSettled)
                continue;
            rigid->applyDamping(timeStep);
            rigid->predictIntegratedTransform(timeStep, rigid->getInterpolationWorldTransform());
            if (body != nullptr)
                body->PredictionSettled = quiet;
        }
    }

    void updateAabbs() override {
        if (!SkipSettled) {
            btDiscreteDynamicsWorld::updateAabbs();
            return;
        }
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            auto* body = static_cast<PhysicsWorld::Body*>(object->getUserPointer());
            const bool active = object->isActive();
            if (body != nullptr && body->AabbSettled && !active && !body->LiveAtStep)
                continue;
            updateSingleAabb(object);
            if (body != nullptr)
                body->AabbSettled = !active && !body->LiveAtStep;
        }
    }
};

// Bullet's default pools hold 4096 contact manifolds and 4096 collision
// algorithms (about 4 MB, all written when the world is made); a lot needs a
// few hundred at most, and past a pool Bullet takes memory from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

struct PhysicsWorld::Native_ {
    btDefaultCollisionConfiguration Config{PoolSizes()};
    btCollisionDispatcher Dispatcher{&Config};
    SteadyBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    RestingWorld World{&Dispatcher, &Broadphase, &Solver, &Config};
    LayerPairFilter Filter;
};

PhysicsWorld::PhysicsWorld(Vector3 gravity)
    : _native(std::make_unique<Native_>()), _layerMasks(kLayerCount, 0xFFFFFFFFu) {
    _native->World.setGravity(ToBt(gravity));
    _native->World.getPairCache()->setOverlapFilterCallback(&_native->Filter);
    // Bullet keeps these two in globals; every world sets the same function,
    // which only reads the bodies' own user pointers.
    gContactStartedCallback = TouchManifoldBodies;
    gContactEndedCallback = TouchManifoldBodies;
}

PhysicsWorld::~PhysicsWorld() {
    // Every body stays alive until all have left Bullet: removing one ends
    // its manifolds, and that touches the bodies on both sides.
    for (auto& body : _all)
        _native->World.removeRigidBody(body->Rigid.get());
    _all.clear();
    _byId.clear();
}

int PhysicsWorld::CheckLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        throw Tarn::Shared::ArgumentOutOfRangeException(
            "layer", std::to_string(layer), "A physics layer is between 0 and 31.");
    return layer;
}

PhysicsWorld::Body* PhysicsWorld::Find(BodyId id) const {
    return id < _byId.size() ? _byId[id] : nullptr;
}

PhysicsWorld::Body& PhysicsWorld::Look(BodyId id) const {
    Body* b = Find(id);
    if (b == nullptr)
        throw Tarn::Shared::ArgumentException("No physics body " + std::to_string(id) + ".", "id");
    return *b;
}

PhysicsWorld::Body& PhysicsWorld::Get(BodyId id) {
    // Every change goes through here.
    Body& b = Look(id);
    b.Touched = true;
    return b;
}

const PhysicsWorld::Body& PhysicsWorld::Get(BodyId id) const {
    return Look(id);
}

void PhysicsWorld::BuildShape(Body& body) {
    body.Children.clear();
    body.Shape.reset();
    const auto& boxes = body.S.Boxes;
    auto makeBox = [](const BoxShape& box) {
        btVector3 half(std::fabs(box.Size.x) * 0.5f, std::fabs(box.Size.y) * 0.5f,
                       std::fabs(box.Size.z) * 0.5f);
        half.setMax(btVector3(0.001f, 0.001f, 0.001f));
        auto shape = std::make_unique<btBoxShape>(half);
        // Bullet's margin lives inside the box; keep it small for thin boxes.
        shape->setMargin(std::min(0.04f, 0.2f * half.minAxis()));
        return shape;
    };
    bool simple = boxes.size() == 1 &&
                  (boxes[0].Centre - body.S.CentreOfMass).SqrMagnitude() < 1e-12f &&
                  std::fabs(boxes[0].Rotation.w) > 0.999999f;
    body.Compound = !simple;
    if (simple) {
        body.Shape = makeBox(boxes[0]);
        return;
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(boxes.size()));
    for (const BoxShape& box : boxes) {
        auto child = makeBox(box);
        btTransform local(ToBt(box.Rotation.Normalized()), ToBt(box.Centre - body.S.CentreOfMass));
        compound->addChildShape(local, child.get());
        body.Children.push_back(std::move(child));
    }
    body.Shape = std::move(compound);
}

void PhysicsWorld::ApplyMassAndFlags(Body& body) {
    btRigidBody& r = *body.Rigid;
    int flags = r.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    btVector3 inertia(0, 0, 0);
    float mass = 0.0f;
    switch (body.S.Type) {
        case BodyType::Static:
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            break;
        case BodyType::Kinematic:
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            break;
        case BodyType::Dynamic:
            mass = std::max(body.S.Mass, 1e-4f);
            if (!body.S.Boxes.empty())
                body.Shape->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(mass, mass, mass) * (1.0f / 6.0f);
            break;
    }
    if (body.S.Trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // setMassProps marks a massless body static, so the flags come after it.
    r.setMassProps(mass, inertia);
    r.setCollisionFlags(flags);
    r.updateInertiaTensor();
    if (body.S.Type != BodyType::Dynamic) {
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
    }
    // Drag is applied by Step() so that it means the same at any step length.
    r.setDamping(0, 0);
    r.setFriction(body.S.Friction);
    r.setRestitution(body.S.Restitution);
    // Kept awake only while simulated: a parked kinematic car may sleep.
    if (body.NeverSleep && body.S.Type == BodyType::Dynamic)
        r.forceActivationState(DISABLE_DEACTIVATION);
    else if (r.getActivationState() == DISABLE_DEACTIVATION)
        r.forceActivationState(ACTIVE_TAG);
}

int PhysicsWorld::CollisionGroup(BodyId id) const {
    return static_cast<int>(1u << Get(id).S.Layer);
}

int PhysicsWorld::CollisionMask(BodyId id) const {
    return static_cast<int>(_layerMasks[Get(id).S.Layer]);
}

void PhysicsWorld::Reinsert(Body& body) {
    auto& world = _native->World;
    world.removeRigidBody(body.Rigid.get());
    world.addRigidBody(body.Rigid.get(), static_cast<int>(1u << body.S.Layer),
                       static_cast<int>(_layerMasks[body.S.Layer]));
    if (body.S.Type != BodyType::Static)
        body.Rigid->activate(true);
}

BodyId PhysicsWorld::CreateBody(const BodySettings& settings) {
    CheckLayer(settings.Layer);
    auto body = std::make_unique<Body>();
    body->Id = _nextId++;
    body->S = settings;
    body->S.Rotation = settings.Rotation.Normalized();
    BuildShape(*body);
    btTransform pose(ToBt(body->S.Rotation), ToBt(body->S.Position));
    body->Motion = std::make_unique<btDefaultMotionState>(pose * body->ObjectToBody());
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, body->Motion.get(), body->Shape.get());
    body->Rigid = std::make_unique<btRigidBody>(info);
    body->Rigid->setUserPointer(body.get());
    body->Rigid->setUserIndex(static_cast<int>(body->Id));
    ApplyMassAndFlags(*body);
    BodyId id = body->Id;
    Body& ref = *body;
    ref.Slot = _all.size();
    if (_byId.size() <= id)
        _byId.resize(id + 1, nullptr);
    _byId[id] = &ref;
    _all.push_back(std::move(body));
    _native->World.addRigidBody(ref.Rigid.get(), static_cast<int>(1u << ref.S.Layer),
                                static_cast<int>(_layerMasks[ref.S.Layer]));
    return id;
}

std::vector<PairEvent> PhysicsWorld::EndPairsWhere(
    const std::function<bool(const PairEvent&)>& ends) {
    std::vector<PairEvent> ended;
    auto keep = std::stable_partition(_pairs.begin(), _pairs.end(),
                                      [&](const PairEvent& p) { return !ends(p); });
    ended.assign(keep, _pairs.end());
    _pairs.erase(keep, _pairs.end());
    PairsChanged();
    return ended;
}

std::vector<PairEvent> PhysicsWorld::DestroyBody(BodyId id) {
    Body* body = Find(id);
    if (body == nullptr)
        return {};
    _native->World.removeRigidBody(body->Rigid.get());
    const std::size_t slot = body->Slot;
    _byId[id] = nullptr;
    if (slot + 1 != _all.size()) {
        _all[slot] = std::move(_all.back());
        _all[slot]->Slot = slot;
    }
    _all.pop_back();
    return EndPairsWhere([id](const PairEvent& p) { return p.BodyA == id || p.BodyB == id; });
}

bool PhysicsWorld::HasBody(BodyId id) const {
    return Find(id) != nullptr;
}

Vector3 PhysicsWorld::GetPosition(BodyId id) const {
    const Body& b = Get(id);
    btTransform t;
    if (b.S.Type == BodyType::Kinematic)
        b.Motion->getWorldTransform(t);
    else
        t = b.Rigid->getWorldTransform();
    return FromBt((t * b.ObjectToBody().inverse()).getOrigin());
}

Quaternion PhysicsWorld::GetRotation(BodyId id) const {
    const Body& b = Get(id);
    btTransform t;
    if (b.S.Type == BodyType::Kinematic)
        b.Motion->getWorldTransform(t);
    else
        t = b.Rigid->getWorldTransform();
    return FromBt(t.getRotation());
}

void PhysicsWorld::SetPose(BodyId id, Vector3 position, Quaternion rotation) {
    Body& b = Get(id);
    btTransform t = btTransform(ToBt(rotation.Normalized()), ToBt(position)) * b.ObjectToBody();
    b.Rigid->setWorldTransform(t);
    b.Rigid->setInterpolationWorldTransform(t);
    b.Rigid->setCenterOfMassTransform(t);
    b.Motion->setWorldTransform(t);
    _native->World.updateSingleAabb(b.Rigid.get());
    if (b.S.Type != BodyType::Static)
        b.Rigid->activate(true);
}

void PhysicsWorld::MoveKinematic(BodyId id, Vector3 position, Quaternion rotation) {
    Body& b = Look(id);
    if (b.S.Type != BodyType::Kinematic) {
        SetPose(id, position, rotation);
        return;
    }
    btTransform t = btTransform(ToBt(rotation.Normalized()), ToBt(position)) * b.ObjectToBody();
    btTransform current;
    b.Motion->getWorldTransform(current);
    if (current == t)
        return;
    b.Touched = true;
    b.Motion->setWorldTransform(t);
    b.Rigid->activate(true);
}

Vector3 PhysicsWorld::GetVelocity(BodyId id) const {
    return FromBt(Get(id).Rigid->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(BodyId id, Vector3 v) {
    Body& b = Get(id);
    if (b.S.Type != BodyType::Dynamic)
        return;
    b.Rigid->setLinearVelocity(ToBt(v));
    if (v.SqrMagnitude() > 0)
        b.Rigid->activate(true);
}

Vector3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    return FromBt(Get(id).Rigid->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vector3 w) {
    Body& b = Get(id);
    if (b.S.Type != BodyType::Dynamic)
        return;
    b.Rigid->setAngularVelocity(ToBt(w));
    if (w.SqrMagnitude() > 0)
        b.Rigid->activate(true);
}

Vector3 PhysicsWorld::GetPointVelocity(BodyId id, Vector3 worldPoint) const {
    const btRigidBody& r = *Get(id).Rigid;
    return FromBt(r.getVelocityInLocalPoint(ToBt(worldPoint) - r.getCenterOfMassPosition()));
}

void PhysicsWorld::AddImpulse(BodyId id, Vector3 impulse, Vector3 worldPoint) {
    Body& b = Get(id);
    if (b.S.Type != BodyType::Dynamic)
        return;
    b.Rigid->activate(true);
    b.Rigid->applyImpulse(ToBt(impulse), ToBt(worldPoint) - b.Rigid->getCenterOfMassPosition());
}

void PhysicsWorld::AddForce(BodyId id, Vector3 force) {
    Body& b = Get(id);
    if (b.S.Type != BodyType::Dynamic)
        return;
    b.Rigid->activate(true);
    b.Rigid->applyCentralForce(ToBt(force));
}

BodyType PhysicsWorld::GetType(BodyId id) const {
    return Get(id).S.Type;
}

void PhysicsWorld::SetType(BodyId id, BodyType type) {
    Body& b = Get(id);
    if (b.S.Type == type)
        return;
    if (type == BodyType::Kinematic) {
        // Continue from where the body is now.
        b.Motion->setWorldTransform(b.Rigid->getWorldTransform());
    }
    b.S.Type = type;
    ApplyMassAndFlags(b);
    Reinsert(b);
}

float PhysicsWorld::GetMass(BodyId id) const {
    return Get(id).S.Mass;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    if (!(mass > 0))
        throw std::invalid_argument("mass must be positive");
    Body& b = Get(id);
    b.S.Mass = mass;
    if (b.S.Type == BodyType::Dynamic)
        ApplyMassAndFlags(b);
}

float PhysicsWorld::GetLinearDrag(BodyId id) const {
    return Get(id).S.LinearDrag;
}
void PhysicsWorld::SetLinearDrag(BodyId id, float drag) {
    Get(id).S.LinearDrag = std::max(0.0f, drag);
}
float PhysicsWorld::GetAngularDrag(BodyId id) const {
    return Get(id).S.AngularDrag;
}
void PhysicsWorld::SetAngularDrag(BodyId id, float drag) {
    Get(id).S.AngularDrag = std::max(0.0f, drag);
}

Vector3 PhysicsWorld::GetCentreOfMass(BodyId id) const {
    return Get(id).S.CentreOfMass;
}

void PhysicsWorld::SetCentreOfMass(BodyId id, Vector3 localPoint) {
    Body& b = Get(id);
    if (b.S.CentreOfMass == localPoint)
        return;
    // Keep the object frame where it is while the body origin moves.
    btTransform object = b.Rigid->getWorldTransform() * b.ObjectToBody().inverse();
    btVector3 v = b.Rigid->getLinearVelocity(), w = b.Rigid->getAngularVelocity();
    b.S.CentreOfMass = localPoint;
    BuildShape(b);
    b.Rigid->setCollisionShape(b.Shape.get());
    ApplyMassAndFlags(b);
    btTransform t = object * b.ObjectToBody();
    b.Rigid->setWorldTransform(t);
    b.Rigid->setInterpolationWorldTransform(t);
    b.Rigid->setCenterOfMassTransform(t);
    b.Motion->setWorldTransform(t);
    if (b.S.Type == BodyType::Dynamic) {
        b.Rigid->setLinearVelocity(v);
        b.Rigid->setAngularVelocity(w);
    }
    Reinsert(b);
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
    return Get(id).S.Trigger;
}

void PhysicsWorld::SetTrigger(BodyId id, bool trigger) {
    Body& b = Get(id);
    if (b.S.Trigger == trigger)
        return;
    b.S.Trigger = trigger;
    ApplyMassAndFlags(b);
    Reinsert(b);
}

std::vector<PairEvent> PhysicsWorld::SetBoxes(BodyId id, std::vector<BoxShape> boxes) {
    Body& b = Get(id);
    btTransform t = b.Rigid->getWorldTransform();
    btVector3 v = b.Rigid->getLinearVelocity(), w = b.Rigid->getAngularVelocity();
    b.S.Boxes = std::move(boxes);
    BuildShape(b);
    b.Rigid->setCollisionShape(b.Shape.get());
    ApplyMassAndFlags(b);
    b.Rigid->setWorldTransform(t);
    if (b.S.Type == BodyType::Dynamic) {
        b.Rigid->setLinearVelocity(v);
        b.Rigid->setAngularVelocity(w);
    }
    Reinsert(b);
    const auto& kept = b.S.Boxes;
    auto gone = [&](std::uint64_t key) {
        return std::none_of(kept.begin(), kept.end(),
                            [key](const BoxShape& s) { return s.Key == key; });
    };
    return EndPairsWhere([&](const PairEvent& p) {
        return (p.BodyA == id && gone(p.KeyA)) || (p.BodyB == id && gone(p.KeyB));
    });
}

const std::vector<BoxShape>& PhysicsWorld::GetBoxes(BodyId id) const {
    return Get(id).S.Boxes;
}

int PhysicsWorld::GetLayer(BodyId id) const {
    return Get(id).S.Layer;
}

void PhysicsWorld::SetLayer(BodyId id, int layer) {
    CheckLayer(layer);
    Body& b = Get(id);
    if (b.S.Layer == layer)
        return;
    b.S.Layer = layer;
    Reinsert(b);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    return Get(id).Rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyId id) {
    Body& b = Get(id);
    if (b.S.Type != BodyType::Static)
        b.Rigid->activate(true);
}

void PhysicsWorld::Sleep(BodyId id) {
    Body& b = Get(id);
    if (b.NeverSleep || b.S.Type == BodyType::Static)
        return;
    b.Rigid->setLinearVelocity(btVector3(0, 0, 0));
    b.Rigid->setAngularVelocity(btVector3(0, 0, 0));
    b.Rigid->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::SetNeverSleep(BodyId id, bool never) {
    Body& b = Get(id);
    b.NeverSleep = never;
    if (never && b.S.Type == BodyType::Dynamic)
        b.Rigid->forceActivationState(DISABLE_DEACTIVATION);
    else if (b.Rigid->getActivationState() == DISABLE_DEACTIVATION)
        b.Rigid->forceActivationState(ACTIVE_TAG);
}

std::size_t PhysicsWorld::AwakeDynamicCount() const {
    std::size_t n = 0;
    for (const auto& b : _all)
        if (b->S.Type == BodyType::Dynamic && b->Rigid->isActive())
            ++n;
    return n;
}

std::size_t PhysicsWorld::SleepingCount() const {
    std::size_t n = 0;
    for (const auto& b : _all)
        if (b->S.Type != BodyType::Static && b->Rigid->getActivationState() == ISLAND_SLEEPING)
            ++n;
    return n;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    CheckLayer(a);
    CheckLayer(b);
    auto set = [&](int row, int column) {
        if (collide)
            _layerMasks[row] |= 1u << column;
        else
            _layerMasks[row] &= ~(1u << column);
    };
    set(a, b);
    set(b, a);
    // Pairs already in the broadphase were admitted under the old masks.
    std::vector<Body*> affected;
    for (auto& body : _all)
        if (body->S.Layer == a || body->S.Layer == b)
            affected.push_back(body.get());
    std::sort(affected.begin(), affected.end(),
              [](const Body* x, const Body* y) { return x->Id < y->Id; });
    for (Body* body : affected)
        Reinsert(*body);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    return (_layerMasks.at(CheckLayer(a)) >> CheckLayer(b)) & 1u;
}

void PhysicsWorld::AddStepListener(IPhysicsStepListener* listener) {
    if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
        _listeners.push_back(listener);
}

void PhysicsWorld::RemoveStepListener(IPhysicsStepListener* listener) {
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0))
        return;
    _lastDt = dt;
    auto listeners = _listeners;
    for (IPhysicsStepListener* l : listeners)
        l->PreStep(dt);
    for (auto& b : _all) {
        b->LiveAtStep = b->Touched || b->Rigid->isActive();
        b->Touched = false;
        b->PreLinear = b->Rigid->getLinearVelocity();
        b->PreAngular = b->Rigid->getAngularVelocity();
        if (b->S.Type != BodyType::Dynamic || !b->Rigid->isActive())
            continue;
        if (b->S.LinearDrag > 0)
            b->Rigid->setLinearVelocity(b->Rigid->getLinearVelocity() /
                                        (1.0f + b->S.LinearDrag * dt));
        if (b->S.AngularDrag > 0)
            b->Rigid->setAngularVelocity(b->Rigid->getAngularVelocity() /
                                         (1.0f + b->S.AngularDrag * dt));
    }
    _native->World.stepSimulation(dt, 0);
    for (IPhysicsStepListener* l : listeners)
        l->PostStep(dt);
    GatherPairs();
}

std::uint64_t PhysicsWorld::KeyOf(const Body& body, int childIndex) const {
    const auto& boxes = body.S.Boxes;
    if (boxes.empty())
        return 0;
    if (!body.Compound || childIndex < 0 || childIndex >= static_cast<int>(boxes.size()))
        return boxes[0].Key;
    return boxes[static_cast<std::size_t>(childIndex)].Key;
}

void PhysicsWorld::GatherPairs() {
    // A manifold whose two bodies both rested through the step and were left
    // alone was neither refreshed nor solved by Bullet, so its pairs are the
    // ones already in _pairs: only the others are gathered again. Which
    // bodies are live is worked out once, by id, for all the looks below.
    _liveById.assign(_byId.size(), 0);
    for (const auto& b : _all)
        _liveById[b->Id] = !_skipResting || b->Live();
    auto liveId = [this](int id) {
        return id > 0 && static_cast<std::size_t>(id) < _liveById.size() &&
               _liveById[static_cast<std::size_t>(id)] != 0;
    };
    std::vector<PairEvent>& now = _scratch;
    now.clear();
    btCollisionDispatcher& dispatcher = _native->Dispatcher;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0)
            continue;
        // Every body of this world carries its id as Bullet's user index.
        if (!liveId(m->getBody0()->getUserIndex()) && !liveId(m->getBody1()->getUserIndex()))
            continue;
        const auto* b0 = static_cast<const Body*>(m->getBody0()->getUserPointer());
        const auto* b1 = static_cast<const Body*>(m->getBody1()->getUserPointer());
        if (b0 == nullptr || b1 == nullptr || b0 == b1)
            continue;
        bool trigger = b0->S.Trigger || b1->S.Trigger;
        float slop = trigger ? 0.0f : kSolidTouchSlop;
        bool swap = b1->Id < b0->Id;
        for (int c = 0; c < n; ++c) {
            const btManifoldPoint& pt = m->getContactPoint(c);
            if (pt.getDistance() > slop)
                continue;
            PairEvent e;
            e.Trigger = trigger;
            std::uint64_t k0 = KeyOf(*b0, pt.m_index0), k1 = KeyOf(*b1, pt.m_index1);
            Vector3 p0 = FromBt(pt.getPositionWorldOnA()), p1 = FromBt(pt.getPositionWorldOnB());
            Vector3 normalOnB = FromBt(pt.m_normalWorldOnB);  // points from body1 to body0
            Vector3 point = (p0 + p1) * 0.5f;
            auto velocityAt = [&point](const Body& b) {
                btVector3 r = ToBt(point) - b.Rigid->getCenterOfMassPosition();
                return FromBt(b.PreLinear + b.PreAngular.cross(r));
            };
            Vector3 v0 = velocityAt(*b0), v1 = velocityAt(*b1);
            if (!swap) {
                e.BodyA = b0->Id, e.KeyA = k0, e.BodyB = b1->Id, e.KeyB = k1;
                e.Normal = normalOnB;
                e.RelativeVelocity = v0 - v1;
            } else {
                e.BodyA = b1->Id, e.KeyA = k1, e.BodyB = b0->Id, e.KeyB = k0;
                e.Normal = -normalOnB;
                e.RelativeVelocity = v1 - v0;
            }
            e.Point = point;
            e.Impulse = pt.getAppliedImpulse();
            now.push_back(e);
        }
    }
    std::stable_sort(now.begin(), now.end(), PairLess);
    // One entry per pair: the first point, with the impulses of all points.
    std::vector<PairEvent>& merged = _merged;
    merged.clear();
    for (const PairEvent& e : now) {
        if (!merged.empty() && SamePair(merged.back(), e))
            merged.back().Impulse += e.Impulse;
        else
            merged.push_back(e);
    }
    // The pairs of the last step that are gathered again (they have a live
    // body), in order, and where they stand; the others are kept as they were.
    _livePairAt.clear();
    for (std::size_t i = 0; i < _pairBodies.size(); ++i)
        if (_liveById[_pairBodies[i].first] != 0 || _liveById[_pairBodies[i].second] != 0)
            _livePairAt.push_back(i);
    std::vector<PairEvent>& before = _before;
    before.clear();
    for (std::size_t i : _livePairAt)
        before.push_back(_pairs[i]);
    _enters.clear();
    _exits.clear();
    std::set_difference(merged.begin(), merged.end(), before.begin(), before.end(),
                        std::back_inserter(_enters), PairLess);
    std::set_difference(before.begin(), before.end(), merged.begin(), merged.end(),
                        std::back_inserter(_exits), PairLess);
    if (_enters.empty() && _exits.empty()) {
        // The same pairs as before: only their contact data is new.
        for (std::size_t k = 0; k < _livePairAt.size(); ++k)
            _pairs[_livePairAt[k]] = merged[k];
        return;
    }
    std::vector<PairEvent>& kept = _before;
    kept.clear();
    std::size_t next = 0;
    for (std::size_t i = 0; i < _pairs.size(); ++i) {
        if (next < _livePairAt.size() && _livePairAt[next] == i)
            ++next;
        else
            kept.push_back(_pairs[i]);
    }
    _pairs.clear();
    std::merge(kept.begin(), kept.end(), merged.begin(), merged.end(), std::back_inserter(_pairs),
               PairLess);
    PairsChanged();
}

void PhysicsWorld::PairsChanged() {
    _pairBodies.clear();
    for (const PairEvent& p : _pairs)
        _pairBodies.emplace_back(p.BodyA, p.BodyB);
}

bool PhysicsWorld::AreTouching(BodyId a, BodyId b) const {
    if (b < a)
        std::swap(a, b);
    return std::any_of(_pairs.begin(), _pairs.end(),
                       [&](const PairEvent& p) { return p.BodyA == a && p.BodyB == b; });
}

namespace {

// Collects the bodies whose broadphase boxes the ray crosses.
struct RayCandidates : btBroadphaseRayCallback {
    RayCandidates(const btVector3& from, const btVector3& to) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        Hits.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*> Hits;
};

// Exact ray against an oriented box given in world space. Rays that start
// inside the box do not hit it.
bool RayBox(const btVector3& origin, const btVector3& dir, const btTransform& box,
            const btVector3& half, float maxDistance, float& distance, btVector3& normal) {
    btMatrix3x3 inv = box.getBasis().transpose();
    btVector3 o = inv * (origin - box.getOrigin());
    btVector3 d = inv * dir;
    float tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (o[i] < -half[i] || o[i] > half[i])
                return false;
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar)
            return false;
    }
    if (axis < 0 || tNear < 0 || tNear > maxDistance)
        return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = box.getBasis() * n;
    distance = tNear;
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                           std::uint32_t layerMask, BodyId ignore) const {
    Vector3 dirV = direction.Normalized();
    if (dirV.SqrMagnitude() == 0 || !(maxDistance > 0))
        return false;
    btVector3 from = ToBt(origin), dir = ToBt(dirV), to = from + dir * maxDistance;
    RayCandidates candidates(from, to);
    _native->Broadphase.rayTest(from, to, candidates);
    bool found = false;
    float best = maxDistance;
    for (const btCollisionObject* obj : candidates.Hits) {
        const auto* body = static_cast<const Body*>(obj->getUserPointer());
        if (body == nullptr || body->Id == ignore || body->S.Trigger)
            continue;
        if (((layerMask >> body->S.Layer) & 1u) == 0)
            continue;
        btTransform object = obj->getWorldTransform() * body->ObjectToBody().inverse();
        for (const BoxShape& box : body->S.Boxes) {
            btTransform local(ToBt(box.Rotation.Normalized()), ToBt(box.Centre));
            btVector3 half(std::fabs(box.Size.x) * 0.5f, std::fabs(box.Size.y) * 0.5f,
                           std::fabs(box.Size.z) * 0.5f);
            float distance;
            btVector3 normal;
            if (RayBox(from, dir, object * local, half, best, distance, normal) &&
                (!found || distance < best)) {
                found = true;
                best = distance;
                hit.Body = body->Id;
                hit.Key = box.Key;
                hit.Point = FromBt(from + dir * distance);
                hit.Normal = FromBt(normal);
                hit.Distance = distance;
            }
        }
    }
    return found;
}

btDiscreteDynamicsWorld& PhysicsWorld::Native() {
    return _native->World;
}

btRigidBody* PhysicsWorld::NativeBody(BodyId id) const {
    Body& b = Look(id);
    // The caller may push or move it behind our back (a static body has
    // nothing that can change).
    if (b.S.Type != BodyType::Static)
        b.Touched = true;
    return b.Rigid.get();
}

void PhysicsWorld::SetSkipResting(bool skip) {
    if (skip == _skipResting)
        return;
    // The old path does not keep the settled marks up to date.
    for (auto& b : _all)
        b->AabbSettled = b->PredictionSettled = false;
    _skipResting = skip;
    _native->World.SkipSettled = skip;
    _native->Broadphase.HoldFixedSet = skip;
}

bool PhysicsWorld::WasLive(BodyId id) const {
    const Body* b = Find(id);
    return b == nullptr || !_skipResting || b->Live();
}

bool PhysicsWorld::IsTouched(BodyId id) const {
    const Body* b = Find(id);
    return b == nullptr || !_skipResting || b->Touched;
}

BodyId PhysicsWorld::BodyOf(const btRigidBody* body) const {
    const auto* b = body != nullptr ? static_cast<const Body*>(body->getUserPointer()) : nullptr;
    return b != nullptr ? b->Id : 0;
}

}  // namespace Engine
