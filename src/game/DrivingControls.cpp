/*
 * Turns presses and drags on widgets into driving input and moves the wheel and knob to match.
 * Each Bind function hands Track one callback for touching and one for letting go, and both write
 * to the shared VehicleControls instance. The view's Update reads the mode from that instance to
 * show or hide the widget groups.
 */
#include "game/DrivingControls.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

using Engine::DrivingButton;
using Engine::Vector2;
using Engine::VehicleControls;
using namespace Engine::UI;

namespace {

// The pointers holding a control down (several fingers may rest on one).
using Pointers = std::shared_ptr<std::set<int>>;

// The pointer's offset from the widget's centre, in halves of its width
// (x) and height (y), each clamped to -1..1.
Vector2 Offset(const Widget& area, const PointerEventData& e) {
    const Engine::Rect rect = area.CanvasRect();
    const Vector2 centre = rect.Center();
    // The floor of 1 avoids dividing by zero on a widget without size. With a width of 200, a
    // pointer 50 right of centre gives x = 0.5.
    const float hx = std::max(rect.width * 0.5f, 1.0f), hy = std::max(rect.height * 0.5f, 1.0f);
    return {std::clamp((e.Position.x - centre.x) / hx, -1.0f, 1.0f),
            std::clamp((e.Position.y - centre.y) / hy, -1.0f, 1.0f)};
}

// Calls `apply` with each press and drag of `area` and `release` once the
// last pointer on it lets go or it leaves the screen.
template <class Apply, class Release>
void Track(Widget& area, Apply apply, Release release) {
    // All four handlers share this one set, which lives as long as they do.
    Pointers held = std::make_shared<std::set<int>>();
    UiRef<Widget> self(area);
    area.OnPointerDown.Add([held, self, apply](const PointerEventData& e) {
        held->insert(e.PointerId);
        if (Widget* w = self.Get())
            apply(*w, e);
    });
    area.OnDrag.Add([held, self, apply](const PointerEventData& e) {
        // A pointer not pressed here, or dropped when the widget was disabled, has no effect until
        // it presses again.
        if (held->count(e.PointerId))
            if (Widget* w = self.Get())
                apply(*w, e);
    });
    area.OnPointerUp.Add([held, release](const PointerEventData& e) {
        held->erase(e.PointerId);
        // A pointer already dropped by a disable also gets here, so `release` can run twice and
        // must bear it.
        if (held->empty())
            release();
    });
    area.OnDisabled.Add([held, release] {
        // Without this check, hiding an idle widget would reset its control.
        if (held->empty())
            return;
        held->clear();
        release();
    });
}

}  // namespace

void DrivingControls::BindHold(Widget& button, DrivingButton control) {
    Track(
        button, [control](Widget&, const PointerEventData&) {
            VehicleControls::Instance().SetButton(control, true);
        },
        [control] { VehicleControls::Instance().SetButton(control, false); });
}

void DrivingControls::BindSteeringWheel(Widget& area, Widget& wheel) {
    UiRef<Widget> turned(wheel);
    auto set = [turned](float value) {
        VehicleControls::Instance().SetSteeringWheel(value);
        // A value of 0.5 turns the wheel to 60 degrees.
        if (Widget* w = turned.Get())
            w->SetLocalEulerAngles({0, 0, value * WheelLockDegrees});
    };
    Track(
        area, [set](Widget& self, const PointerEventData& e) { set(Offset(self, e).x); },
        [set] { set(0); });
}

void DrivingControls::BindJoystick(Widget& area, Widget& knob) {
    UiRef<Widget> moved(knob);
    // Read once, at binding, so bind while the knob is at its resting place.
    const Vector2 rest = knob.AnchoredPosition();
    auto set = [moved, rest](Widget* self, Vector2 offset) {
        // Inside the unit disc, whatever the corner of the square pad.
        const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // The corner (1, 1) has length 1.41 and becomes about (0.71, 0.71); shorter offsets stay
        // unchanged.
        if (length > 1)
            offset = offset / length;
        // Only the stick's y is flipped; the knob moves by the unflipped offset.
        VehicleControls::Instance().SetJoystick({offset.x, -offset.y});
        if (Widget* k = moved.Get()) {
            const float reach = self ? self->LocalRect().width * 0.5f : 0.0f;
            k->SetAnchoredPosition(rest + offset * reach);
        }
    };
    UiRef<Widget> pad(area);
    Track(
        area, [set](Widget& self, const PointerEventData& e) { set(&self, Offset(self, e)); },
        [set, pad] { set(pad.Get(), {0, 0}); });
}

void DrivingControlsView::Update() {
    using Mode = Engine::TouchControlMode;
    const Mode mode = VehicleControls::Instance().Mode();
    auto show = [](const UiRef<Widget>& group, bool shown) {
        // An empty reference is skipped, and SetActive is called only on a change.
        if (Widget* w = group.Get(); w && w->ActiveSelf() != shown)
            w->SetActive(shown);
    };
    show(Arrows, mode == Mode::Buttons);
    show(Wheel, mode == Mode::SteeringWheel);
    show(Joystick, mode == Mode::Joystick);
    show(Handbrake, mode != Mode::Tilt);
}
