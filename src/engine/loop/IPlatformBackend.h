#pragma once

namespace Engine {

class Runtime;

// The platform under the engine: a window and real clock (SDL), or none
// (headless). The runtime calls BeginFrame at the start of every frame and
// Present after the render phase.
class IPlatformBackend {
public:
    virtual ~IPlatformBackend() = default;

    // Pumps platform events: reports focus changes and quit requests through
    // runtime.NotifyFocus / runtime.RequestQuit and feeds raw input to the
    // input system. A headless backend moves its clock here.
    virtual void BeginFrame(Runtime& runtime) = 0;
    // Monotonic seconds; the frame delta is the difference between frames.
    virtual double NowSeconds() const = 0;
    virtual void Present(Runtime&) {}
    virtual bool IsHeadless() const = 0;
};

}  // namespace Engine
