#pragma once

#include "engine/math/Vector2.h"

namespace Engine::UI {

// One pointer event as a widget receives it.
struct PointerEventData {
    int PointerId = -1;
    // Window pixels, and the same point in canvas units.
    Vector2 ScreenPosition;
    Vector2 Position;
    // Movement since the last event of this pointer, in window pixels.
    Vector2 ScreenDelta;
    // Where the press began, in window pixels.
    Vector2 PressScreenPosition;
    bool Dragging = false;
};

}  // namespace Engine::UI
