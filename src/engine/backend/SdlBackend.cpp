/*
 * Drives the engine from SDL: each BeginFrame empties SDL's event queue through Handle, which
 * passes every event kind it knows to its own handler. The handlers turn SDL's codes and positions
 * into InputEvents for the input system, or into focus, quit and size notices. State kept between
 * events ties them together: _fingers gives each touch a stable pointer id from down to up, _pads
 * holds the open controllers, and _firstPad names the one whose input counts. Positions are
 * converted to drawable pixels before they are fed.
 */
#include "engine/backend/SdlBackend.h"

#include <SDL.h>

#include <string>

#include "engine/backend/SdlInputMapping.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Runtime.h"
#include "engine/ui/UiSystem.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {

SdlBackend::SdlBackend(const WindowOptions& options)
    : _window(std::make_unique<SdlWindow>(options)) {
    // SDL drops pad events while none of its windows has focus; an offscreen
    // window never gets focus, so there every pad event counts.
    if (options.Offscreen)
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // _controllers records whether this start succeeded, so that OpenPad does nothing without it
    // and the destructor quits only what was started.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        _controllers = true;
    else
        Tarn::Shared::PlatformLog::Warning(std::string("Gamepads are unavailable: ") +
                                           SDL_GetError());
}

SdlBackend::~SdlBackend() {
    // Teardown order matters: the pads are closed while controller support still runs, and the
    // window, which shuts down SDL video, goes last.
    for (auto& [id, pad] : _pads)
        SDL_GameControllerClose(pad);
    if (_controllers)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    _window.reset();
}

// Counter ticks divided by ticks per second. The frequency does not change while the program runs,
// so it is read once. The starting point is arbitrary, so only differences between two readings
// mean anything.
double SdlBackend::NowSeconds() const {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

void SdlBackend::Present(Runtime&) {
    _window->Present();
}

// Without an input system in the runtime the event is dropped, not kept for later.
void SdlBackend::Feed(Runtime& runtime, const InputEvent& event) {
    if (auto* input = runtime.GetSystem<InputSystem>())
        input->Feed(event);
}

// Tells the UI the drawable size when it differs from the last one reported. The stored size
// starts at 0 x 0, so the first real size goes through.
void SdlBackend::SyncScreenSize(Runtime& runtime) {
    int w = _window->Width(), h = _window->Height();
    if (w == _lastWidth && h == _lastHeight)
        return;
    if (auto* ui = runtime.GetSystem<UI::UiSystem>()) {
        ui->SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
        // Stored only once a UI system has taken the size. Until one exists, each frame tries
        // again, so a UI created late still gets it.
        _lastWidth = w;
        _lastHeight = h;
    }
}

void SdlBackend::BeginFrame(Runtime& runtime) {
    if (!_focusReported) {
        // Start-up counts as gaining focus (a new window is about to get it;
        // if it does not, SDL's focus-lost event follows).
        _focusReported = true;
        // This comes before the queue is drained, so a focus-lost event already waiting is
        // reported after the initial gain and has the last word.
        runtime.NotifyInitialFocus(true);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        Handle(event, runtime);
    // Checked each frame and not just on resize events, which also covers a UI system that
    // appeared since the last frame.
    SyncScreenSize(runtime);
}

// Finds the pointer id of a finger, giving it a new one only when allocate is set. The negative
// result for an unknown finger cannot clash with a touch id, as those count up from 0.
int SdlBackend::TouchPointer(std::int64_t finger, bool allocate) {
    auto it = _fingers.find(finger);
    if (it != _fingers.end())
        return it->second;
    if (!allocate)
        return -100;  // unknown finger
    // The lowest touch id not in use, as phones number their touches.
    int id = 0;
    // Tries 0, 1, 2 and so on against the ids in use. With ids 0 and 2 taken, 0 fails, 1 is free
    // and the break leaves before the increment, so the new finger gets 1.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [f, used] : _fingers)
            taken = taken || used == id;
        if (!taken)
            break;
    }
    _fingers[finger] = id;
    return id;
}

namespace {

// The engine's pointer id of a mouse button; 0 for a button it has none for.
int MousePointer(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseLeftPointer;
        case SDL_BUTTON_RIGHT:
            return MouseRightPointer;
        case SDL_BUTTON_MIDDLE:
            return MouseMiddlePointer;
        default:
            return 0;
    }
}

}  // namespace

// Event types without a case are ignored. Typed text arrives as its own event beside the key
// press, so one keystroke can feed both a KeyDown and a TextTyped.
void SdlBackend::Handle(const SDL_Event& e, Runtime& runtime) {
    switch (e.type) {
        case SDL_QUIT:
            runtime.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(e.window, runtime);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e.key, runtime);
            break;
        case SDL_TEXTINPUT:
            Feed(runtime, InputEvent::TextTyped(e.text.text));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            HandleMouseButton(e.button, runtime);
            break;
        case SDL_MOUSEMOTION:
            HandleMouseMotion(e.motion, runtime);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(e.tfinger, runtime);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OpenPad(e.cdevice, runtime);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice, runtime);
            break;
        case SDL_CONTROLLERAXISMOTION:
            HandlePadAxis(e.caxis, runtime);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandlePadButton(e.cbutton, runtime);
            break;
        default:
            break;
    }
}

Vector2 SdlBackend::WindowPointToPixels(float x, float y) const {
    // Mouse and touch positions are window points; the engine works in
    // drawable pixels (they differ on high-density screens).
    int ww = 0, wh = 0;
    SDL_GetWindowSize(_window->Handle(), &ww, &wh);
    // On a window 800 points wide with 1600 drawable pixels the factor is 2, so x = 100 becomes
    // 200. A reported size of 0 would divide by zero, so the factor is then 1.
    float sx = ww > 0 ? static_cast<float>(_window->Width()) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(_window->Height()) / static_cast<float>(wh) : 1.0f;
    return Vector2{x * sx, y * sy};
}

void SdlBackend::HandleWindow(const SDL_WindowEvent& e, Runtime& runtime) {
    // Events of another SDL window must not change this one's focus or close the game.
    if (e.windowID != _window->Id())
        return;
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            runtime.NotifyFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            runtime.NotifyFocus(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            runtime.RequestQuit();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // SDL can send both size events for one resize; the second finds the size unchanged
            // and does nothing.
            SyncScreenSize(runtime);
            break;
        default:
            break;
    }
}

void SdlBackend::HandleKey(const SDL_KeyboardEvent& e, Runtime& runtime) {
    if (e.repeat != 0)
        return;  // held keys stay held; auto-repeat is not a new press
    const bool down = e.type == SDL_KEYDOWN;
    // Acts on the press alone, and repeats were dropped above, so holding F11 switches once. The
    // key is still fed to the input system below.
    if (down && e.keysym.sym == SDLK_F11)
        _window->ToggleFullscreen();
    if (auto key = SdlInputMapping::Key(e.keysym.sym))
        Feed(runtime, down ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key));
}

void SdlBackend::HandleMouseButton(const SDL_MouseButtonEvent& e, Runtime& runtime) {
    if (e.which == SDL_TOUCH_MOUSEID)
        return;  // SDL's echo of a touch: the touch itself is the pointer
    int pointer = MousePointer(e.button);
    if (pointer == 0)
        return;
    Vector2 at = WindowPointToPixels(static_cast<float>(e.x), static_cast<float>(e.y));
    Feed(runtime, e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(at, pointer)
                                                : InputEvent::PointerUp(at, pointer));
}

void SdlBackend::HandleMouseMotion(const SDL_MouseMotionEvent& e, Runtime& runtime) {
    if (e.which == SDL_TOUCH_MOUSEID)
        return;
    // Movement is reported under the left button's pointer whichever button is held, and also when
    // none is.
    Feed(runtime, InputEvent::PointerMove(
                      WindowPointToPixels(static_cast<float>(e.x), static_cast<float>(e.y)),
                      MouseLeftPointer));
}

void SdlBackend::HandleFinger(const SDL_TouchFingerEvent& e, Runtime& runtime) {
    // Finger positions are fractions of the window.
    Vector2 at{e.x * static_cast<float>(_window->Width()),
               e.y * static_cast<float>(_window->Height())};
    // Only a finger going down may claim an id. A move or lift of a finger whose start was not
    // seen gets a negative id and is dropped.
    int id = TouchPointer(e.fingerId, e.type == SDL_FINGERDOWN);
    if (id < 0)
        return;
    if (e.type == SDL_FINGERDOWN) {
        Feed(runtime, InputEvent::PointerDown(at, id));
    } else if (e.type == SDL_FINGERMOTION) {
        Feed(runtime, InputEvent::PointerMove(at, id));
    } else {
        Feed(runtime, InputEvent::PointerUp(at, id));
        // Frees the id after the lift has been fed, so the next touch can reuse it.
        _fingers.erase(e.fingerId);
    }
}

void SdlBackend::OpenPad(const SDL_ControllerDeviceEvent& e, Runtime& runtime) {
    if (!_controllers)
        return;
    // When a pad is added, which is a device index; in removal, axis and button events it is the
    // instance id. The pad is therefore stored under the instance id asked for below.
    SDL_GameController* pad = SDL_GameControllerOpen(e.which);
    if (pad == nullptr) {
        Tarn::Shared::PlatformLog::Warning(std::string("Could not open a gamepad: ") +
                                           SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (_pads.count(id) != 0) {
        // SDL counts opens of the same controller, so this close undoes only the extra open and
        // the stored pad keeps working.
        SDL_GameControllerClose(pad);  // already open (SDL reports pads at start too)
        return;
    }
    _pads[id] = pad;
    // The first pad becomes the active one. Further pads are opened and stored but not announced.
    if (_firstPad < 0) {
        _firstPad = id;
        Feed(runtime, InputEvent::PadConnected(true));
    }
}

void SdlBackend::ClosePad(const SDL_ControllerDeviceEvent& e, Runtime& runtime) {
    auto it = _pads.find(e.which);
    if (it == _pads.end())
        return;
    SDL_GameControllerClose(it->second);
    _pads.erase(it);
    if (e.which != _firstPad)
        return;
    // The disconnect is fed before a successor is announced, so the input system sees one pad
    // leave and another arrive. With pads 0, 1 and 2 open, losing 0 makes 1 the active pad, as the
    // map is ordered by id; losing 2 feeds nothing.
    Feed(runtime, InputEvent::PadConnected(false));
    _firstPad = -1;
    // The next pad, if any, takes over.
    if (!_pads.empty()) {
        _firstPad = _pads.begin()->first;
        Feed(runtime, InputEvent::PadConnected(true));
    }
}

void SdlBackend::HandlePadAxis(const SDL_ControllerAxisEvent& e, Runtime& runtime) {
    if (e.which != _firstPad)
        return;  // only the first pad drives
    // The mapped axis is passed on to AxisValue because triggers and sticks are scaled
    // differently.
    if (auto axis = SdlInputMapping::Axis(e.axis))
        Feed(runtime, InputEvent::AxisMoved(*axis, SdlInputMapping::AxisValue(*axis, e.value)));
}

void SdlBackend::HandlePadButton(const SDL_ControllerButtonEvent& e, Runtime& runtime) {
    if (e.which != _firstPad)
        return;
    if (auto button = SdlInputMapping::Button(e.button))
        Feed(runtime, e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::ButtonDown(*button)
                                                         : InputEvent::ButtonUp(*button));
}

}  // namespace Engine
