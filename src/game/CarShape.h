#pragma once

#include <array>

#include "config/CarConfig.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshData.h"

// A small glowing box of a car (a headlight, a tail light), in the car's frame.
struct CarLamp {
    Engine::Vector3 Centre;
    Engine::Vector3 Size;
};

// How a car's lamps are lit.
struct CarLampState {
    bool Braking = false;
    bool Reversing = false;
};

// The look of a car of each body style, low-poly and built in code: the
// painted body (bonnet, cabin, roof pillars, mirrors), its dark parts (glass,
// bumpers, grille, sills, the insides of the wheel arches), four wheels
// whose rims show them rolling, and the lamps. Every style stands on y = 0
// of its pose, nose towards -Z, with its wheels where the driving physics
// has them, and stays within 2 m by 2 m by 5.2 m.
class CarShape {
public:
    static constexpr float WheelRadius = 0.34f;
    static constexpr float WheelWidth = 0.26f;
    static constexpr float TrackHalfWidth = 0.82f;
    static constexpr float AxleOffset = 1.35f;  // front axle at -Z, rear at +Z

    // How much of a shape there is: all of it; what shows from afar (wheel
    // arches of fewer pieces, no mirrors); what casts the body's shadow (one
    // convex solid round the body's side outline).
    enum class Detail { Full, Coarse, Shadow };
    // Bodies, dark parts and parked trims smaller on screen than this
    // (their bounds, about 6 m across) are drawn coarse: about where a
    // wheel on its own turns coarse (CoarseWheelPixels of its 1 m bounds),
    // so a parked car's wheels look as a driven car's do.
    static constexpr float CoarseCarPixels = 166.0f;

    // The style's shapes in the mesh library (added when first asked for,
    // with their coarse and shadow stand-ins).
    static Engine::MeshId Body(CarBodyStyle style);
    static Engine::MeshId DarkParts(CarBodyStyle style);
    static Engine::MeshId Wheel();
    // A car that never drives (parked, waiting traffic, the showroom's) is
    // three shapes, all placed as the body is: the body, its trim (the dark
    // parts and the four wheels in their rest places) and its lamps (unlit,
    // in their colours, tail and reverse lights off): the same picture as
    // the separate parts in a quarter of the shapes to draw.
    static Engine::MeshId ParkedTrim(CarBodyStyle style);
    static Engine::MeshId ParkedLamps(CarBodyStyle style);
    // Builds the shapes (what the calls above add to the library); the dark
    // parts and the trim cast no shadow, and their Shadow detail is the
    // coarse one.
    static Engine::MeshData BuildBody(CarBodyStyle style, Detail detail = Detail::Full);
    static Engine::MeshData BuildDarkParts(CarBodyStyle style, Detail detail = Detail::Full);
    static Engine::MeshData BuildWheel();
    static Engine::MeshData BuildParkedTrim(CarBodyStyle style, Detail detail = Detail::Full);
    static Engine::MeshData BuildParkedLamps(CarBodyStyle style);
    // The wheel the renderer draws where one is smaller on screen than
    // CoarseWheelPixels (its bounds, about 1 m across): under half the triangles.
    static Engine::MeshData BuildCoarseWheel();
    static constexpr float CoarseWheelPixels = 28.0f;

    // Where the body and dark-parts shapes go in the car's frame (they share it).
    static Engine::Vector3 BodyCentre() { return {0, 1.0f, 0}; }
    static Engine::Vector3 BodyScale() { return {2.0f, 2.0f, 5.2f}; }
    static Engine::Vector3 WheelScale() { return {WheelWidth, WheelRadius * 2, WheelRadius * 2}; }

    // The style's lamps: left then right.
    struct Lamps {
        std::array<CarLamp, 2> Head, Tail, Reverse;
    };
    static const Lamps& LampsOf(CarBodyStyle style);
    static Engine::Color HeadlightColor();
    static Engine::Color TailLightColor(bool braking);
    static Engine::Color ReverseLightColor(bool reversing);

    // The outer size of the style's body: width, height, length (metres).
    static Engine::Vector3 Size(CarBodyStyle style);
    // Where wheel `index` (0 front left, 1 front right, 2 rear left, 3 rear right) sits.
    static Engine::Vector3 WheelCentre(int index);

    // Adds the car to a draw list: body, dark parts and lamps.
    static void AddBody(Engine::DrawList& list, const Engine::Matrix4x4& pose, Engine::Color paint,
                        CarBodyStyle style, CarLampState lamps = {});
    // One wheel whose centre is at `centre` in the car's frame, turned by
    // `steerDegrees` about +Y and rolled by `spinDegrees` about its axle.
    static void AddWheel(Engine::DrawList& list, const Engine::Matrix4x4& pose,
                         Engine::Vector3 centre, float steerDegrees = 0, float spinDegrees = 0);
    // The whole car with its wheels in their rest places.
    static void Add(Engine::DrawList& list, const Engine::Matrix4x4& pose, Engine::Color paint,
                    CarBodyStyle style = CarBodyStyle::Hatchback);
};
