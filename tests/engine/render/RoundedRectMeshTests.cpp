#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "engine/render/RoundedRectMesh.h"

using namespace Engine;

namespace {

constexpr float kPi = 3.14159265f;

// The coverage the mesh paints: each triangle's area times the mean share
// of opacity of its corners (the share is interpolated linearly across it).
// A triangle laid over another would count twice.
double Coverage(const RoundedRectMesh& mesh) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        const auto& a = mesh.Vertices[mesh.Indices[i]];
        const auto& b = mesh.Vertices[mesh.Indices[i + 1]];
        const auto& c = mesh.Vertices[mesh.Indices[i + 2]];
        const double area = std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) * 0.5;
        sum += area * (a.Alpha + b.Alpha + c.Alpha) / 3.0;
    }
    return sum;
}

struct ShapeCase {
    const char* What;
    float X0, Y0, X1, Y1, Radius;
    float ExpectedRadius;  // after the limit to half the shorter side
};

class RoundedRectMeshShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// The mesh paints the rounded rectangle's area, once: the straight parts
// whole and each corner a quarter disc (the fringe fades out across the
// arc, so it adds as much outside the arc as it takes inside). Nothing lies
// outside the rectangle, and only the fringe's rim is transparent.
TEST_P(RoundedRectMeshShapeTest, PaintsTheRoundedAreaOnceAndInsideItsBox) {
    const ShapeCase& c = GetParam();
    RoundedRectMesh mesh;
    mesh.Build(c.X0, c.Y0, c.X1, c.Y1, c.Radius, true);
    ASSERT_FALSE(mesh.Indices.empty());
    ASSERT_EQ(mesh.Indices.size() % 3, 0u);
    for (std::uint32_t index : mesh.Indices)
        ASSERT_LT(index, mesh.Vertices.size());

    const float r = c.ExpectedRadius;
    const double w = c.X1 - c.X0, h = c.Y1 - c.Y0;
    const double expected = w * h - (4 - kPi) * r * r;
    // The arcs are drawn with straight pieces a little inside the circle.
    const double tolerance = 1.0 + 2 * kPi * r * RoundedRectMesh::ArcTolerance;
    EXPECT_NEAR(Coverage(mesh), expected, tolerance);

    for (const auto& v : mesh.Vertices) {
        const float fringe = 0.5f + 1e-4f;
        EXPECT_GE(v.X, c.X0 - fringe);
        EXPECT_LE(v.X, c.X1 + fringe);
        EXPECT_GE(v.Y, c.Y0 - fringe);
        EXPECT_LE(v.Y, c.Y1 + fringe);
        if (v.Alpha > 0) {
            EXPECT_EQ(v.Alpha, 1.0f);
            EXPECT_TRUE(v.X >= c.X0 && v.X <= c.X1 && v.Y >= c.Y0 && v.Y <= c.Y1)
                << "a solid corner at " << v.X << ", " << v.Y << " lies outside the box";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RoundedRectMeshShapeTest,
    ::testing::Values(ShapeCase{"Panel", 10, 20, 210, 84, 16, 16},
                      ShapeCase{"Pill", 0, 0, 300, 64, 32, 32},
                      ShapeCase{"TallPill", 0, 0, 40, 200, 20, 20},
                      ShapeCase{"RadiusPastHalfTheSide", 0, 0, 100, 60, 90, 30},
                      ShapeCase{"Circle", 50, 50, 150, 150, 50, 50},
                      ShapeCase{"BigCorners", 0, 0, 1000, 700, 300, 300},
                      ShapeCase{"TinyRadius", 0, 0, 50, 30, 0.7f, 0.7f},
                      ShapeCase{"Square", 5, 5, 105, 55, 0, 0},
                      ShapeCase{"RadiusUnderHalfAPixel", 5, 5, 105, 55, 0.3f, 0}),
    [](const auto& info) { return std::string(info.param.What); });

// Sides move to whole pixels when snapped (sharp straight edges without a
// fringe) and stay where they are given otherwise (a circle keeps its centre).
TEST(RoundedRectMeshTest, SnappingMovesTheSidesToWholePixels) {
    RoundedRectMesh snapped, free;
    snapped.Build(10.3f, 20.6f, 110.4f, 70.5f, 8, true);
    free.Build(10.3f, 20.6f, 110.4f, 70.5f, 8, false);
    auto bounds = [](const RoundedRectMesh& m, float pick) {
        float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        for (const auto& v : m.Vertices)
            if (v.Alpha == pick) {
                x0 = std::min(x0, v.X);
                y0 = std::min(y0, v.Y);
                x1 = std::max(x1, v.X);
                y1 = std::max(y1, v.Y);
            }
        return std::array<float, 4>{x0, y0, x1, y1};
    };
    EXPECT_EQ(bounds(snapped, 1.0f), (std::array<float, 4>{10, 21, 110, 71}));
    const auto f = bounds(free, 1.0f);
    EXPECT_FLOAT_EQ(f[0], 10.3f);
    EXPECT_FLOAT_EQ(f[1], 20.6f);
    EXPECT_FLOAT_EQ(f[2], 110.4f);
    EXPECT_FLOAT_EQ(f[3], 70.5f);
}

TEST(RoundedRectMeshTest, AnEmptyOrBrokenRectangleIsNothingAndABrokenRadiusIsSquare) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RoundedRectMesh mesh;
    mesh.Build(0, 0, 100, 100, 10, true);
    ASSERT_FALSE(mesh.Vertices.empty());
    for (auto box :
         {std::array<float, 4>{10, 10, 10, 50}, std::array<float, 4>{10, 50, 60, 20},
          std::array<float, 4>{nan, 0, 10, 10}, std::array<float, 4>{0.2f, 0, 0.4f, 9}}) {
        mesh.Build(box[0], box[1], box[2], box[3], 4, true);
        EXPECT_TRUE(mesh.Vertices.empty() && mesh.Indices.empty())
            << box[0] << ", " << box[1] << " to " << box[2] << ", " << box[3];
    }
    for (float radius : {nan, -5.0f}) {
        mesh.Build(0, 0, 40, 20, radius, true);
        EXPECT_EQ(mesh.Indices.size(), 6u) << radius;
        EXPECT_NEAR(Coverage(mesh), 800.0, 1e-3) << radius;
    }
}

// Each quarter circle keeps within the tolerance of the true arc with as
// few pieces as that allows: more for larger corners, never fewer than two
// nor more than the cap.
TEST(RoundedRectMeshTest, ArcPiecesKeepWithinTheTolerance) {
    int last = 0;
    for (float radius : {1.0f, 2.0f, 6.0f, 16.0f, 32.0f, 64.0f, 128.0f, 512.0f, 5000.0f}) {
        const int n = RoundedRectMesh::ArcSegments(radius);
        EXPECT_GE(n, 2) << radius;
        EXPECT_LE(n, RoundedRectMesh::MaxArcSegments) << radius;
        EXPECT_GE(n, last) << radius;
        last = n;
        const float sagitta = radius * (1 - std::cos(kPi / 4 / static_cast<float>(n)));
        if (n < RoundedRectMesh::MaxArcSegments) {
            EXPECT_LE(sagitta, RoundedRectMesh::ArcTolerance + 1e-4f) << radius;
        }
        if (n > 2) {
            const float coarser = radius * (1 - std::cos(kPi / 4 / static_cast<float>(n - 1)));
            EXPECT_GT(coarser, RoundedRectMesh::ArcTolerance)
                << radius << ": one piece fewer would do";
        }
    }
}

}  // namespace
