/*
 * Turns ground points into flat painted strips in a draw list: bay rows and dashed lines are
 * broken down into single calls of AddLine, which drops the heights and places one scaled plane
 * per strip.
 */
#include "game/ParkingLotMarkings.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Quaternion.h"

using namespace Engine;

void ParkingLotMarkings::AddLine(DrawList& list, Vector3 from, Vector3 to, float width,
                                 Color color) {
    Vector3 d{to.x - from.x, 0, to.z - from.z};
    float length = d.Magnitude();
    if (length < 1e-4f)
        return;
    Vector3 centre{(from.x + to.x) * 0.5f, PaintHeight, (from.z + to.z) * 0.5f};
    // The plane's local Z runs along the line.
    float yaw = std::atan2(-d.x, -d.z) * 57.29577951308232f;
    list.Add(MeshId::Plane,
             Matrix4x4::TRS(centre, Quaternion::Euler(0, yaw, 0), Vector3{width, 1, length}),
             Material::Flat(color));
}

void ParkingLotMarkings::AddBayRow(DrawList& list, Vector3 corner, float yawDegrees, int count,
                                   float bayWidth, float bayDepth, Color color) {
    if (count <= 0)
        return;
    Quaternion turn = Quaternion::Euler(0, yawDegrees, 0);
    auto at = [&](float x, float z) { return corner + turn * Vector3{x, 0, z}; };
    // One separator more than bays, as neighbours share one: 3 bays of 2.7 give lines at 0, 2.7,
    // 5.4 and 8.1.
    for (int i = 0; i <= count; ++i) {
        float x = static_cast<float>(i) * bayWidth;
        AddLine(list, at(x, 0), at(x, -bayDepth), LineWidth, color);
    }
    // Half a line width longer at each end, so the corners with the outer separators are filled.
    AddLine(list, at(-LineWidth * 0.5f, -bayDepth),
            at(static_cast<float>(count) * bayWidth + LineWidth * 0.5f, -bayDepth), LineWidth,
            color);
}

void ParkingLotMarkings::AddDashedLine(DrawList& list, Vector3 from, Vector3 to, float dash,
                                       float gap, Color color) {
    Vector3 d{to.x - from.x, 0, to.z - from.z};
    float length = d.Magnitude();
    if (length < 1e-4f || dash <= 0)
        return;
    Vector3 dir = d / length;
    // A length of 9 with dash and gap 2 paints 0-2, 4-6 and a shortened 8-9. A negative gap counts
    // as zero, so the step stays positive and the loop ends.
    for (float s = 0; s < length; s += dash + std::max(gap, 0.0f))
        AddLine(list, from + dir * s, from + dir * std::min(s + dash, length), LineWidth, color);
}
