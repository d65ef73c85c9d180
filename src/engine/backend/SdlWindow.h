#pragma once

#include <cstdint>

#include "engine/backend/WindowOptions.h"
#include "foundation/errors/Exceptions.h"

struct SDL_Window;

namespace Engine {

// A window was asked for, but there is no display to show it on: no X or
// Wayland display is set, and video either does not start or runs on a
// driver that shows nothing.
class NoDisplayError : public Tarn::Shared::Exception {
public:
    using Exception::Exception;
};

// A window with an OpenGL 3.3 core context made current on the calling thread,
// or, offscreen, the same context on an EGL pbuffer (SDL's offscreen video
// driver) that renders and reads back like a window of that size.
class SdlWindow {
public:
    // Throws Tarn::Shared::Exception with SDL's reason when there is no video
    // driver, window or GL context to be had; NoDisplayError when a visible
    // window has no display to go on.
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Size of the drawable area in pixels (it changes when the player resizes).
    int Width() const;
    int Height() const;
    bool IsOffscreen() const { return _options.Offscreen; }
    bool IsFullscreen() const { return _fullscreen; }
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!_fullscreen); }

    // Shows the frame drawn since the last call.
    void Present();

    SDL_Window* Handle() const { return _window; }
    std::uint32_t Id() const;

private:
    WindowOptions _options;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _fullscreen = false;
};

}  // namespace Engine
