/*
 * Builds and applies 4x4 transforms for column vectors, so in a product the right-hand matrix acts
 * first. TRS places an object, View reuses TRS for the opposite motion of a camera, and
 * Perspective makes the projection that MultiplyPoint completes with its divide by w. Inverse
 * undoes any of these as long as the matrix is not singular. Everything reads and writes elements
 * through the same column-major layout, either by At() or by raw index.
 */
#pragma once

#include <array>
#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

// Column-major 4x4 matrix (m[column * 4 + row]), as OpenGL takes it.
struct Matrix4x4 {
    // Starts as the identity; TRS relies on this for its bottom row. The translation sits in
    // elements 12, 13 and 14.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return {}; }

    // Indices are not checked; both must be 0 to 3. At(0, 3), for example, is m[12], the X
    // translation.
    float& At(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float At(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

    Matrix4x4 operator*(const Matrix4x4& o) const {
        // The result goes into a separate matrix, so neither operand changes while its elements
        // are still being read.
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += At(rr, k) * o.At(k, c);
                r.At(rr, c) = s;
            }
        return r;
    }

    Vector3 MultiplyPoint(Vector3 p) const {
        float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
        float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
        float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
        float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
        // Affine matrices give w = 1 and skip the divide. With w = 0 the point has no finite
        // position, so the undivided values are returned instead of infinities.
        return w != 0 && w != 1 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
    }
    // Leaves out the translation column and the divide, as suits directions and offsets. Scale
    // still applies, so a unit vector may not stay one.
    Vector3 MultiplyVector(Vector3 v) const {
        return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
                At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
                At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
    }

    // Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s) {
        // Expects a unit quaternion, since the formulas below are a pure rotation only then. The
        // bottom row keeps the identity's 0, 0, 0, 1.
        Matrix4x4 r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        // Each rotation column is multiplied by one scale factor, which makes scaling happen along
        // the object's own axes, before it is rotated.
        r.At(0, 0) = (1 - 2 * (yy + zz)) * s.x;
        r.At(1, 0) = (2 * (xy + wz)) * s.x;
        r.At(2, 0) = (2 * (xz - wy)) * s.x;
        r.At(0, 1) = (2 * (xy - wz)) * s.y;
        r.At(1, 1) = (1 - 2 * (xx + zz)) * s.y;
        r.At(2, 1) = (2 * (yz + wx)) * s.y;
        r.At(0, 2) = (2 * (xz + wy)) * s.z;
        r.At(1, 2) = (2 * (yz - wx)) * s.z;
        r.At(2, 2) = (1 - 2 * (xx + yy)) * s.z;
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        return r;
    }

    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        Matrix4x4 r;
        // Clears the identity's diagonal; a 1 left in At(3, 3) would be added to w and spoil the
        // divide.
        r.m.fill(0);
        // The constant is pi / 360, so this takes the tangent of half the vertical field of view.
        float f = 1.0f / std::tan(fovYDegrees * 0.008726646259971648f);
        r.At(0, 0) = f / aspect;
        r.At(1, 1) = f;
        // These two terms map depth to [-1, 1] after the divide by w. With near 1 and far 3 they
        // are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. Equal planes would
        // divide by zero.
        r.At(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        r.At(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        // Makes w equal to -z, the distance in front of the camera, so farther points shrink more.
        r.At(3, 2) = -1;
        return r;
    }

    // View matrix of a camera at `eye` with `rotation` (it looks along its -Z).
    static Matrix4x4 View(Vector3 eye, Quaternion rotation) {
        Quaternion inv = rotation.Inverse();
        // TRS rotates before it translates, so the eye offset has to be rotated beforehand. An
        // unrotated camera at (0, 0, 5) gets (0, 0, -5), which puts the world origin 5 ahead of
        // it.
        Vector3 t = inv * (-eye);
        return TRS(t, inv, Vector3::One());
    }

    // The general inverse (for picking and the like).
    Matrix4x4 Inverse() const {
        // Computes the adjugate, the transposed matrix of cofactors, and divides it by the
        // determinant. The signs and index triples follow the column-major layout.
        const auto& a = m;
        std::array<float, 16> inv{};
        inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
                 a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
        inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
                 a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
        inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
                 a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
                  a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
                 a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
        inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
                 a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
        inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
                 a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
                  a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
                 a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
        inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
                 a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
        inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
                  a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
                  a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
                 a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
        inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
                 a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
        inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
                  a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
        inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
                  a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
        // Row 0 of the adjugate times column 0 of the matrix yields the determinant, reusing
        // cofactors already computed.
        float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
        Matrix4x4 r;
        // A singular matrix yields the identity, with no error reported. The limit is absolute: a
        // uniform scale of 1e-7 has determinant 1e-21 and is treated as singular too.
        if (std::fabs(det) < 1e-20f)
            return r;
        for (std::size_t i = 0; i < 16; ++i)
            r.m[i] = inv[i] / det;
        return r;
    }
};

}  // namespace Engine
