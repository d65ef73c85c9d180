/*
 * Checks the geometry of the built-in shapes from their raw positions and indices. The
 * parameterised tests build the box, the cylinder and the plane through MeshData::For and work out
 * bounds and face directions themselves, so the stored normals play no part there. A separate test
 * covers the cylinder's segment count and its form without a bottom.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector3.h"
#include "engine/render/MeshData.h"

using namespace Engine;

namespace {

struct MeshCase {
    MeshId Id;
    const char* Name;
    bool Closed;  // a solid whose every face points away from its centre
};

class MeshDataTest : public ::testing::TestWithParam<MeshCase> {};

Vector3 Vertex(const MeshData& mesh, std::uint32_t i) {
    return {mesh.Positions[i * 3], mesh.Positions[i * 3 + 1], mesh.Positions[i * 3 + 2]};
}

TEST_P(MeshDataTest, IsAUnitShapeAroundTheOrigin) {
    MeshData mesh = MeshData::For(GetParam().Id);
    ASSERT_FALSE(mesh.Indices.empty());
    ASSERT_EQ(mesh.Indices.size() % 3, 0u);
    // The bounds start inside out, so the first vertex replaces both.
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi = -lo;
    for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
        lo = Vector3::Min(lo, Vertex(mesh, static_cast<std::uint32_t>(i)));
        hi = Vector3::Max(hi, Vertex(mesh, static_cast<std::uint32_t>(i)));
    }
    EXPECT_NEAR(lo.x, -0.5f, 1e-5f);
    EXPECT_NEAR(hi.x, 0.5f, 1e-5f);
    EXPECT_NEAR(lo.z, -0.5f, 1e-5f);
    EXPECT_NEAR(hi.z, 0.5f, 1e-5f);
    // The plane lies flat at y = 0, while the solids reach up to 0.5.
    EXPECT_NEAR(hi.y, GetParam().Closed ? 0.5f : 0.0f, 1e-5f);
    for (std::uint32_t index : mesh.Indices)
        EXPECT_LT(index, mesh.VertexCount());
}

TEST_P(MeshDataTest, FrontFacesPointOutwards) {
    MeshData mesh = MeshData::For(GetParam().Id);
    for (std::size_t t = 0; t < mesh.Indices.size(); t += 3) {
        Vector3 a = Vertex(mesh, mesh.Indices[t]), b = Vertex(mesh, mesh.Indices[t + 1]),
                c = Vertex(mesh, mesh.Indices[t + 2]);
        // The cross product follows the winding order, so swapping two indices of a triangle would
        // flip it.
        Vector3 normal = Vector3::Cross(b - a, c - a);
        ASSERT_GT(normal.Magnitude(), 1e-6f) << "degenerate triangle " << t / 3;
        Vector3 centre = (a + b + c) / 3.0f;
        // In a convex solid around the origin, the way from the origin to a face's centre leads
        // outwards. The plane passes through the origin, where that tells nothing, so up is used.
        Vector3 outwards = GetParam().Closed ? centre : Vector3::Up();
        EXPECT_GT(Vector3::Dot(normal, outwards), 0) << "triangle " << t / 3 << " faces inwards";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshDataTest,
                         ::testing::Values(MeshCase{MeshId::Box, "Box", true},
                                           MeshCase{MeshId::Cylinder, "Cylinder", true},
                                           MeshCase{MeshId::Plane, "Plane", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MeshDataCylinderTest, SegmentCountSetsTheRoundness) {
    // Twelve indices are four triangles per segment; without the bottom nine are left, so the
    // bottom takes one triangle per segment.
    EXPECT_EQ(MeshData::Cylinder(8).Indices.size(), 8u * 12u);
    EXPECT_EQ(MeshData::Cylinder(24).VertexCount(), 24u * 10u);  // flat faces: own corners
    // Without a bottom: no triangle faces down, and the sides and top are as before.
    const MeshData post = MeshData::Cylinder(8, false);
    EXPECT_EQ(post.Indices.size(), 8u * 9u);
    for (std::size_t v = 0; v < post.VertexCount(); ++v)
        EXPECT_GT(post.Normals[v * 3 + 1], -0.5f) << v;
}

}  // namespace
