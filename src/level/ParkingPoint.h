#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

// The parking zone of a level. Nothing is checked until the player's car
// first touches the zone; from then on the zone shows green while every
// wheel of the car stands inside its box and red otherwise, and the first
// frame with every wheel inside completes the level. Heading and speed play
// no part, and a car that touched the zone once may leave and come back.
class ParkingPoint : public Engine::Component {
public:
    // The zone created last.
    static inline Engine::Ref<ParkingPoint> instance;

    // The player's car, taken when the zone starts.
    Engine::Ref<Engine::GameObject> player;
    // The zone's position on the ground, truncated toward zero (for reference only).
    std::int32_t ParkingX = 0;
    std::int32_t ParkingZ = 0;
    // The car has touched the zone and the check runs.
    bool ParkingTrack = false;

    // Set up with the scene: the zone's looks while the car is not, or is,
    // fully inside; the zone's box (a trigger; its world bounds are the
    // parking area); the renderer that draws the zone; the arrow that points
    // to it.
    Engine::Material Red;
    Engine::Material Green;
    Engine::Ref<Engine::Collider> Collider;
    Engine::Ref<Engine::MeshRenderer> MeshRenderer;
    Engine::Ref<Engine::GameObject> Arrow;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    // Every wheel of the active player vehicle stands inside the zone's box.
    bool IsParkingPositionAcceptable() const;
    // Completes the level when the position is acceptable.
    void CheckParking();
    // Back to the state of a new zone, for a level set up again in the same
    // scene: no check running until the car touches the zone, the arrow
    // shown, and the look the zone had when the scene was built. It also
    // becomes the instance, being the zone of the level now shown.
    void Reset();

private:
    // Keeps the renderer's look as the scene built it (once).
    void RecordNeutralLook();

    std::optional<Engine::Material> _neutralLook;
};
