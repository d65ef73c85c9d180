#pragma once

#include <cmath>
#include <optional>

#include "engine/math/Vector2.h"

namespace Engine::UI {

// A 2D affine map p' = M p + t, for laying out scaled and rotated widgets.
// Canvas space has +X right and +Y down, so a positive angle turns clockwise
// on screen.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1;  // | a c |
    float tx = 0, ty = 0;              // | b d |

    static Affine2D Identity() { return {}; }
    static Affine2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine2D Rotation(float degrees) {
        float r = degrees * 0.017453292519943295f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    float Determinant() const { return a * d - b * c; }
    // Empty when the map collapses (a zero scale): nothing maps back.
    std::optional<Affine2D> Inverse() const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f)
            return std::nullopt;
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return Affine2D{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

}  // namespace Engine::UI
