#pragma once

#include <memory>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/Widget.h"

namespace Engine {
class Input;
}

namespace Engine::UI {

class UiSystem;

// Keyboard and gamepad focus on the top-most navigable panel (see Panel).
// Arrows, the d-pad and the left stick move the focus to the nearest
// focusable control in that direction (wrapping round to the far side when
// there is none); Tab and Shift+Tab go through the controls in tree order,
// wrapping at the ends. Enter, Space and the south button press the focused
// control as a click at its centre; Escape and the east button run the
// panel's back action. Focusable controls are the interactable buttons
// (toggles included) and text fields of the panel that a click at their
// centre would reach. While no navigable panel is on top, nothing here
// reacts to keys.
class FocusNavigator {
public:
    explicit FocusNavigator(UiSystem& ui) : _ui(ui) {}

    // Follows the top-most panel: a navigable panel that comes on top gets
    // its default focus; focus on a control that can no longer take it moves
    // to the panel's default.
    void Update();
    // Handles a key or gamepad event; true when it acted on it.
    bool Handle(const InputEvent& event, const Input* input);

    // The navigable panel on top, or nullptr (the HUD, a blocker, nothing).
    Panel* ActivePanel() const;
    Widget* Focused() const;
    // Moves the focus to `control` when it is focusable on the active panel
    // (false otherwise: the focus stays).
    bool SetFocus(Widget& control);
    // The focusable controls of a panel, in tree order.
    std::vector<Widget*> Focusables(const Panel& panel) const;

    enum class Direction : std::uint8_t { Up, Down, Left, Right };
    void Move(Direction direction);
    void Step(bool backwards);
    // Presses the focused control (a click at its centre); false when there
    // is none or the click did not reach it.
    bool PressFocused();
    // Runs the active panel's back action; false when it has none.
    bool Back();

private:
    void Assign(Widget* control);
    Widget* DefaultFor(const Panel& panel) const;
    bool IsFocusable(const Widget& w, const Panel& panel) const;

    UiSystem& _ui;
    std::weak_ptr<Widget> _panel;
    std::weak_ptr<Widget> _focused;
    // Left stick: a move fires when an axis passes the press threshold and
    // re-arms once it is back near the centre.
    bool _stickArmedX = true;
    bool _stickArmedY = true;
};

}  // namespace Engine::UI
