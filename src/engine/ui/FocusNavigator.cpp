/*
 * Keeps at most one control focused on the top-most panel that opts in, and turns key, d-pad and
 * stick events into focus moves, clicks and back actions. Handle maps an event to Move, Step,
 * PressFocused or Back, and each of these asks for the active panel again instead of trusting
 * stored state. Candidates come from a tree walk and are then filtered by IsFocusable, whose last
 * test is a real hit test. Within this class the focus changes through Assign, which keeps the
 * stored reference and the widget's selected flag in step. Panel and control are held weakly, so
 * Update has to run as panels come and go for the focus to follow.
 */
#include "engine/ui/FocusNavigator.h"

#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace Engine::UI {
namespace {

// The gap between the two thresholds stops a wavering stick from firing repeatedly: 0.6 moves the
// focus, a drop to 0.4 changes nothing, and a second 0.6 is ignored until some value below 0.3 has
// been seen.
constexpr float kStickPress = 0.5f;
constexpr float kStickRelease = 0.3f;

bool IsControl(const Widget& w) {
    return w.Kind() == WidgetKind::Button || w.Kind() == WidgetKind::InputField;
}

// Tree order, skipping hidden subtrees and those a canvas group lets presses
// through.
void Collect(const Widget& w, std::vector<Widget*>& out) {
    for (std::size_t i = 0; i < w.ChildCount(); ++i) {
        const Widget& c = w.GetChild(i);
        if (!c.ActiveSelf() || c.IsDestroyQueued())
            continue;
        if (c.Kind() == WidgetKind::CanvasGroup &&
            !static_cast<const CanvasGroup&>(c).BlocksRaycasts())
            continue;
        // A control goes in before its descendants, and the walk still descends into it. The root
        // passed in is never listed itself. The cast drops const because Assign later writes the
        // selected flag of the chosen widget.
        if (IsControl(c))
            out.push_back(const_cast<Widget*>(&c));
        Collect(c, out);
    }
}

// Depth-first search that returns the first match in tree order, or nullptr. A match queued for
// destruction is passed over, though its children are still searched. Hidden widgets can be
// returned, so a caller that needs a usable control must test it.
Widget* FindNamed(const Widget& w, const std::string& name) {
    for (std::size_t i = 0; i < w.ChildCount(); ++i) {
        Widget& c = w.GetChild(i);
        if (c.Name() == name && !c.IsDestroyQueued())
            return &c;
        if (Widget* found = FindNamed(c, name))
            return found;
    }
    return nullptr;
}

// Unit vectors in canvas space, where +Y points down, so Up is negative.
Vector2 DirectionVector(FocusNavigator::Direction d) {
    switch (d) {
        case FocusNavigator::Direction::Up:
            return {0, -1};
        case FocusNavigator::Direction::Down:
            return {0, 1};
        case FocusNavigator::Direction::Left:
            return {-1, 0};
        case FocusNavigator::Direction::Right:
            break;
    }
    return {1, 0};
}

}  // namespace

// A non-navigable panel on top gives nullptr; the search does not go on to panels below it, so a
// blocker also stops the keys from reaching what it covers.
Panel* FocusNavigator::ActivePanel() const {
    Panel* top = _ui.TopPanel();
    return top && top->Navigable() ? top : nullptr;
}

// The lock ends with this call, so the returned pointer does not keep the widget alive and is
// meant for immediate use. A widget that still exists but is gone from the tree counts as no
// focus.
Widget* FocusNavigator::Focused() const {
    auto f = _focused.lock();
    return f && !f->IsGone() ? f.get() : nullptr;
}

// The state tests come first, so the hit test runs just for controls that pass them. The hit must
// be the control itself: if a child catches the press, the control is not focusable.
bool FocusNavigator::IsFocusable(const Widget& w, const Panel& panel) const {
    if (!IsControl(w) || w.IsGone() || !w.ActiveInHierarchy() || !w.IsInteractable() ||
        !w.IsChildOf(panel))
        return false;
    // Only what a click at its centre would reach: a control covered by
    // another part of the screen is not offered.
    return _ui.PressTarget(w.ScreenCenter()) == &w;
}

// Rebuilt on each call, with no caching, because cover, visibility and interactability can change
// between events. The cost is up to one hit test per control.
std::vector<Widget*> FocusNavigator::Focusables(const Panel& panel) const {
    std::vector<Widget*> all, out;
    Collect(panel, all);
    for (Widget* w : all) {
        if (IsFocusable(*w, panel))
            out.push_back(w);
    }
    return out;
}

// The named control wins only if it can take the focus now; otherwise the first focusable one
// does. A nullptr result makes Assign clear the focus.
Widget* FocusNavigator::DefaultFor(const Panel& panel) const {
    if (!panel.DefaultFocus.empty()) {
        Widget* named = FindNamed(panel, panel.DefaultFocus);
        if (named && IsFocusable(*named, panel))
            return named;
    }
    auto list = Focusables(panel);
    return list.empty() ? nullptr : list.front();
}

// The old flag is cleared before the new one is set, so assigning the control that is already
// focused leaves it selected. Null just clears the focus.
void FocusNavigator::Assign(Widget* control) {
    if (Widget* old = Focused())
        old->_selected = false;
    _focused.reset();
    if (control) {
        control->_selected = true;
        _focused = control->weak_from_this();
    }
}

void FocusNavigator::Update() {
    Panel* panel = ActivePanel();
    auto current = _panel.lock();
    if (!panel) {
        // Forgetting the panel makes its return count as a fresh show, so it gets its default
        // focus again and not the control focused earlier.
        _panel.reset();
        Assign(nullptr);
        return;
    }
    // A destroyed panel locks to null, so a new panel that happens to reuse its address is still
    // seen as a change.
    if (current.get() != panel) {
        _panel = panel->weak_from_this();
        Assign(DefaultFor(*panel));
        return;
    }
    // A usable focus is left alone. One that was disabled, hidden, covered or removed falls back
    // to the default.
    Widget* focused = Focused();
    if (!focused || !IsFocusable(*focused, *panel))
        Assign(DefaultFor(*panel));
}

bool FocusNavigator::SetFocus(Widget& control) {
    Panel* panel = ActivePanel();
    if (!panel || !IsFocusable(control, *panel))
        return false;
    // Recording the panel here stops the next Update from taking it for a newly shown one and
    // replacing this focus with the default.
    _panel = panel->weak_from_this();
    Assign(&control);
    return true;
}

void FocusNavigator::Move(Direction direction) {
    Panel* panel = ActivePanel();
    if (!panel)
        return;
    auto list = Focusables(*panel);
    if (list.empty())
        return;
    Widget* from = Focused();
    // With nothing focused there is no point to measure from, so the first press just brings the
    // focus in.
    if (!from) {
        Assign(DefaultFor(*panel));
        return;
    }
    const Vector2 d = DirectionVector(direction);
    const Vector2 p = from->ScreenCenter();
    // Nearest ahead, favouring controls in line with the current one;
    // with nothing ahead, the farthest behind (wrapping round).
    Widget* ahead = nullptr;
    Widget* wrap = nullptr;
    float bestAhead = std::numeric_limits<float>::max();
    float bestWrap = std::numeric_limits<float>::max();
    for (Widget* w : list) {
        if (w == from)
            continue;
        Vector2 v = w->ScreenCenter() - p;
        // Dot product for the distance in the chosen direction, cross product for the sideways
        // distance. Going Right from (0, 0), a control at (200, 0) scores 200 and one at (100, 80)
        // scores 100 + 2 * 80 = 260, so the one in line wins although it is farther away.
        float along = v.x * d.x + v.y * d.y;
        float across = std::fabs(v.x * d.y - v.y * d.x);
        // Controls within half a unit of level with the current one are neither ahead nor behind,
        // so Right never picks one straight below.
        if (along > 0.5f) {
            float score = along + 2 * across;
            if (score < bestAhead) {
                bestAhead = score;
                ahead = w;
            }
        } else if (along < -0.5f) {
            // Here `along` is negative, so the lowest score is the farthest back: -300 beats -100.
            // Sideways distance still counts against a control.
            float score = along + 2 * across;
            if (score < bestWrap) {
                bestWrap = score;
                wrap = w;
            }
        }
    }
    // With no candidate on either side the focus stays. Equal scores keep the earlier control in
    // tree order, since the comparisons are strict.
    if (Widget* to = ahead ? ahead : wrap)
        Assign(to);
}

void FocusNavigator::Step(bool backwards) {
    Panel* panel = ActivePanel();
    if (!panel)
        return;
    auto list = Focusables(*panel);
    if (list.empty())
        return;
    Widget* from = Focused();
    // The list size stands for "not in the list", which covers no focus and a focus that is no
    // longer focusable.
    std::size_t at = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == from)
            at = i;
    }
    std::size_t n = list.size();
    // From no position, forward starts at the first control and backwards at the last. Adding n
    // before subtracting keeps the unsigned index from wrapping: with n = 3 and at = 0, backwards
    // gives (0 + 3 - 1) % 3 = 2.
    std::size_t next =
        at == n ? (backwards ? n - 1 : 0) : (backwards ? (at + n - 1) % n : (at + 1) % n);
    Assign(list[next]);
}

bool FocusNavigator::PressFocused() {
    Panel* panel = ActivePanel();
    Widget* focused = Focused();
    // Tested again because the control may have been covered or disabled, or another panel may
    // have come on top, since the last Update.
    if (!panel || !focused || !IsFocusable(*focused, *panel))
        return false;
    return _ui.Click(*focused);
}

bool FocusNavigator::Back() {
    Panel* panel = ActivePanel();
    if (!panel)
        return false;
    // A button name takes precedence: when it is set, BackAction does not run, even if the press
    // fails.
    if (!panel->BackButton.empty()) {
        Widget* button = FindNamed(*panel, panel->BackButton);
        auto result = _ui.PressControl(button, panel->BackButton);
        return result.Pressed;
    }
    if (panel->BackAction) {
        auto action = panel->BackAction;  // the action may close the panel
        action();
        return true;
    }
    return false;
}

bool FocusNavigator::Handle(const InputEvent& e, const Input* input) {
    // Stopping here also leaves the stick flags as they were, so axis events that arrive without
    // an active panel neither fire nor re-arm.
    if (!ActivePanel())
        return false;
    switch (e.Type) {
        case InputEventType::KeyDown:
            // Arrows and Tab count as handled even when the focus has nowhere to go; press and
            // back count only when they took effect.
            switch (e.Key) {
                case KeyCode::UpArrow:
                    Move(Direction::Up);
                    return true;
                case KeyCode::DownArrow:
                    Move(Direction::Down);
                    return true;
                case KeyCode::LeftArrow:
                    Move(Direction::Left);
                    return true;
                case KeyCode::RightArrow:
                    Move(Direction::Right);
                    return true;
                case KeyCode::Tab: {
                    // Without an Input to ask, Tab goes forward.
                    bool shift = input && (input->GetKey(KeyCode::LeftShift) ||
                                           input->GetKey(KeyCode::RightShift));
                    Step(shift);
                    return true;
                }
                case KeyCode::Enter:
                case KeyCode::Space:
                    return PressFocused();
                case KeyCode::Escape:
                    return Back();
                default:
                    return false;
            }
        case InputEventType::GamepadButtonDown:
            switch (e.Button) {
                case GamepadButton::DPadUp:
                    Move(Direction::Up);
                    return true;
                case GamepadButton::DPadDown:
                    Move(Direction::Down);
                    return true;
                case GamepadButton::DPadLeft:
                    Move(Direction::Left);
                    return true;
                case GamepadButton::DPadRight:
                    Move(Direction::Right);
                    return true;
                case GamepadButton::South:
                    return PressFocused();
                case GamepadButton::East:
                    return Back();
                default:
                    return false;
            }
        case InputEventType::GamepadAxis: {
            if (e.Axis != GamepadAxis::LeftX && e.Axis != GamepadAxis::LeftY)
                return false;
            bool& armed = e.Axis == GamepadAxis::LeftX ? _stickArmedX : _stickArmedY;
            // NaN and infinity are read as a centred stick, which re-arms the axis.
            float v = std::isfinite(e.Value) ? e.Value : 0;
            if (std::fabs(v) < kStickRelease) {
                armed = true;
                return false;
            }
            if (!armed || std::fabs(v) < kStickPress)
                return false;
            // Disarmed before the move, so holding the stick gives one step. Each axis has its own
            // flag and can fire while the other is held.
            armed = false;
            if (e.Axis == GamepadAxis::LeftX)
                Move(v > 0 ? Direction::Right : Direction::Left);
            else
                Move(v > 0 ? Direction::Down : Direction::Up);  // the pad reports +Y down
            return true;
        }
        default:
            return false;
    }
}

}  // namespace Engine::UI
