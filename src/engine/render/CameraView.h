#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

// Where the scene is seen from: a perspective camera looking along its -Z.
struct CameraView {
    Vector3 Position{0, 2, 10};
    Quaternion Rotation = Quaternion::Identity();
    float FieldOfView = 60.0f;  // vertical, degrees
    float NearClip = 0.3f;
    float FarClip = 1000.0f;

    Matrix4x4 ViewMatrix() const { return Matrix4x4::View(Position, Rotation); }
    Matrix4x4 ProjectionMatrix(float aspect) const {
        return Matrix4x4::Perspective(FieldOfView, aspect, NearClip, FarClip);
    }

    // A camera at `eye` looking at `target`.
    static CameraView LookAt(Vector3 eye, Vector3 target, float fieldOfView = 60.0f) {
        CameraView view;
        view.Position = eye;
        view.Rotation = Quaternion::LookRotation(target - eye);
        view.FieldOfView = fieldOfView;
        return view;
    }
};

}  // namespace Engine
