/*
 * Flips the switch on a click and makes colours and knob match the state through Refresh, which
 * both setters reach.
 */
#include "engine/ui/Toggle.h"

namespace Engine::UI {

void Toggle::SetIsOn(bool on) {
    if (_on == on)
        return;
    SetIsOnWithoutNotify(on);
    OnValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _on = on;
    Refresh();
}

void Toggle::Refresh() {
    StateColors = _on ? OnColors : OffColors;
    if (Widget* knob = Knob.Get()) {
        RectTransform& l = knob->Layout();
        float side = _on ? 1.0f : 0.0f;
        l.AnchorMin = l.AnchorMax = {side, 0.5f};
        l.Pivot = {side, 0.5f};
        l.AnchoredPosition = {_on ? -KnobInset : KnobInset, 0};
    }
}

void Toggle::Click(const PointerEventData& e) {
    // Flipped before the button's own click handling, which therefore runs with the new state.
    SetIsOn(!_on);
    Button::Click(e);
}

}  // namespace Engine::UI
