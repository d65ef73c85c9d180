/*
 * Provides the three-component vector that the rotation, matrix and bounds code builds on.
 * Operators work per component and return new values, while the static functions cover products,
 * distances and per-component limits. Degenerate input gives a defined result in Normalized and
 * Angle, but division by a scalar is unchecked.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace Engine {

// Metres in a right-handed frame as OpenGL has it: +X right, +Y up, and
// forward is -Z. A positive turn about +Y (yaw) turns forward towards -X (left).
struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, -1}; }
    static constexpr Vector3 Back() { return {0, 0, 1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    // Exact comparison without tolerance: it detects an unchanged value, not two nearly equal
    // results.
    constexpr bool operator==(const Vector3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Cheaper than Magnitude() for comparisons, provided the limit is squared as well.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const {
        float m = Magnitude();
        // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). At 1e-6 or shorter the result is zero,
        // which callers can test for, as Quaternion::LookRotation does.
        return m > 1e-6f ? *this / m : Zero();
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of arguments sets the sign: Cross(Right(), Up()) is Back(), and swapping them
    // gives Forward(). Parallel inputs give zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // `t` is not clamped, so values outside [0, 1] run past the ends.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // Picks each component separately, so the result may equal neither input; folding points
    // through Min and Max this way yields their enclosing box.
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    // Unsigned angle in degrees.
    static float Angle(Vector3 a, Vector3 b) {
        float d = a.Magnitude() * b.Magnitude();
        // A vector without length has no angle, so 0 is returned instead of dividing by zero.
        if (d < 1e-12f)
            return 0.0f;
        // Rounding can take the cosine just past 1 for parallel vectors, and acos would then
        // return NaN.
        return std::acos(std::clamp(Dot(a, b) / d, -1.0f, 1.0f)) * 57.29577951308232f;
    }
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

}  // namespace Engine
