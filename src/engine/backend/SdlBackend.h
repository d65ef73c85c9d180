#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/backend/SdlWindow.h"
#include "engine/loop/IPlatformBackend.h"
#include "engine/math/Vector2.h"

union SDL_Event;
struct SDL_WindowEvent;
struct SDL_KeyboardEvent;
struct SDL_MouseButtonEvent;
struct SDL_MouseMotionEvent;
struct SDL_TouchFingerEvent;
struct SDL_ControllerDeviceEvent;
struct SDL_ControllerAxisEvent;
struct SDL_ControllerButtonEvent;
struct _SDL_GameController;

namespace Engine {

struct InputEvent;

// The windowed platform: an SDL window with its OpenGL context, the real
// monotonic clock, and SDL's event queue turned into engine notices.
//
// Every BeginFrame drains the queue:
// - keyboard, mouse, touch and game-controller events go to the input system
//   (mouse buttons and touches are pointers; SDL's mouse events that merely
//   echo a touch are dropped so a tap is not counted twice); F11 also toggles
//   fullscreen;
// - window focus gained or lost becomes runtime.NotifyFocus, and the first
//   frame reports the window's focus once, so start-up code that listens for
//   focus runs in the same way as after a return to the game;
// - closing the window (or SDL_QUIT) becomes runtime.RequestQuit;
// - a new window size goes to the UI system.
class SdlBackend final : public IPlatformBackend {
public:
    // Opens the window (throws Tarn::Shared::Exception when it cannot) and
    // starts SDL's game-controller support (a failure there only loses pads).
    explicit SdlBackend(const WindowOptions& options);
    ~SdlBackend() override;

    void BeginFrame(Runtime& runtime) override;
    double NowSeconds() const override;
    void Present(Runtime& runtime) override;
    bool IsHeadless() const override { return false; }

    SdlWindow& Window() { return *_window; }
    const SdlWindow& Window() const { return *_window; }

    // Handles one SDL event as BeginFrame would (tests, tools).
    void Handle(const SDL_Event& event, Runtime& runtime);

private:
    // One handler for each kind of event.
    void HandleWindow(const SDL_WindowEvent& event, Runtime& runtime);
    void HandleKey(const SDL_KeyboardEvent& event, Runtime& runtime);
    void HandleMouseButton(const SDL_MouseButtonEvent& event, Runtime& runtime);
    void HandleMouseMotion(const SDL_MouseMotionEvent& event, Runtime& runtime);
    void HandleFinger(const SDL_TouchFingerEvent& event, Runtime& runtime);
    void OpenPad(const SDL_ControllerDeviceEvent& event, Runtime& runtime);
    void ClosePad(const SDL_ControllerDeviceEvent& event, Runtime& runtime);
    void HandlePadAxis(const SDL_ControllerAxisEvent& event, Runtime& runtime);
    void HandlePadButton(const SDL_ControllerButtonEvent& event, Runtime& runtime);

    Vector2 WindowPointToPixels(float x, float y) const;
    void Feed(Runtime& runtime, const InputEvent& event);
    void SyncScreenSize(Runtime& runtime);
    int TouchPointer(std::int64_t finger, bool allocate);

    std::unique_ptr<SdlWindow> _window;
    bool _controllers = false;
    bool _focusReported = false;
    int _lastWidth = 0, _lastHeight = 0;
    std::map<std::int32_t, _SDL_GameController*> _pads;  // by joystick instance id
    std::int32_t _firstPad = -1;
    std::map<std::int64_t, int> _fingers;  // SDL finger id -> touch pointer id
};

}  // namespace Engine
