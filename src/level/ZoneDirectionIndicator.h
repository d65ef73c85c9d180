#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"
#include "level/ZoneLookup.h"

// Where to go: while the level is played and its parking zone is off screen
// or far from the car, an arrow at the edge of the screen points to the
// zone with the distance in metres ("42 m"). A zone that is far but on
// screen gets the arrow just above it, pointing down at it; a zone behind
// the camera gets it at the side to turn to. Hidden while the
// zone is on screen and near, without a car, a zone or a camera, and once
// the level is complete or lost.
class ZoneDirectionIndicator : public Engine::Component {
public:
    // Beyond this distance (metres, along the ground) the zone counts as far.
    static constexpr float FarDistance = 25.0f;
    // Where the arrow's centre may go, as distances from the screen's sides,
    // top and bottom (canvas units): clear of the HUD's labels at the top and
    // of the driving controls along the bottom and in the corners.
    static constexpr float SideMargin = 320.0f;
    static constexpr float TopMargin = 300.0f;
    static constexpr float BottomMargin = 560.0f;
    // How far above a far zone on screen the arrow floats, canvas units.
    static constexpr float AboveZone = 90.0f;

    // Set up with the screen: the whole indicator (moved about the canvas),
    // the arrow inside it (turned; it points along +x unturned) and the
    // distance label.
    Engine::UI::UiRef<Engine::UI::Widget> Indicator;
    Engine::UI::UiRef<Engine::UI::Widget> Arrow;
    Engine::UI::UiRef<Engine::UI::Text> DistanceText;

    void Start() override { LateUpdate(); }
    void LateUpdate() override;

    // What the last frame showed: whether the indicator is up, the distance
    // and the arrow's heading on screen (degrees, 0 = right, 90 = down).
    bool IsShowing() const { return _showing; }
    float Distance() const { return _distance; }
    float Heading() const { return _heading; }

private:
    void Hide();

    ZoneLookup _zones;
    bool _showing = false;
    float _distance = 0;
    float _heading = 0;
};
