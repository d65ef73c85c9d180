#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace Engine {

// A box collider: `Size` and `Center` in the object's own frame (scaled by it).
class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vector3 size, Vector3 center = {}, bool trigger = false);

    Vector3 Size() const { return _size; }
    // Negative sizes count as their absolute value.
    void SetSize(Vector3 size);
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);

    Bounds GetBounds() const override;
    BoxShape LocalShape() const override;

private:
    Vector3 _size{1, 1, 1};
    Vector3 _center;
};

}  // namespace Engine
