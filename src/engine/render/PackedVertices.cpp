/*
 * Packs a mesh into the interleaved bytes handed to the driver. One pass over the corners writes
 * position, normal and colour at fixed offsets, then the indices follow in the narrower width if
 * the corner count allows it. The half-float conversion rounds with integer arithmetic on the
 * float's bits, and FromHalf reverses it without loss for finite values.
 */
#include "engine/render/PackedVertices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Engine {

std::uint16_t ToHalf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    const std::uint32_t magnitude = bits & 0x7fffffffu;
    if (magnitude >= 0x7f800000u)  // infinity or NaN
        return static_cast<std::uint16_t>(sign | 0x7c00u | (magnitude > 0x7f800000u ? 0x200u : 0));
    // 0x477ff000 is 65520, midway between 65504 and 65536; the tie goes to even, so 65520 itself
    // already becomes infinity.
    if (magnitude >= 0x477ff000u)  // rounds past the largest half (65504)
        return static_cast<std::uint16_t>(sign | 0x7c00u);
    if (magnitude < 0x38800000u) {  // below the smallest normal half: subnormal or zero
        if (magnitude < 0x33000000u)  // under half the smallest subnormal
            return sign;
        // Makes the implied leading one explicit, since a subnormal half has none. For 2^-24 the
        // exponent field is 103, the shift 23, and 0x800000 >> 23 gives 1, the smallest subnormal.
        const std::uint32_t mantissa = (magnitude & 0x7fffffu) | 0x800000u;
        const int shift = 126 - static_cast<int>(magnitude >> 23);  // 14 .. 24
        std::uint32_t half = mantissa >> shift;
        const std::uint32_t rest = mantissa & ((1u << shift) - 1u);
        const std::uint32_t middle = 1u << (shift - 1);
        if (rest > middle || (rest == middle && (half & 1u) != 0))
            ++half;
        return static_cast<std::uint16_t>(sign | half);
    }
    // Normal: rebias the exponent, keep 10 bits of the mantissa, round.
    std::uint32_t half = ((magnitude >> 13) - (112u << 10));
    // The 13 bits dropped decide the rounding. For 1.0f, 0x3f800000 >> 13 is 0x1fc00, less 0x1c000
    // leaves 0x3c00 with no rest.
    const std::uint32_t rest = magnitude & 0x1fffu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u) != 0))
        ++half;  // may carry into the exponent, which is still right
    return static_cast<std::uint16_t>(sign | half);
}

float FromHalf(std::uint16_t half) {
    const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1fu;
    const std::uint32_t mantissa = half & 0x3ffu;
    float value = 0;
    // Subnormals count in steps of 2^-24; normal values regain their leading one through 0x400, so
    // 0x3c00 becomes 1024 x 2^-10 = 1.
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa == 0 ? std::numeric_limits<float>::infinity()
                              : std::numeric_limits<float>::quiet_NaN();
    else
        value = std::ldexp(static_cast<float>(mantissa | 0x400u), static_cast<int>(exponent) - 25);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Setting the sign bit directly also keeps the sign of a zero.
    bits |= sign;
    std::memcpy(&value, &bits, sizeof bits);
    return value;
}

PackedVertices PackedVertices::From(const MeshData& mesh) {
    PackedVertices packed;
    const std::size_t n = mesh.VertexCount();
    // A list of the wrong length counts as absent, so the loop never reads past its end and the
    // defaults stand.
    const bool normals = mesh.Normals.size() == n * 3;
    const bool colors = mesh.Colors.size() == n * 3;
    packed.Vertices.resize(n * Stride);
    for (std::size_t v = 0; v < n; ++v) {
        std::uint8_t* at = packed.Vertices.data() + v * Stride;
        std::memcpy(at, &mesh.Positions[v * 3], 3 * sizeof(float));
        std::uint16_t normal[4] = {0, ToHalf(1.0f), 0, 0};  // up without normals
        std::uint8_t color[4] = {255, 255, 255, 255};
        for (std::size_t k = 0; k < 3; ++k) {
            if (normals)
                normal[k] = ToHalf(mesh.Normals[v * 3 + k]);
            if (colors)
                color[k] = static_cast<std::uint8_t>(
                    std::lround(std::clamp(mesh.Colors[v * 3 + k], 0.0f, 1.0f) * 255.0f));
        }
        std::memcpy(at + NormalOffset, normal, sizeof normal);
        std::memcpy(at + ColorOffset, color, sizeof color);
    }
    packed.IndexCount = mesh.Indices.size();
    // With 65536 corners the highest valid index is 65535, which still fits 16 bits.
    packed.Short = n <= 65536;
    if (packed.Short) {
        packed.Indices.resize(packed.IndexCount * 2);
        for (std::size_t i = 0; i < packed.IndexCount; ++i) {
            const auto index = static_cast<std::uint16_t>(mesh.Indices[i]);
            std::memcpy(packed.Indices.data() + i * 2, &index, 2);
        }
    } else {
        packed.Indices.resize(packed.IndexCount * 4);
        std::memcpy(packed.Indices.data(), mesh.Indices.data(), packed.Indices.size());
    }
    return packed;
}

}  // namespace Engine
