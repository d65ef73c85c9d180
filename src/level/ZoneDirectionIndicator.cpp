/*
 * Measures the way from the player's car to the parking zone in each late update, projects the
 * zone's centre onto the canvas and then hides the arrow or places it. Placement has three cases:
 * on screen but far, ahead but outside the view, and behind the camera. Position, turn and text
 * are written before the indicator is activated, so it doesn't appear at an old place.
 */
#include "level/ZoneDirectionIndicator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/ui/Canvas.h"
#include "level/GameManager.h"
#include "level/ParkingPoint.h"

namespace {

constexpr float kDegrees = 57.29577951308232f;

Engine::Vector3 ZoneCentre(const ParkingPoint& zone) {
    if (const Engine::Collider* box = zone.Collider.Get())
        return box->GetBounds().Center;
    return zone.GetTransform().Position();
}

}  // namespace

void ZoneDirectionIndicator::Hide() {
    _showing = false;
    if (Engine::UI::Widget* w = Indicator.Get(); w && w->ActiveSelf())
        w->SetActive(false);
}

void ZoneDirectionIndicator::LateUpdate() {
    Engine::UI::Widget* indicator = Indicator.Get();
    Engine::GameObject* car = GameManager::MainPlayer.Get();
    ParkingPoint* zone = _zones.Current();
    Engine::Camera* camera = Engine::Camera::Main();
    Engine::UI::Canvas* canvas = indicator ? indicator->GetCanvas() : nullptr;
    if (!indicator || !car || !zone || !camera || !canvas || GameManager::IsLevelComplete ||
        GameManager::isGameover) {
        Hide();
        return;
    }

    const Engine::Vector3 target = ZoneCentre(*zone);
    const Engine::Vector3 from = car->GetTransform().Position();
    // Height is left out: 3 m across and 4 m along give 5 m, even on a slope.
    const float dx = target.x - from.x, dz = target.z - from.z;
    _distance = std::sqrt(dx * dx + dz * dz);

    const Engine::Vector2 size = canvas->Size();
    // Passing the canvas size as the screen size gives a point in canvas units, comparable with
    // the margins.
    const Engine::Vector3 p = camera->WorldToScreenPoint(
        target, static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    const bool onScreen = p.z > 0 && p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
    if (onScreen && _distance <= FarDistance) {
        Hide();
        return;
    }

    // The band the arrow stays in, and its middle.
    const Engine::Vector2 lo{SideMargin, TopMargin};
    // Keeps hi from falling below lo on a small canvas, which std::clamp requires: at a width of
    // 600, 600 - 320 = 280 is raised to 320.
    const Engine::Vector2 hi{std::max(size.x - SideMargin, lo.x),
                             std::max(size.y - BottomMargin, lo.y)};
    const Engine::Vector2 centre = (lo + hi) * 0.5f;
    Engine::Vector2 at;
    if (onScreen) {
        at = {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y - AboveZone, lo.y, hi.y)};
        _heading = 90;
    } else if (p.z > 0) {
        // Ahead but outside the view: where the line from the band's middle
        // to the zone leaves the band.
        const Engine::Vector2 d{p.x - centre.x, p.y - centre.y};
        // The smaller scale meets its edge first. With half sizes 400 and 300 and d = (800, 150),
        // tx is 0.5 and ty is 2, so the arrow sits at (400, 75) from the middle. The huge value
        // stands in for a division by nearly zero.
        const float tx = std::fabs(d.x) > 1e-6f ? (hi.x - centre.x) / std::fabs(d.x) : 1e30f;
        const float ty = std::fabs(d.y) > 1e-6f ? (hi.y - centre.y) / std::fabs(d.y) : 1e30f;
        at = centre + d * std::min(tx, ty);
        _heading = std::atan2(d.y, d.x) * kDegrees;
    } else {
        // Behind the camera: at the side to turn to, pointing from sideways
        // (the zone beside the car) down to straight down (right behind it).
        const Engine::Vector3 local = camera->View().ViewMatrix().MultiplyPoint(target);
        const bool right = local.x >= 0;
        // Maps 90 to 180 degrees off the view direction to 0 to 1. At 135 degrees it is 0.5: the
        // arrow sits three quarters of the way down the band and heads 45 on the right or 135 on
        // the left.
        const float behind = std::clamp(std::fabs(std::atan2(local.x, -local.z)) * kDegrees - 90.0f,
                                        0.0f, 90.0f) / 90.0f;
        at = {right ? hi.x : lo.x, lo.y + (hi.y - lo.y) * (0.5f + 0.5f * behind)};
        _heading = right ? 90 * behind : 180 - 90 * behind;
    }

    indicator->SetPosition(at);
    if (Engine::UI::Widget* arrow = Arrow.Get())
        arrow->SetLocalEulerAngles({0, 0, _heading});
    if (Engine::UI::Text* text = DistanceText.Get())
        text->SetText(std::to_string(static_cast<long>(std::lround(_distance))) + " m");
    if (!indicator->ActiveSelf())
        indicator->SetActive(true);
    _showing = true;
}
