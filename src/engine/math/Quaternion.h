/*
 * Represents rotations as quaternions and converts them from and to axis-angle, Euler angles and
 * look directions. Products chain rotations right to left, and multiplying by a vector rotates it.
 * Those operations and Inverse assume unit length without checking it, so values assembled by hand
 * or worn by long chains of products should pass through Normalized() first.
 */
#pragma once

#include <cmath>

#include "engine/math/Vector3.h"

namespace Engine {

// Unit quaternion rotation. Euler angles are degrees about the X, Y and Z
// axes (right-hand rule), applied Z first, then X, then Y.
struct Quaternion {
    // The default is the identity rotation, not four zeros.
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        // The axis needs no unit length but must have a direction: a near-zero one becomes zero
        // here, and the result then generally lacks unit length.
        Vector3 n = axis.Normalized();
        float h = degrees * 0.008726646259971648f;  // half angle in radians
        float s = std::sin(h);
        // 90 degrees about +Y has a half angle of 45 and gives about (0, 0.707, 0, 0.707).
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts first, so this order of factors is what makes Z come before X
        // and X before Y.
        return AngleAxis(yDeg, Vector3{0, 1, 0}) * AngleAxis(xDeg, Vector3{1, 0, 0}) *
               AngleAxis(zDeg, Vector3{0, 0, 1});
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

    // Euler angles in degrees, each in [0, 360), the inverse of Euler().
    Vector3 EulerAngles() const {
        constexpr float kDeg = 57.29577951308232f;
        // Elements of the rotation matrix R = Ry * Rx * Rz.
        float r12 = 2 * (y * z - w * x);
        // Rounding can push the sine slightly past 1, where asin would return NaN.
        float sx = std::fmax(-1.0f, std::fmin(1.0f, -r12));
        // asin gives only -90 to 90, so other X angles return as an equal rotation in different
        // numbers: Euler(100, 0, 0) reads back as about (80, 180, 180).
        float pitch = std::asin(sx) * kDeg, yaw, roll;
        // Beyond about 89.2 degrees of pitch, both arguments of the yaw and roll atan2 calls
        // approach zero and their angles turn to noise.
        if (std::fabs(sx) < 0.9999f) {
            float r02 = 2 * (x * z + w * y), r22 = 1 - 2 * (x * x + y * y);
            float r10 = 2 * (x * y + w * z), r11 = 1 - 2 * (x * x + z * z);
            yaw = std::atan2(r02, r22) * kDeg;
            roll = std::atan2(r10, r11) * kDeg;
        } else {
            // Looking straight up or down: roll folds into yaw.
            float r00 = 1 - 2 * (y * y + z * z), r20 = 2 * (x * z - w * y);
            // Only the combined turn can be recovered here: Euler(90, 30, 10) comes back as about
            // (90, 20, 0).
            yaw = std::atan2(-r20, r00) * kDeg;
            roll = 0;
        }
        auto wrap = [](float a) {
            // fmod keeps the sign of its input, so -90 stays negative and becomes 270 below.
            a = std::fmod(a, 360.0f);
            return a < 0 ? a + 360.0f : a;
        };
        return {wrap(pitch), wrap(yaw), wrap(roll)};
    }

    constexpr Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    constexpr Vector3 operator*(Vector3 v) const {
        // v' = q v q*, expanded.
        Vector3 u{x, y, z};
        // Two cross products replace two full quaternion products. The shortcut holds only for
        // unit length.
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }

    // This is the conjugate, which equals the inverse only at unit length.
    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }

    Quaternion Normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        // A near-zero quaternion has no usable direction, so the identity stands in and the
        // division is avoided.
        return m > 1e-9f ? Quaternion{x / m, y / m, z / m, w / m} : Identity();
    }

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b) {
        // q and -q are the same rotation, so the sign of the dot product is dropped.
        float d = std::fabs(Dot(a, b));
        return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * 57.29577951308232f;
    }

    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        float d = Dot(a, b);
        // Negating one end keeps its rotation but makes the blend take the shorter arc.
        if (d < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        // For nearly equal rotations sin(theta) nears zero and the division below loses precision.
        // A straight blend is close enough, but must be renormalised.
        if (d > 0.9995f) {
            return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                              a.w + (b.w - a.w) * t}
                .Normalized();
        }
        float theta = std::acos(d);
        float s = std::sin(theta);
        // At t = 0 the weights are 1 and 0, at t = 1 they are 0 and 1. `t` is not clamped.
        float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }

    // Rotation whose forward (-Z) looks along `forward` with `up` as near up as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up()) {
        Vector3 fwd = forward.Normalized();
        if (fwd.SqrMagnitude() < 1e-12f)
            return Identity();
        Vector3 r = Vector3::Cross(fwd, up).Normalized();
        // Looking along `up` leaves no sideways direction, so +Z replaces it. Looking straight up
        // with the default `up` gives r = (1, 0, 0). The last resort covers a view along Z with
        // `up` also along Z.
        if (r.SqrMagnitude() < 1e-12f) {
            r = Vector3::Cross(fwd, Vector3{0, 0, 1}).Normalized();
            if (r.SqrMagnitude() < 1e-12f)
                r = Vector3{1, 0, 0};
        }
        Vector3 u = Vector3::Cross(r, fwd);
        Vector3 f = -fwd;  // the local +Z axis
        // Matrix columns r, u, f -> quaternion.
        float m00 = r.x, m01 = u.x, m02 = f.x;
        float m10 = r.y, m11 = u.y, m12 = f.y;
        float m20 = r.z, m21 = u.z, m22 = f.z;
        // The trace equals 4w² - 1. Each branch divides by four times a component known to be
        // large, which avoids dividing by nearly zero. With no rotation the trace is 3, s is 4 and
        // w is 1.
        float trace = m00 + m11 + m22;
        Quaternion q;
        if (trace > 0) {
            float s = std::sqrt(trace + 1.0f) * 2;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.Normalized();
    }
};

}  // namespace Engine
