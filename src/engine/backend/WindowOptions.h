#pragma once

#include <string>

namespace Engine {

// How the game window is opened.
struct WindowOptions {
    std::string Title = "Curbside";
    int Width = 1280;        // pixels
    int Height = 720;        // pixels
    bool Offscreen = false;  // no window and no X server: an EGL pbuffer of Width x Height
    bool VSync = true;
    bool Resizable = true;
    bool Fullscreen = false;
};

}  // namespace Engine
