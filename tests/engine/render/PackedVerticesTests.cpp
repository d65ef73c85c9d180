#include "engine/render/PackedVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Engine;

namespace {

TEST(HalfFloatTest, ConvertsExactlyWhereItCanAndRoundsToTheNearestElsewhere) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float Value;
        std::uint16_t Half;
    };
    const Case cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3c00},
        {-2.0f, 0xc000},
        {0.5f, 0x3800},
        {65504.0f, 0x7bff},      // the largest half
        {65519.0f, 0x7bff},      // rounds down to it
        {65520.0f, 0x7c00},      // rounds past it: infinite
        {1e9f, 0x7c00},
        {-inf, 0xfc00},
        {6.103515625e-05f, 0x0400},   // the smallest normal half
        {5.9604645e-08f, 0x0001},     // the smallest subnormal
        {2.9802322e-08f, 0x0000},     // half of it: a tie, to even (0)
        {4.4703484e-08f, 0x0001},     // three quarters of it: up
        {1e-10f, 0x0000},
        {1.0f + 1.0f / 2048, 0x3c00},  // a tie between 1 and the next half: to even
        {1.0f + 3.0f / 2048, 0x3c02},  // a tie to the odd side rounds up to even
        {1.0f + 1.5f / 2048, 0x3c01},  // nearer the next half
        {2047.0f / 1024, 0x3fff},
        {4095.0f / 2048, 0x4000},  // rounding carries into the exponent
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToHalf(c.Value), c.Half) << c.Value;
        if ((c.Half & 0x7c00) != 0x7c00 || (c.Half & 0x3ff) == 0) {
            const float back = FromHalf(c.Half);
            EXPECT_EQ(ToHalf(back), c.Half) << "round trip of " << c.Value;
        }
    }
    EXPECT_TRUE(std::isnan(FromHalf(ToHalf(std::numeric_limits<float>::quiet_NaN()))));
    EXPECT_TRUE(std::isinf(FromHalf(0x7c00)));
    // Every part of a stretched normal keeps its size to about 1/2000.
    for (float v : {0.0123f, 0.7071f, 3.5f, 22.4f, 31.99f, -0.154f}) {
        const float back = FromHalf(ToHalf(v));
        EXPECT_LE(std::fabs(back - v), std::fabs(v) / 2000.0f) << v;
    }
}

TEST(PackedVerticesTest, KeepsEachCornersPositionNormalAndColour) {
    MeshData mesh;
    const float n[3] = {0, 0, 1}, rgb[3] = {0.2f, 0.5f, 1.0f};
    mesh.AddQuad({-0.5f, -0.25f, 0}, {0.5f, -0.25f, 0}, {0.5f, 0.25f, 0.1f}, {-0.5f, 0.25f, 0}, n,
                 rgb);
    mesh.Colors[0] = 1.7f;   // out of range: held at 1
    mesh.Normals[3 * 2 + 0] = 12.5f;  // a stretched normal keeps its size
    const PackedVertices packed = PackedVertices::From(mesh);
    ASSERT_EQ(packed.Vertices.size(), 4 * PackedVertices::Stride);
    for (std::size_t v = 0; v < 4; ++v) {
        const std::uint8_t* at = packed.Vertices.data() + v * PackedVertices::Stride;
        float position[3];
        std::memcpy(position, at, sizeof position);
        std::uint16_t normal[3];
        std::memcpy(normal, at + PackedVertices::NormalOffset, sizeof normal);
        const std::uint8_t* color = at + PackedVertices::ColorOffset;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(position[k], mesh.Positions[v * 3 + k]) << v;
            EXPECT_EQ(FromHalf(normal[k]), mesh.Normals[v * 3 + k]) << v;
            const float want = std::fmin(mesh.Colors[v * 3 + k], 1.0f);
            EXPECT_NEAR(color[k] / 255.0f, want, 0.5f / 255.0f + 1e-6f) << v;  // to the nearest step
        }
        EXPECT_EQ(color[3], 255);
    }
    EXPECT_TRUE(packed.Short);
    ASSERT_EQ(packed.IndexCount, mesh.Indices.size());
    ASSERT_EQ(packed.Indices.size(), mesh.Indices.size() * 2);
    for (std::size_t i = 0; i < packed.IndexCount; ++i) {
        std::uint16_t index = 0;
        std::memcpy(&index, packed.Indices.data() + i * 2, 2);
        EXPECT_EQ(index, mesh.Indices[i]);
    }

    // Without normals and colours: pointing up, white.
    MeshData bare = mesh;
    bare.Normals.clear();
    bare.Colors.clear();
    const PackedVertices plain = PackedVertices::From(bare);
    std::uint16_t normal[3];
    std::memcpy(normal, plain.Vertices.data() + PackedVertices::NormalOffset, sizeof normal);
    EXPECT_EQ(FromHalf(normal[0]), 0.0f);
    EXPECT_EQ(FromHalf(normal[1]), 1.0f);
    EXPECT_EQ(plain.Vertices[PackedVertices::ColorOffset], 255);
}

TEST(PackedVerticesTest, MoreCornersThanSixteenBitsCountKeepFourByteIndices) {
    for (std::size_t corners : {65536u, 65537u}) {
        MeshData mesh;
        mesh.Positions.assign(corners * 3, 0.0f);
        mesh.Indices = {0, 1, static_cast<std::uint32_t>(corners - 1)};
        const PackedVertices packed = PackedVertices::From(mesh);
        const bool small = corners <= 65536;
        EXPECT_EQ(packed.Short, small) << corners;
        ASSERT_EQ(packed.Indices.size(), 3u * (small ? 2 : 4)) << corners;
        std::uint32_t last = 0;
        std::memcpy(&last, packed.Indices.data() + 2 * (small ? 2 : 4), small ? 2 : 4);
        EXPECT_EQ(last, corners - 1);
    }
}

}  // namespace
