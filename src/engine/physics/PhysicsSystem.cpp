/*
 * Keeps the bodies of a PhysicsWorld in line with the components of game objects and carries the
 * results back. Registering a component or changing its set-up just queues its object; Rebuild
 * later turns the object's registered colliders and Rigidbody into bodies, before the next step or
 * earlier through EnsureBuilt. Each component's _synced remembers the pose last exchanged, which
 * is how a move by code is told from a move by physics. World and components are linked by
 * collider keys, so pair events and ray hits are turned back into colliders through FindCollider.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

namespace {

// Kinematic bodies moved further than this in one step are placed, not moved.
constexpr float kTeleportDistance = 2.0f;

// The rotation is compared component by component without tolerance, so q and -q count as
// different although they turn alike; the cost is one extra pose update.
bool SamePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) {
    return p == p2 && q.x == q2.x && q.y == q2.y && q.z == q2.z && q.w == q2.w;
}

// The Rigidbody that carries `object` without being on it: the nearest on an
// ancestor, registered with physics.
Rigidbody* CarrierOf(GameObject& object) {
    Transform* parent = object.GetTransform().Parent();
    if (parent == nullptr)
        return nullptr;
    // The search starts at the parent, since a Rigidbody on the object itself is handled by
    // Rebuild. If the one found is not active the answer is nullptr, with no further look upwards.
    Rigidbody* rb = parent->GetGameObject().GetComponentInParent<Rigidbody>();
    return rb != nullptr && rb->IsActiveAndEnabled() ? rb : nullptr;
}

}  // namespace

PhysicsSystem& PhysicsSystem::Install(Runtime& runtime) {
    if (auto* existing = runtime.GetSystem<PhysicsSystem>())
        return *existing;
    return runtime.AddSystem(std::make_unique<PhysicsSystem>(), Order);
}

PhysicsSystem* PhysicsSystem::TryCurrent() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->GetSystem<PhysicsSystem>() : nullptr;
}

PhysicsSystem& PhysicsSystem::Current() {
    if (auto* system = TryCurrent())
        return *system;
    throw Tarn::Shared::InvalidOperationException(
        "No physics system: install it with PhysicsSystem::Install on the running engine");
}

PhysicsSystem::PhysicsSystem(Vector3 gravity) : _world(std::make_unique<PhysicsWorld>(gravity)) {}

// No pair is reported as ended here. The ids are zeroed because the world they refer to goes away
// with the system.
PhysicsSystem::~PhysicsSystem() {
    // Components that outlive the system must not call back into it.
    for (Collider* c : _colliderOrder) {
        c->_registered = false;
        c->_body = 0;
        c->_ownBody = false;
    }
    for (Rigidbody* rb : _bodies) {
        rb->_registered = false;
        rb->_body = 0;
    }
}

// The world stores which layers do collide, hence the negation here and in the getter. It sets
// both directions, puts the bodies of both layers back into the broadphase, and throws for a layer
// outside 0 to 31.
void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
    _world->SetLayerCollision(a, b, !ignore);
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const {
    return !_world->GetLayerCollision(a, b);
}

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, float maxDistance, ColliderHit& hit,
                            std::uint32_t layerMask) const {
    RaycastHit raw;
    if (!_world->Raycast(origin, direction, maxDistance, raw, layerMask))
        return false;
    // The world knows only keys. Should the key have no registered collider, the result is false
    // although `hit` has been written, so callers must go by the return value.
    hit.HitCollider = FindCollider(raw.Key);
    hit.Point = raw.Point;
    hit.Normal = raw.Normal;
    hit.Distance = raw.Distance;
    return hit.HitCollider != nullptr;
}

Collider* PhysicsSystem::FindCollider(std::uint64_t key) const {
    auto it = _colliders.find(key);
    return it == _colliders.end() ? nullptr : it->second;
}

void PhysicsSystem::Add(Collider& collider) {
    if (collider._registered)
        return;
    collider._registered = true;
    // Keys start at 1 and are not reused: 0, which the world reports for a body without boxes,
    // finds no collider, and an event with an old key cannot reach a newer one.
    collider._key = _nextKey++;
    _colliders[collider._key] = &collider;
    _colliderOrder.push_back(&collider);
    Invalidate(collider.GetGameObject());
}

// The order matters: _registered is cleared first so that Rebuild leaves this collider out, and
// the key is erased last so that Deliver can still find it and tell both sides that their pairs
// ended.
void PhysicsSystem::Remove(Collider& collider) {
    if (!collider._registered)
        return;
    collider._registered = false;
    std::vector<PairEvent> ended;
    if (collider._ownBody && collider._body != 0) {
        ended = _world->DestroyBody(collider._body);
        collider._body = 0;
        collider._ownBody = false;
    } else if (collider._body != 0) {
        // Part of a rigid body's shape: rebuild that body without it (this
        // tells the pairs of its box that they ended).
        collider._body = 0;
        Rebuild(collider.GetGameObject());
    }
    DeliverEnded(ended);
    _colliders.erase(collider._key);
    _colliderOrder.erase(std::remove(_colliderOrder.begin(), _colliderOrder.end(), &collider),
                         _colliderOrder.end());
}

void PhysicsSystem::Add(Rigidbody& body) {
    if (body._registered)
        return;
    body._registered = true;
    _bodies.push_back(&body);
    Invalidate(body.GetGameObject());
}

// Destroys the body at once, but leaves the colliders registered. Those that were boxes of it lose
// their id, while colliders with a body of their own keep it; the queued rebuild then sorts them
// all out without this Rigidbody.
void PhysicsSystem::Remove(Rigidbody& body) {
    if (!body._registered)
        return;
    body._registered = false;
    std::vector<PairEvent> ended;
    if (body._body != 0) {
        BodyId old = body._body;
        ended = _world->DestroyBody(old);
        body._body = 0;
        for (Collider* c : body.GetGameObject().GetComponents<Collider>())
            if (c->_body == old && !c->_ownBody)
                c->_body = 0;
    }
    DeliverEnded(ended);
    _bodies.erase(std::remove(_bodies.begin(), _bodies.end(), &body), _bodies.end());
    // Its colliders stay, now as scenery.
    Invalidate(body.GetGameObject());
}

// Queues an object at most once. A Ref is kept instead of a pointer because the object may be gone
// by the time the queue is worked off.
void PhysicsSystem::Invalidate(GameObject& object) {
    Ref<GameObject> ref(object);
    if (std::find(_dirty.begin(), _dirty.end(), ref) == _dirty.end())
        _dirty.push_back(ref);
}

void PhysicsSystem::EnsureBuilt(GameObject& object) {
    Ref<GameObject> ref(object);
    auto it = std::find(_dirty.begin(), _dirty.end(), ref);
    if (it == _dirty.end())
        return;
    // Taken off the queue before the rebuild, so that a hook which invalidates the object again
    // during it leaves a fresh entry behind.
    _dirty.erase(it);
    Rebuild(object);
}

void PhysicsSystem::RebuildDirty() {
    while (!_dirty.empty()) {
        // Rebuilding can end pairs and so run hooks that queue more objects. The list is moved
        // aside so that it does not change while it is walked, and the outer loop picks up what
        // was added.
        auto dirty = std::move(_dirty);
        _dirty.clear();
        for (const Ref<GameObject>& ref : dirty)
            if (GameObject* object = ref.Get())
                Rebuild(*object);
    }
}

// Used when a collider becomes part of a rigid body's shape. Pairs are told apart by body id too,
// so if it still touches something, the next step finds that as a new pair.
void PhysicsSystem::ReleaseOwnBody(Collider& collider) {
    if (collider._ownBody && collider._body != 0)
        DeliverEnded(_world->DestroyBody(collider._body));
    collider._body = 0;
    collider._ownBody = false;
}

void PhysicsSystem::UpdateOwnBody(Collider& c, Rigidbody* carrier) {
    const Transform& t = c.GetTransform();
    // A carried collider gets a kinematic body since the world drops pairs of two static ones: a
    // trigger on a moving object would otherwise miss static scenery.
    BodyType type = carrier != nullptr ? BodyType::Kinematic : BodyType::Static;
    BoxShape box = c.LocalShape();
    if (!c._ownBody || c._body == 0) {
        BodySettings s;
        s.Type = type;
        s.Position = t.Position();
        s.Rotation = t.Rotation();
        s.Boxes.push_back(box);
        s.Trigger = c.IsTrigger();
        s.Layer = c.GetGameObject().Layer();
        c._body = _world->CreateBody(s);
        c._ownBody = true;
        c._synced.Record(t);
        // No layer is -1, so the next SyncLayer is sure to ask the world once before it relies on
        // the remembered value.
        c._synced.Layer = -1;
        return;
    }
    // Changing the boxes in place, instead of making a new body, keeps the pairs whose box key is
    // still there, so no needless exit and enter are told.
    DeliverEnded(_world->SetBoxes(c._body, {box}));
    _world->SetType(c._body, type);
    _world->SetTrigger(c._body, c.IsTrigger());
}

// Without a registered Rigidbody each collider gets its own body. With one, the solid colliders
// become boxes of a single body and each trigger gets its own. For example, two solids and one
// trigger give a body with two boxes plus a separate kinematic trigger body.
void PhysicsSystem::Rebuild(GameObject& object) {
    Rigidbody* rb = object.GetComponent<Rigidbody>();
    if (rb != nullptr && !rb->_registered)
        rb = nullptr;
    std::vector<Collider*> colliders;
    for (Collider* c : object.GetComponents<Collider>())
        if (c->_registered)
            colliders.push_back(c);
    if (rb == nullptr) {
        Rigidbody* carrier = CarrierOf(object);
        for (Collider* c : colliders) {
            if (!c->_ownBody)
                c->_body = 0;
            UpdateOwnBody(*c, carrier);
        }
        return;
    }

    std::vector<Collider*> members;
    for (Collider* c : colliders)
        if (!c->IsTrigger())
            members.push_back(c);
    // With triggers alone, the rigid body itself becomes the trigger and takes all their boxes.
    // With no colliders at all, this stays false and the body is built without boxes.
    bool triggerBody = members.empty() && !colliders.empty();
    if (members.empty())
        members = colliders;
    std::vector<BoxShape> boxes;
    for (Collider* c : members)
        boxes.push_back(c->LocalShape());

    const Transform& t = object.GetTransform();
    BodyType type = rb->_isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    std::vector<PairEvent> ended;
    if (rb->_body == 0) {
        BodySettings s;
        s.Type = type;
        s.Mass = rb->_mass;
        s.Position = t.Position();
        s.Rotation = t.Rotation();
        s.CentreOfMass = rb->_centerOfMass;
        s.Boxes = std::move(boxes);
        s.Trigger = triggerBody;
        s.Layer = object.Layer();
        s.LinearDrag = rb->_drag;
        s.AngularDrag = rb->_angularDrag;
        rb->_body = _world->CreateBody(s);
        rb->_synced.Record(t);
        rb->_synced.Layer = -1;
    } else {
        // An existing body gets new boxes, trigger flag and type here; mass, drag and centre of
        // mass are handed over at creation only.
        ended = _world->SetBoxes(rb->_body, std::move(boxes));
        _world->SetTrigger(rb->_body, triggerBody);
        _world->SetType(rb->_body, type);
    }
    for (Collider* c : members) {
        if (c->_ownBody)
            ReleaseOwnBody(*c);
        c->_body = rb->_body;
        c->_ownBody = false;
    }
    for (Collider* c : colliders)
        if (std::find(members.begin(), members.end(), c) == members.end()) {
            if (!c->_ownBody)
                c->_body = 0;
            UpdateOwnBody(*c, rb);
        }
    // Told last, when every collider already points to its new body, so that hooks run on a
    // finished set-up.
    DeliverEnded(ended);
}

// The remembered layer spares a call into the world for each body at each step. The world is
// changed only on a real difference, because SetLayer takes the body out and inserts it again.
void PhysicsSystem::SyncLayer(BodyId body, int layer, SyncedPose& synced) {
    if (synced.Layer == layer)
        return;
    if (_world->GetLayer(body) != layer)
        _world->SetLayer(body, layer);
    synced.Layer = layer;
}

void PhysicsSystem::SyncBeforeStep() {
    RebuildDirty();
    const bool skip = _world->SkipsResting();
    for (Rigidbody* rb : _bodies) {
        if (rb->_body == 0)
            continue;
        GameObject& object = rb->GetGameObject();
        SyncLayer(rb->_body, object.Layer(), rb->_synced);
        const Transform& t = object.GetTransform();
        // Not moved since the last look: a kinematic body is already on its
        // way there (unless something else moved it), a dynamic one is there.
        const bool unchanged = skip && rb->_synced.Unchanged(t);
        if (rb->_isKinematic) {
            // A touched body goes on to MoveKinematic even when its Transform is unchanged, as
            // something other than this sync may have moved it. If its target is still the same,
            // that call changes nothing.
            if (unchanged && !_world->IsTouched(rb->_body))
                continue;
            Vector3 p = t.Position();
            Quaternion q = t.Rotation();
            // A jump this far in one step is a placement, not a motion that
            // should shove whatever is in between.
            if (Vector3::Distance(p, rb->_synced.Position) > kTeleportDistance)
                _world->SetPose(rb->_body, p, q);
            else
                _world->MoveKinematic(rb->_body, p, q);
            rb->_synced.Record(t);
        } else if (!unchanged) {
            // The pose version can move without the pose changing. SetPose wakes the body, so the
            // values are compared first and a resting body is left asleep.
            Vector3 p = t.Position();
            Quaternion q = t.Rotation();
            // Moved by code since the last step: take it there.
            if (!SamePose(p, q, rb->_synced.Position, rb->_synced.Rotation))
                _world->SetPose(rb->_body, p, q);
            rb->_synced.Record(t);
        }
    }
    for (Collider* c : _colliderOrder) {
        if (!c->_ownBody || c->_body == 0)
            continue;
        GameObject& object = c->GetGameObject();
        SyncLayer(c->_body, object.Layer(), c->_synced);
        const Transform& t = object.GetTransform();
        if (skip && c->_synced.Unchanged(t))
            continue;
        Vector3 p = t.Position();
        Quaternion q = t.Rotation();
        if (!SamePose(p, q, c->_synced.Position, c->_synced.Rotation)) {
            // Static scenery is placed directly whatever the distance. A carried kinematic body
            // that went from x = 0 to x = 1.5 is moved, and one that went to x = 3 is placed, as 3
            // exceeds the limit of 2.
            if (_world->GetType(c->_body) == BodyType::Kinematic &&
                Vector3::Distance(p, c->_synced.Position) <= kTeleportDistance)
                _world->MoveKinematic(c->_body, p, q);
            else
                _world->SetPose(c->_body, p, q);
        }
        c->_synced.Record(t);
    }
}

void PhysicsSystem::SyncAfterStep() {
    for (Rigidbody* rb : _bodies) {
        // Sleeping bodies too: one may have fallen asleep during this step.
        if (rb->_body == 0 || rb->_isKinematic)
            continue;
        Transform& t = rb->GetTransform();
        // A body that rested through the step has the pose it had when it
        // was last written, and writing that again into an unchanged
        // Transform would give the same values.
        if (!_world->WasLive(rb->_body) && rb->_synced.Written &&
            t.PoseVersion() == rb->_synced.WrittenVersion)
            continue;
        t.SetPositionAndRotation(_world->GetPosition(rb->_body), _world->GetRotation(rb->_body));
        // Read back what the Transform made of it, so that only a change by
        // code counts as a teleport before the next step.
        rb->_synced.Record(t);
        // Kept apart from what Record stores, because SyncBeforeStep records too. After a move by
        // code the two versions differ, so the pose is written back even if the body rested.
        rb->_synced.WrittenVersion = t.PoseVersion();
        rb->_synced.Written = true;
    }
}

// Poses are written back before any hook runs, so hooks see where the step left things. The events
// are held in local lists because hooks may change the world while they are delivered.
void PhysicsSystem::FixedStep(float dt) {
    SyncBeforeStep();
    _world->Step(dt);
    ++_steps;
    SyncAfterStep();
    std::vector<PairEvent> exits = _world->Exits();
    std::vector<PairEvent> enters = _world->Enters();
    for (const PairEvent& e : exits)
        Deliver(e, false);
    for (const PairEvent& e : enters)
        Deliver(e, true);
}

void PhysicsSystem::DeliverEnded(const std::vector<PairEvent>& ended) {
    for (const PairEvent& e : ended)
        Deliver(e, false);
}

namespace {

// The objects that hear about a collider's pairs: its own, and the object
// of the rigid body that carries it when that is another one.
template <class F>
void ForListeners(Collider& c, F&& tell) {
    GameObject& own = c.GetGameObject();
    tell(own);
    Rigidbody* rb = c.AttachedRigidbody();
    if (rb != nullptr && &rb->GetGameObject() != &own)
        tell(rb->GetGameObject());
}

}  // namespace

// Does nothing when either key is no longer registered, as when an earlier hook of the same step
// disabled one of the colliders.
void PhysicsSystem::Deliver(const PairEvent& pair, bool begun) {
    Collider* a = FindCollider(pair.KeyA);
    Collider* b = FindCollider(pair.KeyB);
    if (a == nullptr || b == nullptr || a == b)
        return;
    // Hooks may disable either side; the components stay alive until the
    // end of the frame, so the references hold.
    if (pair.Trigger) {
        if (begun) {
            ForListeners(*a, [&](GameObject& o) { o.SendTriggerEnter(*b); });
            ForListeners(*b, [&](GameObject& o) { o.SendTriggerEnter(*a); });
        } else {
            ForListeners(*a, [&](GameObject& o) { o.SendTriggerExit(*b); });
            ForListeners(*b, [&](GameObject& o) { o.SendTriggerExit(*a); });
        }
        return;
    }
    if (!begun)
        return;  // solid contacts report their start only
    // The pair's normal points from B to A. If A falls at 3 onto floor B with impulse 50, A is
    // told normal (0, 1, 0), velocity (0, -3, 0) and impulse (0, 50, 0), and B the negatives. The
    // impulse is the sum over all contact points, though just the first point is passed on.
    Vector3 impulse = pair.Normal * pair.Impulse;
    Collision forA(*b, {{pair.Point, pair.Normal}}, pair.RelativeVelocity, impulse);
    Collision forB(*a, {{pair.Point, -pair.Normal}}, -pair.RelativeVelocity, -impulse);
    ForListeners(*a, [&](GameObject& o) { o.SendCollisionEnter(forA); });
    ForListeners(*b, [&](GameObject& o) { o.SendCollisionEnter(forB); });
}

}  // namespace Engine
