#pragma once

#include <algorithm>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace Engine {

// Maps the 1920 x 1080 reference canvas onto a window: scaled evenly to fit,
// centred, with bars on the sides (or top and bottom) when the window's shape
// differs. Canvas and window points both have +Y down.
struct CanvasScaler {
    static constexpr float ReferenceWidth = 1920.0f;
    static constexpr float ReferenceHeight = 1080.0f;

    float Scale = 1.0f;  // window pixels per canvas unit
    Vector2 Offset;      // window pixel of the canvas's top-left corner

    static CanvasScaler For(int windowWidth, int windowHeight) {
        CanvasScaler s;
        float w = static_cast<float>(std::max(windowWidth, 1));
        float h = static_cast<float>(std::max(windowHeight, 1));
        s.Scale = std::min(w / ReferenceWidth, h / ReferenceHeight);
        s.Offset = {(w - ReferenceWidth * s.Scale) * 0.5f, (h - ReferenceHeight * s.Scale) * 0.5f};
        return s;
    }

    Vector2 ToWindow(Vector2 canvas) const { return Offset + canvas * Scale; }
    Vector2 ToCanvas(Vector2 window) const { return (window - Offset) / Scale; }
    Rect CanvasRect() const { return {0, 0, ReferenceWidth, ReferenceHeight}; }
};

}  // namespace Engine
