#pragma once

#include <optional>

#include "engine/app/Event.h"
#include "engine/ui/Image.h"

namespace Engine::UI {

// A button's fill in each of its states.
struct ButtonStateColors {
    Color Normal = Color::White();
    Color Hovered = Color::White();
    Color Pressed = Color::White();
    Color Disabled = Color::White();
    Color Focused = Color::White();  // holds the keyboard / gamepad focus
};

// A pressable image: a press that starts and ends on it raises OnClick,
// unless it is not interactable (then it still swallows the press). Its look
// is the image's colour and sprite, tinted by its state, or, when
// StateColors is set (themed buttons), the colour of its state.
class Button : public Image {
public:
    explicit Button(std::string name = "Button", Color color = Color::White())
        : Image(std::move(name), color) {}
    WidgetKind Kind() const override { return WidgetKind::Button; }
    bool HandlesPointer() const override { return true; }

    bool Interactable() const { return _interactable; }
    // Raises OnInteractableChanged when the flag changes.
    void SetInteractable(bool on);

    Event<> OnClick;
    Event<bool> OnInteractableChanged;

    // State tints multiplied into the colour.
    Color NormalTint = Color::White();
    Color PressedTint{0.784f, 0.784f, 0.784f, 1};
    Color DisabledTint{0.784f, 0.784f, 0.784f, 0.5f};
    // Replaces colour x tint when set; the first state that holds wins:
    // disabled, pressed, hovered, focused, normal.
    std::optional<ButtonStateColors> StateColors;

    Color DisplayColor() const override;

protected:
    bool SelfInteractable() const override { return _interactable; }
    void Click(const PointerEventData&) override { OnClick.Invoke(); }

private:
    bool _interactable = true;
};

}  // namespace Engine::UI
