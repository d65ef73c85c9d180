/*
 * Stores a box as centre and full size and derives its corners on demand for the overlap tests.
 */
#pragma once

#include "engine/math/Vector3.h"

namespace Engine {

// An axis-aligned box in world space.
struct Bounds {
    Vector3 Center;
    // Must not be negative on any axis: Min() would exceed Max() there and Contains() would reject
    // every point.
    Vector3 Size;

    Vector3 Extents() const { return Size * 0.5f; }
    Vector3 Min() const { return Center - Extents(); }
    Vector3 Max() const { return Center + Extents(); }
    static Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, max - min}; }
    // Points on the faces count as inside.
    bool Contains(Vector3 p) const {
        Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
        // Boxes overlap only if their ranges meet on all three axes; touching faces count.
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
               a1.z >= b0.z;
    }
};

}  // namespace Engine
