#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"

namespace Engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    int Id = 0;
    Vector2 Position;
    Vector2 DeltaPosition;  // movement in this frame
    TouchPhase Phase = TouchPhase::Began;
};

// The input state of one frame, fed by the platform (the window backend or
// a scripted source). Each frame the engine calls BeginFrame() once, then
// every event of the frame is passed to Feed() in order; game code reads the
// state afterwards. "Down" and "up" hold for the frame in which the change
// was fed; "held" lasts until the release.
//
// The primary pointer is the left mouse button or the first touch that goes
// down while no other pointer is held; the game's "pointer went down this
// frame at this point" tests read it.
class Input {
public:
    // Starts a new frame: clears the edges and the event list of the last one,
    // forgets ended touches and marks the rest stationary.
    void BeginFrame();
    void Feed(const InputEvent& event);
    // Releases every held key, button, pointer and touch (focus loss), so that
    // nothing stays stuck down while the window is in the background.
    void ReleaseAll();

    // Keyboard.
    bool GetKey(KeyCode key) const { return Bit(_keysHeld, key); }
    bool GetKeyDown(KeyCode key) const { return Bit(_keysDown, key); }
    bool GetKeyUp(KeyCode key) const { return Bit(_keysUp, key); }
    bool AnyKey() const { return _keysHeld.any() || _mouseHeld.any() || !_touches.empty(); }
    bool AnyKeyDown() const { return _keysDown.any() || _mouseDown.any(); }
    // Text typed in this frame (UTF-8).
    const std::string& InputString() const { return _text; }

    // Mouse buttons 0 (left), 1 (right), 2 (middle).
    bool GetMouseButton(int button) const { return MouseBit(_mouseHeld, button); }
    bool GetMouseButtonDown(int button) const { return MouseBit(_mouseDown, button); }
    bool GetMouseButtonUp(int button) const { return MouseBit(_mouseUp, button); }
    Vector2 MousePosition() const { return _mousePosition; }

    // Touches (including those that ended in this frame).
    int TouchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& Touches() const { return _touches; }

    // Primary pointer.
    bool PointerDown() const { return _pointerDown; }
    bool PointerHeld() const { return _primary.has_value(); }
    bool PointerUp() const { return _pointerUp; }
    Vector2 PointerPosition() const { return _pointerPosition; }

    // First gamepad.
    bool GamepadConnected() const { return _padConnected; }
    float GetAxis(GamepadAxis axis) const;
    bool GetButton(GamepadButton b) const { return _padHeld.test(Index(b)); }
    bool GetButtonDown(GamepadButton b) const { return _padDown.test(Index(b)); }
    bool GetButtonUp(GamepadButton b) const { return _padUp.test(Index(b)); }

    // Clears the "went down this frame" edge of the key or gamepad button of a
    // key / button event the UI acted on (a focused panel's Escape or
    // Enter), so game code reading GetKeyDown / GetButtonDown does not act
    // on the same press. What is held stays held.
    void ConsumeDown(const InputEvent& event);

    // Every event fed since BeginFrame(), in order (the UI dispatches them).
    const std::vector<InputEvent>& FrameEvents() const { return _events; }

private:
    static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
    static std::size_t Index(GamepadButton b) { return static_cast<std::size_t>(b); }
    static bool Bit(const std::bitset<KeyCodeCount>& set, KeyCode key) {
        return key != KeyCode::None && Index(key) < KeyCodeCount && set.test(Index(key));
    }
    static bool MouseBit(const std::bitset<3>& set, int button) {
        return button >= 0 && button < 3 && set.test(static_cast<std::size_t>(button));
    }
    void PointerEvent(const InputEvent& e);
    void TouchEvent(const InputEvent& e);
    void PrimaryEvent(const InputEvent& e);

    std::bitset<KeyCodeCount> _keysHeld, _keysDown, _keysUp;
    std::bitset<3> _mouseHeld, _mouseDown, _mouseUp;
    Vector2 _mousePosition;
    std::vector<Touch> _touches;
    std::optional<int> _primary;
    bool _pointerDown = false, _pointerUp = false;
    Vector2 _pointerPosition;
    bool _padConnected = false;
    float _axes[GamepadAxisCount] = {};
    std::bitset<GamepadButtonCount> _padHeld, _padDown, _padUp;
    std::string _text;
    std::vector<InputEvent> _events;
};

}  // namespace Engine
