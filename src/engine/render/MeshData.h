#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

// The shapes the renderer knows. Each is a unit shape centred on its origin:
// a 1 m cube, a cylinder of 1 m diameter and height along +Y, and a 1 m square
// lying in the XZ plane facing +Y. Scale them with the model matrix.
enum class MeshId : std::uint8_t { Box, Cylinder, Plane };

inline constexpr int MeshCount = 3;

// Triangle geometry: positions only (the shaders shade flat from screen-space
// derivatives), counter-clockwise front faces.
struct MeshData {
    std::vector<float> Positions;  // x, y, z per vertex
    std::vector<std::uint32_t> Indices;

    std::size_t VertexCount() const { return Positions.size() / 3; }

    static MeshData Box();
    static MeshData Cylinder(int segments = 16);
    static MeshData Plane();
    static MeshData For(MeshId id);
};

}  // namespace Engine
