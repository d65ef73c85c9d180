#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/MeshData.h"

namespace Engine {

// A mesh as the renderer hands it to the driver: 24 bytes a corner instead
// of nine floats (36), and 16-bit indices where the corners allow. Every
// corner holds its position (three floats), its normal (three half floats
// and two bytes of padding: a fitted mesh's normals are stretched, not of
// unit length, and half floats keep each part to about 1/2000 of itself)
// and its colour (four bytes, 0 to 1; white without colours).
struct PackedVertices {
    static constexpr std::size_t Stride = 24;
    static constexpr std::size_t NormalOffset = 12;
    static constexpr std::size_t ColorOffset = 20;

    std::vector<std::uint8_t> Vertices;  // Stride bytes a corner
    // The indices, two bytes each when Short, four otherwise.
    std::vector<std::uint8_t> Indices;
    bool Short = true;
    std::size_t IndexCount = 0;

    static PackedVertices From(const MeshData& mesh);
};

// `value` as an IEEE half float, rounded to the nearest (ties to even);
// beyond the half's range it is infinite, NaN stays NaN.
std::uint16_t ToHalf(float value);
float FromHalf(std::uint16_t half);

}  // namespace Engine
