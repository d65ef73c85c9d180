/*
 * Represents a colour as four floats that can be built, blended and compared at compile time.
 * Channels are stored as given, without clamping.
 */
#pragma once

#include <cstdint>

namespace Engine {

// Linear RGBA in [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }

    // From 0xRRGGBB (opaque) bytes, e.g. Color::Hex(0x1ad94a).
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1) {
        // Each shift and mask isolates one byte, and bits above the low 24 are ignored. 0x1ad94a
        // gives 26, 217 and 74, so about (0.102, 0.851, 0.290).
        return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                static_cast<float>(rgb & 0xff) / 255.0f, alpha};
    }

    // `t` is not clamped: values outside [0, 1] extrapolate and can leave the colour range.
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace Engine
