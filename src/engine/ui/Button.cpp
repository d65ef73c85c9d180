/*
 * Picks the colour a button is drawn with from its state, and announces changes of its
 * interactable flag.
 */
#include "engine/ui/Button.h"

namespace Engine::UI {

void Button::SetInteractable(bool on) {
    if (_interactable == on)
        return;
    // Stored before the event, so a listener that asks Interactable sees the new value.
    _interactable = on;
    OnInteractableChanged.Invoke(on);
}

Color Button::DisplayColor() const {
    Color c = GetColor();
    if (StateColors) {
        const ButtonStateColors& s = *StateColors;
        Color state = !IsInteractable() ? s.Disabled
                      : IsPressed()     ? s.Pressed
                      : IsHovered()     ? s.Hovered
                      : IsSelected()    ? s.Focused
                                        : s.Normal;
        // The image's alpha still fades the whole button.
        return {state.r, state.g, state.b, state.a * c.a};
    }
    // Alphas multiply: an image at 0.5 under the default disabled tint of 0.5 shows at 0.25.
    Color tint = !IsInteractable() ? DisabledTint : (IsPressed() ? PressedTint : NormalTint);
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

}  // namespace Engine::UI
