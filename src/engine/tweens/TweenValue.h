#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine::Detail {

// Unclamped linear blend of the value kinds a tween can animate (eased
// progress may overshoot 0..1 for the Back and Elastic curves).
inline float TweenLerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline double TweenLerp(double a, double b, float t) {
    return a + (b - a) * static_cast<double>(t);
}
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
inline Color TweenLerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace Engine::Detail
