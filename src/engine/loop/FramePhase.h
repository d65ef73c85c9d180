#pragma once

namespace Engine {

// Where the running frame is (see IEngineSystem.h for the order).
enum class FramePhase {
    Idle,  // between frames
    PlatformEvents,
    FixedSteps,
    Start,
    Update,
    Routines,
    LateUpdate,
    Render,
    EndOfFrame,
};

const char* ToString(FramePhase phase);

}  // namespace Engine
