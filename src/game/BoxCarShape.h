#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/DrawList.h"

// A simple car made of boxes (body, cabin, windows, lights) on four cylinder
// wheels, about 1.8 m wide and 4.2 m long, its front towards -Z, standing on y = 0
// of `pose`.
class BoxCarShape {
public:
    static constexpr float WheelRadius = 0.34f;
    static constexpr float WheelWidth = 0.26f;
    static constexpr float TrackHalfWidth = 0.82f;
    static constexpr float AxleOffset = 1.35f;  // front axle at -Z, rear at +Z

    // The car's body parts (everything but the wheels).
    static void AddBody(Engine::DrawList& list, const Engine::Matrix4x4& pose, Engine::Color paint);
    // One wheel whose centre is at `centre` in the car's frame, turned by
    // `steerDegrees` about +Y and rolled by `spinDegrees` about its axle.
    static void AddWheel(Engine::DrawList& list, const Engine::Matrix4x4& pose,
                         Engine::Vector3 centre, float steerDegrees = 0, float spinDegrees = 0);
    // The whole car with its wheels in their rest places.
    static void Add(Engine::DrawList& list, const Engine::Matrix4x4& pose, Engine::Color paint);
    // Where wheel `index` (0 front left, 1 front right, 2 rear left, 3 rear right) sits.
    static Engine::Vector3 WheelCentre(int index);
};
