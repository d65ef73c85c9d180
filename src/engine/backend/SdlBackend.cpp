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
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        _controllers = true;
    else
        Tarn::Shared::PlatformLog::Warning(std::string("Gamepads are unavailable: ") +
                                           SDL_GetError());
}

SdlBackend::~SdlBackend() {
    for (auto& [id, pad] : _pads)
        SDL_GameControllerClose(pad);
    if (_controllers)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    _window.reset();
}

double SdlBackend::NowSeconds() const {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

void SdlBackend::Present(Runtime&) {
    _window->Present();
}

void SdlBackend::Feed(Runtime& runtime, const InputEvent& event) {
    if (auto* input = runtime.GetSystem<InputSystem>())
        input->Feed(event);
}

void SdlBackend::SyncScreenSize(Runtime& runtime) {
    int w = _window->Width(), h = _window->Height();
    if (w == _lastWidth && h == _lastHeight)
        return;
    if (auto* ui = runtime.GetSystem<UI::UiSystem>()) {
        ui->SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
        _lastWidth = w;
        _lastHeight = h;
    }
}

void SdlBackend::BeginFrame(Runtime& runtime) {
    if (!_focusReported) {
        // Start-up counts as gaining focus (a new window is about to get it;
        // if it does not, SDL's focus-lost event follows).
        _focusReported = true;
        runtime.NotifyInitialFocus(true);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        Handle(event, runtime);
    SyncScreenSize(runtime);
}

int SdlBackend::TouchPointer(std::int64_t finger, bool allocate) {
    auto it = _fingers.find(finger);
    if (it != _fingers.end())
        return it->second;
    if (!allocate)
        return -100;  // unknown finger
    // The lowest touch id not in use, as phones number their touches.
    int id = 0;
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

void SdlBackend::Handle(const SDL_Event& e, Runtime& runtime) {
    // Mouse and touch positions are window points; the engine works in
    // drawable pixels (they differ on high-density screens).
    auto toPixels = [this](float x, float y) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(_window->Handle(), &ww, &wh);
        float sx = ww > 0 ? static_cast<float>(_window->Width()) / static_cast<float>(ww) : 1.0f;
        float sy = wh > 0 ? static_cast<float>(_window->Height()) / static_cast<float>(wh) : 1.0f;
        return Vector2{x * sx, y * sy};
    };
    auto mousePointer = [](Uint8 button) {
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
    };
    switch (e.type) {
        case SDL_QUIT:
            runtime.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != _window->Id())
                break;
            switch (e.window.event) {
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
                    SyncScreenSize(runtime);
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat != 0)
                break;  // held keys stay held; auto-repeat is not a new press
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11)
                _window->ToggleFullscreen();
            if (auto key = SdlInputMapping::Key(e.key.keysym.sym))
                Feed(runtime,
                     e.type == SDL_KEYDOWN ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key));
            break;
        }
        case SDL_TEXTINPUT:
            Feed(runtime, InputEvent::TextTyped(e.text.text));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;
            int pointer = mousePointer(e.button.button);
            if (pointer == 0)
                break;
            Vector2 at = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            Feed(runtime, e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(at, pointer)
                                                        : InputEvent::PointerUp(at, pointer));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            Feed(runtime, InputEvent::PointerMove(toPixels(static_cast<float>(e.motion.x),
                                                           static_cast<float>(e.motion.y)),
                                                  MouseLeftPointer));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            Vector2 at{e.tfinger.x * static_cast<float>(_window->Width()),
                       e.tfinger.y * static_cast<float>(_window->Height())};
            int id = TouchPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0)
                break;
            if (e.type == SDL_FINGERDOWN) {
                Feed(runtime, InputEvent::PointerDown(at, id));
            } else if (e.type == SDL_FINGERMOTION) {
                Feed(runtime, InputEvent::PointerMove(at, id));
            } else {
                Feed(runtime, InputEvent::PointerUp(at, id));
                _fingers.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            if (!_controllers)
                break;
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (pad == nullptr) {
                Tarn::Shared::PlatformLog::Warning(std::string("Could not open a gamepad: ") +
                                                   SDL_GetError());
                break;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (_pads.count(id) != 0) {
                SDL_GameControllerClose(pad);  // already open (SDL reports pads at start too)
                break;
            }
            _pads[id] = pad;
            if (_firstPad < 0) {
                _firstPad = id;
                Feed(runtime, InputEvent::PadConnected(true));
            }
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = _pads.find(e.cdevice.which);
            if (it == _pads.end())
                break;
            SDL_GameControllerClose(it->second);
            _pads.erase(it);
            if (e.cdevice.which == _firstPad) {
                Feed(runtime, InputEvent::PadConnected(false));
                _firstPad = -1;
                // The next pad, if any, takes over.
                if (!_pads.empty()) {
                    _firstPad = _pads.begin()->first;
                    Feed(runtime, InputEvent::PadConnected(true));
                }
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.which != _firstPad)
                break;
            if (auto axis = SdlInputMapping::Axis(e.caxis.axis))
                Feed(runtime, InputEvent::AxisMoved(
                                  *axis, SdlInputMapping::AxisValue(*axis, e.caxis.value)));
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.which != _firstPad)
                break;
            if (auto button = SdlInputMapping::Button(e.cbutton.button))
                Feed(runtime, e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::ButtonDown(*button)
                                                                 : InputEvent::ButtonUp(*button));
            break;
        default:
            break;
    }
}

}  // namespace Engine
