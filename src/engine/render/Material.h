#pragma once

#include "engine/math/Color.h"

namespace Engine {

// How a surface is shaded.
enum class MaterialStyle {
    Lit,          // sun and sky light, casts a shadow on the ground
    Unlit,        // its colour as it stands (road markings, glowing bits)
    ParkingZone,  // translucent glowing floor with a bright rim, walls fading upwards
};

// The look of a drawn shape. Colours are display colours (what a colour picker
// shows); the shaders light them in linear space and convert back.
struct Material {
    Engine::Color Color = Engine::Color::White();
    // 1 is opaque; below 1 the shape is drawn after the opaque ones, blended,
    // back to front. The colour's own alpha multiplies it.
    float Opacity = 1.0f;
    MaterialStyle Style = MaterialStyle::Lit;
    bool CastsShadow = true;  // only lit, opaque shapes cast one
    // Fine detail (window bands, fence posts and rails) that the lowest
    // graphics quality level leaves out.
    bool Detail = false;

    float EffectiveOpacity() const { return Opacity * Color.a; }
    bool IsTransparent() const {
        return EffectiveOpacity() < 0.999f || Style == MaterialStyle::ParkingZone;
    }

    static Material Solid(Engine::Color color) {
        return {color, 1.0f, MaterialStyle::Lit, true, false};
    }
    static Material Flat(Engine::Color color) {
        return {color, 1.0f, MaterialStyle::Unlit, false, false};
    }
    static Material Translucent(Engine::Color color, float opacity) {
        return {color, opacity, MaterialStyle::Lit, false, false};
    }
    static Material Zone(Engine::Color color, float opacity = 0.45f) {
        return {color, opacity, MaterialStyle::ParkingZone, false, false};
    }
};

}  // namespace Engine
