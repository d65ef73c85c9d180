/*
 * Keeps a process-wide list of enabled cameras, picks the main one from it and projects world
 * points to pixels. OnEnable appends the camera; OnDisable and the destructor both take it out,
 * and _registered makes the second removal harmless, so the list holds no destroyed camera.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> enabled;
    return enabled;
}

}  // namespace

Camera::~Camera() {
    Unregister();
}

void Camera::SetFieldOfView(float degrees) {
    if (std::isfinite(degrees))
        _fieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!(std::isfinite(nearPlane) && std::isfinite(farPlane) && nearPlane > 0 &&
          farPlane > nearPlane))
        return;
    _near = nearPlane;
    _far = farPlane;
}

CameraView Camera::View() const {
    CameraView view;
    const Transform& t = GetTransform();
    view.Position = t.Position();
    view.Rotation = t.Rotation();
    view.FieldOfView = _fieldOfView;
    view.NearClip = _near;
    view.FarClip = _far;
    return view;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, int width, int height) const {
    CameraView view = View();
    Vector3 local = view.ViewMatrix().MultiplyPoint(world);
    float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    // The factor is pi / 360, which gives half the angle in radians. With 90 degrees f is 1, so in
    // an 800 x 400 view the local point (1, 1, -2) has nx 0.25 and ny 0.5 and lands on pixel (500,
    // 100) with depth 2.
    float f = 1.0f / std::tan(_fieldOfView * 0.008726646259971648f);
    float depth = -local.z;
    // A point level with the camera would divide by almost zero, so it gets the middle of the
    // view.
    if (std::fabs(depth) < 1e-6f)
        return {static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f, 0};
    float nx = local.x * f / aspect / depth, ny = local.y * f / depth;
    return {(nx + 1) * 0.5f * static_cast<float>(width),
            (1 - ny) * 0.5f * static_cast<float>(height), depth};
}

void Camera::OnEnable() {
    if (_registered)
        return;
    Registry().push_back(this);
    _registered = true;
}

void Camera::OnDisable() {
    Unregister();
}

void Camera::Unregister() {
    if (!_registered)
        return;
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _registered = false;
}

const std::vector<Camera*>& Camera::Enabled() {
    return Registry();
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : Registry())
        if (c->GetGameObject().CompareTag(MainCameraTag))
            return c;
    // The strict comparison leaves equal depths to the camera enabled first: of 0, 5 and 5 the
    // second wins.
    for (Camera* c : Registry())
        if (best == nullptr || c->_depth > best->_depth)
            best = c;
    return best;
}

}  // namespace Engine
