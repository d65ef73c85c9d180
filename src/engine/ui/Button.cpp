#include "engine/ui/Button.h"

namespace Engine::UI {

Color Button::DisplayColor() const {
    Color c = GetColor();
    Color tint = !IsInteractable() ? DisabledTint : (IsPressed() ? PressedTint : NormalTint);
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

}  // namespace Engine::UI
