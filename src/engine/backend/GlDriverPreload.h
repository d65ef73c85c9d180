#pragma once

namespace Engine {

// Loads the X display's OpenGL driver on a helper thread while the rest of
// the start goes on. A software driver brings a large compiler library whose
// loading is most of a window's opening; done beside the content's loading
// and video's start, the window finds it in memory. The helper asks the GL
// library for the display's frame buffer configurations on a display
// connection of its own, which loads the same driver the window will use;
// it keeps that connection until the window has its context (closing it
// earlier would unload the driver again).
//
// Best effort: without a display, GL library or driver nothing happens, and
// the window opens as it would have.
class GlDriverPreload {
public:
    // Starts the helper when video will start on X11 (DISPLAY set, and
    // SDL_VIDEODRIVER=x11 or neither it nor a Wayland display; no EGL
    // forced). Once; later calls do nothing.
    static void Start();
    // Waits for the helper and closes its display connection. Called once
    // the window has its GL context (or failed to get one); safe when nothing
    // was started.
    static void Finish();
};

}  // namespace Engine
