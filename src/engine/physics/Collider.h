#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SyncedPose.h"

namespace Engine {

class Rigidbody;

// A shape that takes part in physics: solid, or a trigger that only reports
// overlaps. A collider on an object with a Rigidbody moves with that body;
// one without moves only when its Transform is moved (static scenery). A
// collider on a child of a Rigidbody's object follows the child's Transform
// without pushing anything (use it for trigger zones of moving objects).
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);

    // World axis-aligned bounds of the shape as it stands now.
    virtual Bounds GetBounds() const = 0;
    // The Rigidbody that moves this collider (own object or an ancestor).
    Rigidbody* AttachedRigidbody() const;
    bool CompareTag(std::string_view tag) const;

    void OnEnable() override;
    void OnDisable() override;

    // Physics bridge internals.
    std::uint64_t Key() const { return _key; }
    // The box in its own object's frame, with the object's scale applied.
    virtual BoxShape LocalShape() const = 0;

protected:
    // Call after a change of the shape.
    void ShapeChanged();

private:
    friend class PhysicsSystem;
    bool _isTrigger = false;
    bool _registered = false;
    std::uint64_t _key = 0;
    BodyId _body = 0;       // the body this collider's box is part of
    bool _ownBody = false;  // that body belongs to this collider alone
    SyncedPose _synced;  // pose last given to its own body
};

}  // namespace Engine
