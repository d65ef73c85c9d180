#pragma once

#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneLighting.h"

namespace Engine {

// Everything the renderer needs to draw one 3D frame.
struct SceneFrame {
    CameraView Camera;
    SceneLighting Lighting;
    GroundSettings Ground;
    const DrawList* Items = nullptr;  // may be null: sky and ground only
    float Time = 0.0f;                // seconds, for the parking zone's pulse
};

}  // namespace Engine
