#include "engine/backend/GlDriverPreload.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace Engine {

namespace {

// The few X and GLX entry points the helper needs, looked up at run time so
// that a machine without them simply goes without the preload.
using OpenDisplayFn = void* (*)(const char*);
using CloseDisplayFn = int (*)(void*);
using DefaultScreenFn = int (*)(void*);
using FreeFn = int (*)(void*);
using GetFbConfigsFn = void* (*)(void*, int, int*);
using InitThreadsFn = int (*)();

struct Preload {
    // A run that ends before its window opens still waits for the helper.
    ~Preload() {
        if (Helper.joinable())
            Helper.join();
    }
    std::mutex Lock;
    std::thread Helper;
    bool Started = false;
    void* X11 = nullptr;
    void* Gl = nullptr;
    void* Display = nullptr;
    CloseDisplayFn CloseDisplay = nullptr;
};

Preload& State() {
    static Preload state;
    return state;
}

// Whether video will start on X11: DISPLAY is set, and either X11 is asked
// for by name or nothing is asked for and there is no Wayland display either
// (where both are, video may choose Wayland, which loads its driver through
// EGL instead).
bool VideoGoesToX11() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (!set("DISPLAY"))
        return false;
    const char* egl = std::getenv("SDL_VIDEO_X11_FORCE_EGL");
    if (egl != nullptr && std::strcmp(egl, "1") == 0)
        return false;
    if (set("SDL_VIDEODRIVER"))
        return std::strcmp(std::getenv("SDL_VIDEODRIVER"), "x11") == 0;
    return !set("WAYLAND_DISPLAY");
}

// On the helper thread (Xlib is open and thread-safe by now): the GL library
// video's GL start opens (as it opens it), a display connection, and the
// question that makes the GL library load the display's driver.
void LoadDriver(Preload& state) {
    state.Gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (state.Gl == nullptr)
        return;
    auto open = reinterpret_cast<OpenDisplayFn>(dlsym(state.X11, "XOpenDisplay"));
    auto screen = reinterpret_cast<DefaultScreenFn>(dlsym(state.X11, "XDefaultScreen"));
    auto release = reinterpret_cast<FreeFn>(dlsym(state.X11, "XFree"));
    auto configs = reinterpret_cast<GetFbConfigsFn>(dlsym(state.Gl, "glXGetFBConfigs"));
    state.CloseDisplay = reinterpret_cast<CloseDisplayFn>(dlsym(state.X11, "XCloseDisplay"));
    if (open == nullptr || screen == nullptr || release == nullptr || configs == nullptr ||
        state.CloseDisplay == nullptr)
        return;
    state.Display = open(nullptr);
    if (state.Display == nullptr)
        return;
    int count = 0;
    if (void* list = configs(state.Display, screen(state.Display), &count))
        release(list);
}

}  // namespace

void GlDriverPreload::Start() {
    Preload& state = State();
    std::lock_guard lock(state.Lock);
    if (state.Started || !VideoGoesToX11())
        return;
    state.Started = true;
    // Xlib is safe to call from two threads at once only once XInitThreads
    // has run, before any other Xlib call; video's start calls it too, on
    // this thread, while the helper may be inside Xlib already. So it is
    // called here, before the helper exists (later calls return at once).
    state.X11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    auto initThreads = state.X11 == nullptr
                           ? nullptr
                           : reinterpret_cast<InitThreadsFn>(dlsym(state.X11, "XInitThreads"));
    if (initThreads == nullptr || initThreads() == 0)
        return;  // no thread-safe Xlib: the window loads the driver itself
    state.Helper = std::thread([&state] { LoadDriver(state); });
}

void GlDriverPreload::Finish() {
    Preload& state = State();
    std::lock_guard lock(state.Lock);
    if (state.Helper.joinable())
        state.Helper.join();
    if (state.Display != nullptr)
        state.CloseDisplay(state.Display);
    state.Display = nullptr;
    // The libraries stay: video holds them too, and the driver's own are
    // unloaded with the display's connection only when nothing else uses them.
    for (void** library : {&state.Gl, &state.X11}) {
        if (*library != nullptr)
            dlclose(*library);
        *library = nullptr;
    }
}

}  // namespace Engine
