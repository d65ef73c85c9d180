#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawList.h"

// Paint on the lot: thin unlit planes just above the ground.
class ParkingLotMarkings {
public:
    static constexpr float LineWidth = 0.14f;
    static constexpr float PaintHeight = 0.01f;
    static constexpr Engine::Color White() { return Engine::Color::Hex(0xf1f0e8); }
    static constexpr Engine::Color Yellow() { return Engine::Color::Hex(0xf2c230); }

    // A straight painted line between two points on the ground (their heights are ignored).
    static void AddLine(Engine::DrawList& list, Engine::Vector3 from, Engine::Vector3 to,
                        float width = LineWidth, Engine::Color color = White());

    // A row of `count` bays side by side. `corner` is the front-left corner of
    // the row; the bays line up along the row's +X and reach `bayDepth` towards its
    // -Z, turned by `yawDegrees` about +Y. Separators at every bay edge plus a back line.
    static void AddBayRow(Engine::DrawList& list, Engine::Vector3 corner, float yawDegrees,
                          int count, float bayWidth = 2.7f, float bayDepth = 5.4f,
                          Engine::Color color = White());

    // A dashed line (lane centre), dashes of `dash` metres with `gap` between.
    static void AddDashedLine(Engine::DrawList& list, Engine::Vector3 from, Engine::Vector3 to,
                              float dash = 2.0f, float gap = 2.0f, Engine::Color color = White());
};
