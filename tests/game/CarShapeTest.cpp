#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/render/MeshLibrary.h"
#include "game/CarShape.h"
#include "game/TrafficCar.h"

using namespace Engine;

namespace {

constexpr CarBodyStyle kAllStyles[] = {CarBodyStyle::Hatchback, CarBodyStyle::Saloon,
                                       CarBodyStyle::Estate,    CarBodyStyle::Suv,
                                       CarBodyStyle::Sports,    CarBodyStyle::Van};

// The corners of a drawn item's shape, in the frame the item was added in.
std::vector<Vector3> Corners(const DrawItem& item) {
    const MeshData& shape = MeshLibrary::Shape(item.Mesh);
    std::vector<Vector3> out;
    for (std::size_t i = 0; i < shape.VertexCount(); ++i)
        out.push_back(item.Model.MultiplyPoint(
            {shape.Positions[i * 3], shape.Positions[i * 3 + 1], shape.Positions[i * 3 + 2]}));
    return out;
}

TEST(CarShapeTest, FourWheelsStandOnTheGroundWhereThePhysicsHasThem) {
    for (CarBodyStyle style : kAllStyles) {
        DrawList list;
        CarShape::Add(list, Matrix4x4::Identity(), Color::Red(), style);
        std::vector<Vector3> centres;
        for (const DrawItem& item : list.Items()) {
            if (item.Mesh != CarShape::Wheel())
                continue;
            float lowest = 1e9f;
            for (Vector3 p : Corners(item))
                lowest = std::min(lowest, p.y);
            EXPECT_NEAR(lowest, 0.0f, 0.01f) << "a tyre touches the ground";
            centres.push_back(item.Model.MultiplyPoint({0, 0, 0}));
        }
        ASSERT_EQ(centres.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            Vector3 c = CarShape::WheelCentre(i);
            EXPECT_LT(Vector3::Distance(centres[static_cast<std::size_t>(i)], c), 1e-4f);
            EXPECT_NEAR(c.y, CarShape::WheelRadius, 1e-6f);
            EXPECT_EQ(c.z < 0, i < 2) << "front wheels are towards -Z";
            EXPECT_EQ(c.x < 0, i % 2 == 0) << "left wheels are towards -X";
        }
    }
}

// The wheel drawn from afar stands in the same place as the near one: the
// same bounds (so one model matrix fits both), and the renderer is told to
// draw it where a wheel is small on screen.
TEST(CarShapeTest, TheCoarseWheelFillsTheSameBoundsAsTheWheel) {
    auto bounds = [](const MeshData& m) {
        Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        for (std::size_t i = 0; i < m.VertexCount(); ++i) {
            const Vector3 p{m.Positions[i * 3], m.Positions[i * 3 + 1], m.Positions[i * 3 + 2]};
            low = Vector3::Min(low, p);
            high = Vector3::Max(high, p);
        }
        return std::pair{low, high};
    };
    const auto [low, high] = bounds(CarShape::BuildWheel());
    const MeshData coarse = CarShape::BuildCoarseWheel();
    const auto [coarseLow, coarseHigh] = bounds(coarse);
    EXPECT_LT(Vector3::Distance(low, coarseLow), 1e-4f);
    EXPECT_LT(Vector3::Distance(high, coarseHigh), 1e-4f);
    EXPECT_LT(coarse.Indices.size() * 2, CarShape::BuildWheel().Indices.size());
    const MeshLibrary::StandIns standIns = MeshLibrary::StandInsOf(CarShape::Wheel());
    ASSERT_TRUE(standIns.Coarse);
    EXPECT_EQ(MeshLibrary::Shape(*standIns.Coarse).Indices, coarse.Indices);
}

// A body's stand-ins share its frame: the coarse body and the hull that
// casts its shadow fill the body's bounds (but for the mirrors, which they
// leave out), so the body's model matrix puts them where the body is.
TEST(CarShapeTest, TheCoarseBodyAndItsShadowHullFillTheBodysBounds) {
    auto bounds = [](const MeshData& m) {
        Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        for (std::size_t i = 0; i < m.VertexCount(); ++i) {
            const Vector3 p{m.Positions[i * 3], m.Positions[i * 3 + 1], m.Positions[i * 3 + 2]};
            low = Vector3::Min(low, p);
            high = Vector3::Max(high, p);
        }
        return std::pair{low, high};
    };
    for (CarBodyStyle style : kAllStyles) {
        const auto name = static_cast<int>(style);
        const auto [low, high] = bounds(CarShape::BuildBody(style));
        const MeshLibrary::StandIns standIns = MeshLibrary::StandInsOf(CarShape::Body(style));
        ASSERT_TRUE(standIns.Coarse && standIns.Shadow) << name;
        for (MeshId id : {*standIns.Coarse, *standIns.Shadow}) {
            const auto [l, h] = bounds(MeshLibrary::Shape(id));
            // Height and length as the body's; the width without the mirrors.
            EXPECT_NEAR(l.y, low.y, 0.02f) << name;
            EXPECT_NEAR(h.y, high.y, 0.02f) << name;
            EXPECT_NEAR(l.z, low.z, 0.02f) << name;
            EXPECT_NEAR(h.z, high.z, 0.02f) << name;
            EXPECT_LE(h.x, high.x) << name;
            EXPECT_GT(h.x, high.x - 0.1f) << name;
            EXPECT_LT(MeshLibrary::Shape(id).Indices.size(),
                      CarShape::BuildBody(style).Indices.size())
                << name;
        }
        EXPECT_EQ(MeshLibrary::StandInsOf(*standIns.Coarse).Shadow, standIns.Shadow) << name;
    }
}

// The shadow hull is convex: flattened along the sun's rays, its faces
// turned to the sun then cover the shadow once, without the overlaps a
// body with a cabin on it would draw twice. No corner lies outside the
// plane of any face.
TEST(CarShapeTest, TheShadowHullIsConvex) {
    for (CarBodyStyle style : kAllStyles) {
        const MeshData hull = CarShape::BuildBody(style, CarShape::Detail::Shadow);
        ASSERT_GT(hull.Indices.size(), 0u);
        auto corner = [&](std::size_t i) {
            return Vector3{hull.Positions[i * 3], hull.Positions[i * 3 + 1],
                           hull.Positions[i * 3 + 2]};
        };
        int outside = 0;
        for (std::size_t t = 0; t + 2 < hull.Indices.size(); t += 3) {
            const std::size_t first = hull.Indices[t];
            const Vector3 n{hull.Normals[first * 3], hull.Normals[first * 3 + 1],
                            hull.Normals[first * 3 + 2]};
            for (std::size_t v = 0; v < hull.VertexCount(); ++v)
                outside += Vector3::Dot(corner(v) - corner(first), n) > 1e-4f ? 1 : 0;
        }
        EXPECT_EQ(outside, 0) << static_cast<int>(style);
    }
}

// Every style keeps within the collider a car has (1.8 m by 4.2 m, give or
// take its mirrors and tyres), clears the ground, and leaves the tyres free
// in their arches: no corner of the body lies inside a wheel.
TEST(CarShapeTest, EveryStyleFitsItsColliderAndClearsItsWheels) {
    for (CarBodyStyle style : kAllStyles) {
        DrawList list;
        CarShape::AddBody(list, Matrix4x4::Identity(), Color::Red(), style);
        Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        int insideWheel = 0;
        for (const DrawItem& item : list.Items()) {
            for (Vector3 p : Corners(item)) {
                low = Vector3::Min(low, p);
                high = Vector3::Max(high, p);
                for (int i = 0; i < 4; ++i) {
                    Vector3 c = CarShape::WheelCentre(i);
                    float radial = std::hypot(p.y - c.y, p.z - c.z);
                    insideWheel += std::fabs(p.x - c.x) < CarShape::WheelWidth * 0.5f &&
                                   radial < CarShape::WheelRadius + 0.02f;
                }
            }
        }
        const auto name = static_cast<int>(style);
        EXPECT_GE(low.x, -1.0f) << name;
        EXPECT_LE(high.x, 1.0f) << name;
        EXPECT_GE(low.z, -2.11f) << name;
        EXPECT_LE(high.z, 2.11f) << name;
        EXPECT_GT(low.y, 0.15f) << name;
        EXPECT_GT(high.y, 1.1f) << name << ": a cabin over the body";
        EXPECT_EQ(insideWheel, 0) << name;
    }
}

// Each style is a shape of its own, and the ones traffic is drawn from
// all turn up among the cars of a lot.
TEST(CarShapeTest, StylesDifferAndTrafficShowsThemAll) {
    std::set<std::tuple<float, float, float>> sizes;
    std::set<MeshId> bodies;
    for (CarBodyStyle style : kAllStyles) {
        Vector3 s = CarShape::Size(style);
        sizes.insert({s.x, s.y, s.z});
        bodies.insert(CarShape::Body(style));
    }
    EXPECT_EQ(sizes.size(), std::size(kAllStyles));
    EXPECT_EQ(bodies.size(), std::size(kAllStyles));

    std::set<CarBodyStyle> seen;
    for (int bay = 0; bay < 40; ++bay)
        seen.insert(TrafficCar::StyleAt({-20.0f + 2.7f * static_cast<float>(bay), 0, 12.5f}));
    EXPECT_EQ(seen.size(), std::size(TrafficCar::Styles));
    EXPECT_EQ(TrafficCar::StyleAt({3.2f, 0, -7.5f}), TrafficCar::StyleAt({3.2f, 0, -7.5f}));
}

TEST(CarShapeTest, TrafficPaintIsNeverNearlyBlack) {
    struct Case {
        unsigned Hex;
        bool Kept;
    } cases[] = {{0xc0392b, true}, {0xecf0f1, true}, {0x7f8c8d, true},
                 {0x34495e, false}, {0x1b1b1e, false}, {0x000000, false}};
    for (const Case& c : cases) {
        Color in = Color::Hex(c.Hex), out = TrafficCar::Paint(in);
        EXPECT_GE(std::max({out.r, out.g, out.b}), TrafficCar::LeastBrightness - 1e-3f)
            << std::hex << c.Hex;
        EXPECT_EQ(out == in, c.Kept) << std::hex << c.Hex;
        // A lifted colour keeps its hue: the channels keep their order.
        EXPECT_EQ(out.b >= out.r, in.b >= in.r) << std::hex << c.Hex;
    }
}

TEST(CarShapeTest, LampsLightUpForBrakingAndReversing) {
    auto lampColours = [](CarLampState state) {
        DrawList list;
        CarShape::AddBody(list, Matrix4x4::Identity(), Color::Red(), CarBodyStyle::Saloon, state);
        std::vector<Color> rear;
        for (const DrawItem& item : list.Items())
            if (item.Mesh == MeshId::Box && item.Model.At(2, 3) > 1.5f)
                rear.push_back(item.Material.Color);
        return rear;
    };
    auto brightest = [](const std::vector<Color>& colours, bool red) {
        float best = 0;
        for (Color c : colours)
            if ((c.r > c.g + 0.2f) == red)
                best = std::max(best, c.r + c.g + c.b);
        return best;
    };
    const auto idle = lampColours({}), braking = lampColours({true, false}),
               reversing = lampColours({false, true});
    ASSERT_EQ(idle.size(), 4u) << "two tail and two reverse lights";
    EXPECT_GT(brightest(braking, true), brightest(idle, true) + 0.4f);
    EXPECT_EQ(brightest(braking, false), brightest(idle, false));
    EXPECT_NEAR(brightest(reversing, false), 3.0f, 1e-3f) << "white";
    EXPECT_LT(brightest(idle, false), 2.0f);
}

TEST(CarShapeTest, PoseMovesEveryPart) {
    DrawList here, there;
    CarShape::Add(here, Matrix4x4::Identity(), Color::Red());
    CarShape::Add(there, Matrix4x4::TRS({5, 0, -3}, Quaternion::Identity(), Vector3::One()),
                  Color::Red());
    ASSERT_EQ(here.Size(), there.Size());
    for (std::size_t i = 0; i < here.Size(); ++i) {
        Vector3 d = there.Items()[i].Model.MultiplyPoint({}) - here.Items()[i].Model.MultiplyPoint({});
        EXPECT_NEAR(d.x, 5, 1e-4f);
        EXPECT_NEAR(d.z, -3, 1e-4f);
    }
}

}  // namespace
