#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawList.h"

namespace Engine {

// One flying piece of a burst.
struct Particle {
    Vector3 Position;
    Vector3 Velocity;  // m/s
    Quaternion Rotation;
    Vector3 SpinAxis{0, 1, 0};  // it tumbles about this axis ...
    float SpinDegrees = 0;      // ... at this rate (degrees a second)
    Engine::Color Color = Engine::Color::White();
    float Age = 0;       // seconds since it was launched
    float Lifetime = 1;  // seconds it lives
    // 1 when launched, falling to 0 at the end of its life.
    float Opacity() const;
};

// A short burst of small coloured quads (thin tumbling tiles) thrown out from
// its object: each flies off with a random velocity, falls under gravity,
// bounces on the floor and fades out over its life. Driven by game time, so
// it stops with it; drawn by the render system while enabled and active.
//
// The particles live in world space: once launched they no longer follow the
// object. To let a burst finish after its owner is hidden or destroyed, put
// it on a child object and detach that (Transform::SetParent(nullptr)) before
// playing it. Disabling or deactivating the burst drops its particles.
class ParticleBurst final : public Component {
public:
    ~ParticleBurst() override;

    // How many quads one Play() launches.
    int Count = 20;
    // The colours to draw from, uniformly, one per quad.
    std::vector<Engine::Color> Colors{Engine::Color::White()};
    // Launch speed (m/s) and its random spread (a share of Speed, 0..1).
    float Speed = 4.5f;
    float SpeedSpread = 0.5f;
    // Added to the random launch direction's height before it is normalised:
    // 0 throws evenly all round, 1 mostly upwards.
    float UpwardBias = 1.0f;
    float Gravity = 9.81f;  // m/s^2, downwards
    float Drag = 0.6f;      // velocity is divided by (1 + Drag x dt) each frame
    // Each quad lives between 70 % and 100 % of this (seconds).
    float Lifetime = 1.0f;
    float Size = 0.2f;  // edge length of a quad, metres
    // Height of the floor the quads bounce on and come to rest on.
    float FloorHeight = 0.0f;
    // Unlit quads keep their colour in shadow; lit ones are shaded.
    bool Unlit = true;

    // Launches Count quads from the object's world position (added to any
    // still in flight). Needs a running engine for its random numbers.
    void Play();
    // Drops every quad at once.
    void Clear();
    // Some quads are still in flight.
    bool IsPlaying() const { return !_particles.empty(); }
    const std::vector<Particle>& Particles() const { return _particles; }

    // The material a quad is drawn with at its present opacity.
    Material MaterialOf(const Particle& p) const;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // Every burst that is enabled and active now.
    static const std::vector<ParticleBurst*>& Enabled();
    // Adds one item per quad in flight of every enabled burst to `list`.
    static void CollectAll(DrawList& list);

private:
    void Step(float dt);
    void Unregister();

    std::vector<Particle> _particles;
    std::size_t _slot = static_cast<std::size_t>(-1);  // index in the enabled list
};

}  // namespace Engine
