/*
 * Opens an SDL window with an OpenGL 3.3 core context, either on a real display or hidden on the
 * offscreen driver. The constructor does the work in a fixed order: choose the driver, start
 * video, check that a display was reached, set the context attributes, then create the window and
 * the context. If a step fails it undoes the earlier ones itself, because a destructor does not
 * run for an object whose constructor throws. Afterwards the object owns the window, the context
 * and one start of SDL video.
 */
#include "engine/backend/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/backend/GlDriverPreload.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/time/BootStages.h"

namespace Engine {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw Tarn::Shared::Exception(what + ": " + SDL_GetError());
}

// "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"; empty when neither is set.
std::string DisplaysSet() {
    std::string set;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty value counts as unset, and the comma is added only from the
        // second entry on.
        if (value != nullptr && *value != '\0')
            set += (set.empty() ? "" : ", ") + std::string(name) + "=" + value;
    }
    return set;
}

// SDL falls back to a driver that shows nothing when it can reach no
// display, unless one was chosen on purpose (SDL_VIDEODRIVER or the hint).
void CheckDisplay(bool videoStarted) {
    // With a chosen driver this check stays out of the way, even when video failed to start; the
    // constructor then reports that failure itself.
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr)
        return;
    // A null driver means video did not start, and it goes on to the error just as the two
    // invisible drivers do.
    const char* driver = videoStarted ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
        std::strcmp(driver, "dummy") != 0)
        return;
    const std::string displays = DisplaysSet();
    std::string reason = displays.empty() ? "DISPLAY and WAYLAND_DISPLAY are not set"
                                          : "none could be reached with " + displays;
    // A failed start adds SDL's own message. A start on an invisible driver has to be undone here,
    // as the constructor is left by the throw.
    if (!videoStarted)
        reason += std::string("; ") + SDL_GetError();
    else
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw NoDisplayError("no display to open a window on (" + reason + ")");
}

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options) : _options(options) {
    if (_options.Width <= 0 || _options.Height <= 0)
        throw Tarn::Shared::ArgumentException("The window size must be positive, not " +
                                                  std::to_string(_options.Width) + "x" +
                                                  std::to_string(_options.Height),
                                              "options");
    if (_options.Offscreen) {
        // SDL runs one video driver at a time, so a driver already in use cannot be swapped for
        // this window.
        const char* current = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
        if (current != nullptr && std::strcmp(current, "offscreen") != 0)
            throw Tarn::Shared::InvalidOperationException(
                std::string("An offscreen window needs the offscreen video driver, but video "
                            "already runs on '") +
                current + "'");
        // The hint is read when video starts, so it must be set before the call below.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    const bool videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Checked before the general failure, so that a missing display is reported as NoDisplayError,
    // which callers can tell from other errors.
    if (!_options.Offscreen)
        CheckDisplay(videoStarted);
    if (!videoStarted)
        Fail("Could not start SDL video");
    Tarn::Shared::BootStages::Mark("video");

    // SDL applies these attributes when it creates the window and context, so setting them later
    // would have no effect on this one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_options.Offscreen)
        flags |= SDL_WINDOW_HIDDEN;
    else if (_options.Resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    _window = SDL_CreateWindow(_options.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, _options.Width, _options.Height, flags);
    if (_window == nullptr) {
        GlDriverPreload::Finish();
        // The message is copied before the cleanup, since later SDL calls can replace it.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw Tarn::Shared::Exception("Could not open the window: " + reason);
    }
    Tarn::Shared::BootStages::Mark("window opened");
    _context = SDL_GL_CreateContext(_window);
    GlDriverPreload::Finish();  // the driver is the window's now
    Tarn::Shared::BootStages::Mark("gl context");
    if (_context == nullptr) {
        std::string reason = SDL_GetError();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw Tarn::Shared::Exception("Could not create an OpenGL 3.3 context: " + reason);
    }
    // The swap interval set below applies to the current context, so the context is made current
    // first.
    SDL_GL_MakeCurrent(_window, _context);
    if (!_options.Offscreen) {
        // Adaptive vsync where the driver has it, plain vsync otherwise.
        if (_options.VSync && SDL_GL_SetSwapInterval(-1) != 0)
            SDL_GL_SetSwapInterval(1);
        if (!_options.VSync)
            SDL_GL_SetSwapInterval(0);
        if (_options.Fullscreen)
            SetFullscreen(true);
    }
}

SdlWindow::~SdlWindow() {
    // Released in the reverse order of creation: the context belongs to the window, and the window
    // to SDL video.
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The width in drawable pixels, which on a high-density screen can be more than was asked for: a
// window of 800 points at double density gives 1600. If SDL reports 0, the requested width stands
// in, so the result is above zero.
int SdlWindow::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w > 0 ? w : _options.Width;
}

int SdlWindow::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h > 0 ? h : _options.Height;
}

std::uint32_t SdlWindow::Id() const {
    return SDL_GetWindowID(_window);
}

// Uses the desktop's own resolution, so the screen mode stays as it is and only the window's size
// changes. Offscreen windows ignore the call.
void SdlWindow::SetFullscreen(bool fullscreen) {
    if (_options.Offscreen || fullscreen == _fullscreen)
        return;
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Tarn::Shared::PlatformLog::Warning(std::string("Could not change fullscreen mode: ") +
                                           SDL_GetError());
        return;
    }
    // Updated only after SDL agreed, so after a failure the same request is tried again and not
    // taken for done.
    _fullscreen = fullscreen;
}

void SdlWindow::Present() {
    if (_options.Offscreen)
        return;  // a pbuffer has nothing to show; the frame stays readable
    SDL_GL_SwapWindow(_window);
}

}  // namespace Engine
