#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/CameraView.h"

namespace Engine {

// A perspective camera at its object's position, looking along its forward (-Z).
class Camera final : public Component {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    Camera() = default;
    ~Camera() override;

    float FieldOfView() const { return _fieldOfView; }  // vertical, degrees
    // Clamped to 1..179 degrees.
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return _near; }
    float FarClipPlane() const { return _far; }
    // Near above 0, far beyond near (ignored otherwise).
    void SetClipPlanes(float nearPlane, float farPlane);
    // Among several cameras the one with the highest depth is the main one
    // (after those tagged "MainCamera").
    int Depth() const { return _depth; }
    void SetDepth(int depth) { _depth = depth; }

    // The view this camera sees now.
    CameraView View() const;
    // Window pixel (+Y down) of a world point for a view of this size; z is
    // the distance in front of the camera (negative: behind it).
    Vector3 WorldToScreenPoint(Vector3 world, int width, int height) const;

    void OnEnable() override;
    void OnDisable() override;

    // The camera the scene is drawn with: an enabled camera on an object
    // tagged "MainCamera" (the first to be enabled), else the enabled camera
    // with the highest depth; nullptr when there is none.
    static Camera* Main();
    static const std::vector<Camera*>& Enabled();

private:
    void Unregister();

    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    int _depth = 0;
    bool _registered = false;
};

}  // namespace Engine
