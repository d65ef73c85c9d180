#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRef.h"
#include "level/ZoneLookup.h"

// Which wheel is still out: four small lamps, one per wheel of the player's
// car in the car's own order (front left, front right, rear left, rear
// right), lit while the zone is checking the car (it has been touched) and
// that wheel stands inside the zone's box, dim otherwise.
class WheelLamps : public Engine::Component {
public:
    std::array<Engine::UI::UiRef<Engine::UI::Image>, 4> Lamps;
    Engine::Color Lit = Engine::Color::Hex(0x34c772);
    Engine::Color Dim = Engine::Color::Hex(0x4a5368);

    void Start() override { LateUpdate(); }
    void LateUpdate() override;

    // What the last frame showed, lamp by lamp.
    const std::array<bool, 4>& LitWheels() const { return _lit; }

private:
    ZoneLookup _zones;
    std::array<bool, 4> _lit{};
};
