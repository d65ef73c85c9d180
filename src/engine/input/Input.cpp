/*
 * Folds a stream of input events into the state that game code polls during a frame. BeginFrame
 * clears the per-frame edges, then Feed logs each event and updates the held and edge bits,
 * sending pointer events first to the mouse or touch handler and then to the primary pointer.
 * Edges are set just when a held bit changes, so repeated reports have no effect. ReleaseAll goes
 * through Feed as well, so forced releases look like ordinary ones to readers.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Input::BeginFrame() {
    _keysDown.reset();
    _keysUp.reset();
    _mouseDown.reset();
    _mouseUp.reset();
    _padDown.reset();
    _padUp.reset();
    _pointerDown = false;
    _pointerUp = false;
    _text.clear();
    _events.clear();
    // Ended touches survive until here so that game code has one frame in which to see them.
    std::erase_if(_touches, [](const Touch& t) { return t.Phase == TouchPhase::Ended; });
    for (auto& t : _touches) {
        t.Phase = TouchPhase::Stationary;
        t.DeltaPosition = {};
    }
}

void Input::Feed(const InputEvent& e) {
    // Logged before the checks below, so FrameEvents also holds events that change no state, such
    // as key repeats.
    _events.push_back(e);
    switch (e.Type) {
        case InputEventType::KeyDown:
            // The held test filters auto-repeat: down, down, up gives one down edge and one up
            // edge.
            if (e.Key != KeyCode::None && !_keysHeld.test(Index(e.Key))) {
                _keysHeld.set(Index(e.Key));
                _keysDown.set(Index(e.Key));
            }
            break;
        case InputEventType::KeyUp:
            if (e.Key != KeyCode::None && _keysHeld.test(Index(e.Key))) {
                _keysHeld.reset(Index(e.Key));
                _keysUp.set(Index(e.Key));
            }
            break;
        case InputEventType::PointerDown:
        case InputEventType::PointerUp:
        case InputEventType::PointerMove:
        case InputEventType::PointerCancel:
            // The sign of the id picks the device: 0 and up are touches, negative ids are mouse
            // buttons.
            if (e.PointerId >= 0)
                TouchEvent(e);
            else
                PointerEvent(e);
            PrimaryEvent(e);
            break;
        case InputEventType::GamepadAxis: {
            auto i = static_cast<std::size_t>(e.Axis);
            // NaN would pass through clamp unchanged, so a non-finite value is dropped and the
            // axis keeps its last reading.
            if (i < GamepadAxisCount && std::isfinite(e.Value)) {
                bool trigger =
                    e.Axis == GamepadAxis::LeftTrigger || e.Axis == GamepadAxis::RightTrigger;
                // Triggers have no negative half: -0.2 becomes 0 on a trigger but stays -0.2 on a
                // stick.
                _axes[i] = std::clamp(e.Value, trigger ? 0.0f : -1.0f, 1.0f);
            }
            break;
        }
        case InputEventType::GamepadButtonDown:
            if (Index(e.Button) < GamepadButtonCount && !_padHeld.test(Index(e.Button))) {
                _padHeld.set(Index(e.Button));
                _padDown.set(Index(e.Button));
            }
            break;
        case InputEventType::GamepadButtonUp:
            if (Index(e.Button) < GamepadButtonCount && _padHeld.test(Index(e.Button))) {
                _padHeld.reset(Index(e.Button));
                _padUp.set(Index(e.Button));
            }
            break;
        case InputEventType::GamepadConnected:
            _padConnected = true;
            break;
        case InputEventType::GamepadDisconnected:
            // A pad that goes away releases everything it held.
            for (std::size_t i = 0; i < GamepadButtonCount; ++i) {
                // The up edges are taken from _padHeld, so this loop must run before the reset
                // below.
                if (_padHeld.test(i))
                    _padUp.set(i);
            }
            _padHeld.reset();
            std::fill(std::begin(_axes), std::end(_axes), 0.0f);
            _padConnected = false;
            break;
        case InputEventType::Text:
            _text += e.Text;
            break;
        case InputEventType::NamedPress:
            break;  // the UI system's: no input state
    }
}

// Clears just the edge; the event stays in FrameEvents.
void Input::ConsumeDown(const InputEvent& e) {
    if (e.Type == InputEventType::KeyDown && e.Key != KeyCode::None && Index(e.Key) < KeyCodeCount)
        _keysDown.reset(Index(e.Key));
    else if (e.Type == InputEventType::GamepadButtonDown && Index(e.Button) < GamepadButtonCount)
        _padDown.reset(Index(e.Button));
}

void Input::PointerEvent(const InputEvent& e) {
    _mousePosition = e.Position;
    int button = -e.PointerId - 1;  // -1 -> 0 (left), -2 -> 1, -3 -> 2
    // The position is already stored, so an id such as -4 (button 3) still moves the mouse but
    // presses nothing.
    if (button < 0 || button > 2)
        return;
    auto b = static_cast<std::size_t>(button);
    if (e.Type == InputEventType::PointerDown && !_mouseHeld.test(b)) {
        _mouseHeld.set(b);
        _mouseDown.set(b);
    } else if ((e.Type == InputEventType::PointerUp || e.Type == InputEventType::PointerCancel) &&
               _mouseHeld.test(b)) {
        _mouseHeld.reset(b);
        _mouseUp.set(b);
    }
}

void Input::TouchEvent(const InputEvent& e) {
    auto it = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) {
        // Ended entries are skipped because an id can come back within the frame; the new press
        // then gets its own entry.
        return t.Id == e.PointerId && t.Phase != TouchPhase::Ended;
    });
    if (e.Type == InputEventType::PointerDown) {
        if (it != _touches.end())
            return;  // already down: a repeated report
        _touches.push_back({e.PointerId, e.Position, {}, TouchPhase::Began});
        return;
    }
    if (it == _touches.end())
        return;  // a touch we never saw go down
    // Adds up over the frame: moves from x 10 to 14 to 20 leave a delta of 10.
    it->DeltaPosition += e.Position - it->Position;
    it->Position = e.Position;
    if (e.Type == InputEventType::PointerMove) {
        // A touch that lands and moves in one frame stays Began, so the landing is not hidden.
        if (it->Phase != TouchPhase::Began)
            it->Phase = TouchPhase::Moved;
    } else {
        it->Phase = TouchPhase::Ended;
    }
}

void Input::PrimaryEvent(const InputEvent& e) {
    // Only the left button and touches drive the primary pointer.
    if (e.PointerId < 0 && e.PointerId != MouseLeftPointer) {
        return;
    }
    if (e.Type == InputEventType::PointerDown) {
        // The first pointer down wins. With touch 0 held, touch 1 is ignored here, and it does not
        // take over when touch 0 lifts; a new press is needed.
        if (!_primary) {
            _primary = e.PointerId;
            _pointerDown = true;
            _pointerPosition = e.Position;
        }
        return;
    }
    if (e.PointerId == MouseLeftPointer && !_primary && e.Type == InputEventType::PointerMove) {
        _pointerPosition = e.Position;  // a hovering mouse still reports where it is
        return;
    }
    // Moves and releases of pointers that do not own the primary stop here.
    if (!_primary || *_primary != e.PointerId)
        return;
    _pointerPosition = e.Position;
    if (e.Type == InputEventType::PointerUp || e.Type == InputEventType::PointerCancel) {
        _primary.reset();
        _pointerUp = true;
    }
}

// Call after BeginFrame, which would otherwise wipe the up edges and events this produces.
void Input::ReleaseAll() {
    for (std::size_t i = 0; i < KeyCodeCount; ++i) {
        if (_keysHeld.test(i))
            Feed(InputEvent::KeyUp(static_cast<KeyCode>(i)));
    }
    for (int b = 0; b < 3; ++b) {
        // Maps the bit back to its pointer id: 0 to -1, 1 to -2, 2 to -3.
        if (_mouseHeld.test(static_cast<std::size_t>(b)))
            Feed(InputEvent::PointerCancel(_mousePosition, -b - 1));
    }
    // Works on a copy, since feeding a cancel edits _touches.
    std::vector<Touch> held;
    for (const auto& t : _touches) {
        if (t.Phase != TouchPhase::Ended)
            held.push_back(t);
    }
    for (const auto& t : held)
        Feed(InputEvent::PointerCancel(t.Position, t.Id));
    for (std::size_t i = 0; i < GamepadButtonCount; ++i) {
        if (_padHeld.test(i))
            Feed(InputEvent::ButtonUp(static_cast<GamepadButton>(i)));
    }
}

float Input::GetAxis(GamepadAxis axis) const {
    auto i = static_cast<std::size_t>(axis);
    return i < GamepadAxisCount ? _axes[i] : 0.0f;
}

}  // namespace Engine
