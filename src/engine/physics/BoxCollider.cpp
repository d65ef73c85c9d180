/*
 * Turns a box given in object space into the scaled shape for physics and into world bounds.
 * Setters store the new value before calling ShapeChanged(), and both results are computed from
 * the Transform on each call.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

BoxCollider::BoxCollider(Vector3 size, Vector3 center, bool trigger)
    : _size(Abs(size)), _center(center) {
    // Not registered yet, so no rebuild is asked for.
    Collider::SetIsTrigger(trigger);
}

void BoxCollider::SetSize(Vector3 size) {
    size = Abs(size);
    // An equal size returns early and so causes no needless invalidation.
    if (size == _size)
        return;
    _size = size;
    ShapeChanged();
}

void BoxCollider::SetCenter(Vector3 center) {
    if (center == _center)
        return;
    _center = center;
    ShapeChanged();
}

BoxShape BoxCollider::LocalShape() const {
    Vector3 scale = GetTransform().LossyScale();
    BoxShape box;
    box.Centre = Vector3::Scale(_center, scale);
    // A mirroring scale may be negative: the centre must follow it, but the size has to stay
    // positive.
    box.Size = Abs(Vector3::Scale(_size, scale));
    box.Key = Key();
    return box;
}

Bounds BoxCollider::GetBounds() const {
    const Transform& t = GetTransform();
    Vector3 position = t.Position();
    Quaternion rotation = t.Rotation();
    BoxShape box = LocalShape();
    Vector3 half = box.Size * 0.5f;
    // Starts inverted, so the first corner replaces both limits.
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the signs: i = 5 is binary 101, giving +x, -y, +z.
        Vector3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                       (i & 4) ? half.z : -half.z};
        // LocalShape() has already applied the scale, so only rotation and position remain.
        Vector3 world = position + rotation * (box.Centre + corner);
        lo = Vector3::Min(lo, world);
        hi = Vector3::Max(hi, world);
    }
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace Engine
