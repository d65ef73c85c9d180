#pragma once

#include <cstdint>

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

// What the physics bridge last knew of a body's Transform: the world pose it
// last gave to the body or took from it, and the Transform's pose version
// then. While the version has not moved, the Transform still has that pose
// and nothing needs to be read or compared.
struct SyncedPose {
    Vector3 Position;
    Quaternion Rotation;
    std::uint32_t Version = 0;
    bool Known = false;  // Version belongs to Position and Rotation
    // The version right after the body's pose was last written into the
    // Transform; while it holds, writing the same pose again changes nothing.
    std::uint32_t WrittenVersion = 0;
    bool Written = false;
    // The object's layer when the body was last found on it (-1: not yet,
    // or the body is new): while the object keeps it, the body's layer
    // need not be looked up.
    int Layer = -1;

    // Takes the Transform's pose as it stands now.
    void Record(const Transform& t) {
        Position = t.Position();
        Rotation = t.Rotation();
        Version = t.PoseVersion();
        Known = true;
    }
    // Whether the Transform is as it was at the last Record().
    bool Unchanged(const Transform& t) const { return Known && t.PoseVersion() == Version; }
};

}  // namespace Engine
