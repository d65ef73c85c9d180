#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace Engine {

// The renderer's built-in shapes (MeshLibrary gives further ids to shapes
// that game code adds). Each is a unit shape centred on its origin:
// a 1 m cube, a cylinder of 1 m diameter and height along +Y, and a 1 m square
// lying in the XZ plane facing +Y. Scale them with the model matrix.
enum class MeshId : std::uint16_t { Box, Cylinder, Plane };

inline constexpr int MeshCount = 3;

// Triangle geometry for flat shading: every face has its own corners, each
// carrying the face's normal; counter-clockwise front faces. Colours per
// corner are optional (display colours that multiply the material's).
struct MeshData {
    std::vector<float> Positions;  // x, y, z per vertex
    std::vector<float> Normals;    // x, y, z per vertex, unit length
    std::vector<float> Colors;     // r, g, b per vertex, or empty (white)
    std::vector<std::uint32_t> Indices;

    std::size_t VertexCount() const { return Positions.size() / 3; }

    // Adds a flat quad a-b-c-d (counter-clockwise seen from its front) with
    // the given normal and, when the mesh has colours, colour.
    void AddQuad(const float (&a)[3], const float (&b)[3], const float (&c)[3], const float (&d)[3],
                 const float (&normal)[3], const float* rgb = nullptr);
    // Adds a flat triangle (with a colour, as AddQuad).
    void AddTriangle(const float (&a)[3], const float (&b)[3], const float (&c)[3],
                     const float (&normal)[3], const float* rgb = nullptr);

    // Appends `other`'s triangles moved by `transform`: corners as points,
    // normals through the inverse transpose (so a stretched box keeps them
    // square to its faces), and the winding turned where the transform
    // mirrors. With `rgb`, the appended corners take that colour times their
    // own; corners of either mesh without colours count as white.
    void Append(const MeshData& other, const Matrix4x4& transform, const float* rgb = nullptr);

    // Where a mesh moved into the unit cube stood: its centre and size.
    struct Placement {
        Vector3 Centre;
        Vector3 Size;
        Matrix4x4 Model() const;  // puts the unit-cube mesh back in place
    };
    // Moves and scales the corners into the unit cube around the origin (as
    // library shapes are) and returns where the mesh stood. Normals are
    // stretched to match, so drawn with the returned model matrix the mesh
    // looks as before. A size flat along an axis counts as 1 cm.
    Placement FitIntoUnitCube();

    static MeshData Box();
    // An upright cylinder of `segments` flat sides with a top and, unless
    // left out (a post standing on the ground), a bottom.
    static MeshData Cylinder(int segments = 12, bool bottom = true);
    static MeshData Plane();
    static MeshData For(MeshId id);
};

}  // namespace Engine
