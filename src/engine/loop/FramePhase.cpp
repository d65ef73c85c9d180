/*
 * Turns a frame phase into its name, which the runtime puts in the message when an engine system
 * throws.
 */
#include "engine/loop/FramePhase.h"

namespace Engine {

const char* ToString(FramePhase phase) {
    switch (phase) {
        case FramePhase::Idle:
            return "Idle";
        case FramePhase::PlatformEvents:
            return "PlatformEvents";
        case FramePhase::FixedSteps:
            return "FixedSteps";
        case FramePhase::Start:
            return "Start";
        case FramePhase::Update:
            return "Update";
        case FramePhase::Routines:
            return "Routines";
        case FramePhase::LateUpdate:
            return "LateUpdate";
        case FramePhase::Render:
            return "Render";
        case FramePhase::EndOfFrame:
            return "EndOfFrame";
    }
    // Reached only by a value no case covers, such as one cast from an integer.
    return "Unknown";
}

}  // namespace Engine
