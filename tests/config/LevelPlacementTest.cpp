#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "config/GameContent.h"

namespace {

// A rectangle on the ground: centre, half sizes across and along, yaw.
struct Footprint {
    std::string What;
    float X = 0, Z = 0, HalfWidth = 0, HalfDepth = 0, Yaw = 0;

    std::array<Engine::Vector2, 4> Corners() const {
        float a = Yaw * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
        std::array<Engine::Vector2, 4> out;
        const float lx[] = {-HalfWidth, HalfWidth, HalfWidth, -HalfWidth};
        const float lz[] = {-HalfDepth, -HalfDepth, HalfDepth, HalfDepth};
        for (int i = 0; i < 4; ++i)
            out[i] = {X + lx[i] * c + lz[i] * s, Z - lx[i] * s + lz[i] * c};
        return out;
    }
};

// Separating axis test of two rectangles, with `gap` metres kept between them.
bool Overlap(const Footprint& a, const Footprint& b, float gap) {
    auto pa = a.Corners(), pb = b.Corners();
    for (const auto* poly : {&pa, &pb}) {
        for (int i = 0; i < 4; ++i) {
            Engine::Vector2 e = (*poly)[(i + 1) % 4] - (*poly)[i];
            float len = std::hypot(e.x, e.y);
            Engine::Vector2 n{e.y / len, -e.x / len};
            float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
            for (auto p : pa) {
                float d = p.x * n.x + p.y * n.y;
                minA = std::min(minA, d);
                maxA = std::max(maxA, d);
            }
            for (auto p : pb) {
                float d = p.x * n.x + p.y * n.y;
                minB = std::min(minB, d);
                maxB = std::max(maxB, d);
            }
            if (maxA + gap <= minB || maxB + gap <= minA)
                return false;
        }
    }
    return true;
}

// What each prop covers on the ground: its body, and a coin's pickup zone.
Footprint Of(const LayoutProp& p) {
    float hw = 0.21f, hd = 0.21f;
    switch (p.Kind) {
        case PropKind::Cone:
            break;
        case PropKind::Barrel:
            hw = hd = 0.3f;
            break;
        case PropKind::Box:
            hw = hd = 0.4f;
            break;
        case PropKind::Fence:
            hw = 1.0f;
            hd = 0.2f;
            break;
        case PropKind::Coin:
            hw = hd = 0.4f;
            break;
    }
    return {ToString(p.Kind), p.Pose.Position.x, p.Pose.Position.z, hw, hd, p.Pose.Yaw};
}

Footprint Of(const LayoutBox& b, const char* what) {
    return {what, b.Pose.Position.x, b.Pose.Position.z, b.Size.x / 2, b.Size.z / 2, b.Pose.Yaw};
}

Footprint Of(const LayoutCar& c) {
    // The body with its wheels.
    return {"car", c.Pose.Position.x, c.Pose.Position.z, 0.95f, 2.15f, c.Pose.Yaw};
}

std::string Where(const Footprint& f) {
    return f.What + " at (" + std::to_string(f.X) + ", " + std::to_string(f.Z) + ")";
}

// In every shipped level, props and coins stand apart from the cars, walls
// and curbs and from each other, and cars from walls and from each other, so
// nothing is drawn inside something else or starts pressed into it.
TEST(LevelPlacement, ShippedPropsCoinsAndCarsStandApart) {
    auto content = GameContent::Load(GameContent::DefaultContentDir());
    for (const auto& level : content.Config.Levels) {
        const LevelLayout& l = content.LayoutOf(level);
        std::vector<Footprint> props, cars, walls;
        for (const auto& p : l.Props)
            props.push_back(Of(p));
        for (const auto& c : l.ParkedCars)
            cars.push_back(Of(c));
        for (const auto& c : l.TrafficCars)
            cars.push_back(Of(c));
        for (const auto& w : l.Walls)
            walls.push_back(Of(w, "wall"));
        for (const auto& c : l.Curbs)
            walls.push_back(Of(c, "curb"));
        auto apart = [&](const std::vector<Footprint>& group, const std::vector<Footprint>& others,
                         bool sameGroup) {
            for (std::size_t i = 0; i < group.size(); ++i)
                for (std::size_t j = sameGroup ? i + 1 : 0; j < others.size(); ++j)
                    EXPECT_FALSE(Overlap(group[i], others[j], 0.02f))
                        << level.Template << ": " << Where(group[i]) << " overlaps "
                        << Where(others[j]);
        };
        apart(props, cars, false);
        apart(props, walls, false);
        apart(props, props, true);
        apart(cars, walls, false);
        apart(cars, cars, true);
        for (const auto& f : props) {
            for (auto p : f.Corners()) {
                EXPECT_LE(std::fabs(p.x), l.GroundSize.x / 2) << level.Template << ": " << Where(f);
                EXPECT_LE(std::fabs(p.y), l.GroundSize.y / 2) << level.Template << ": " << Where(f);
            }
        }
    }
}

// The check itself: a coin inside a car, a cone touching a wall and a fence
// crossing a turned car are caught; neighbours a little apart are not.
TEST(LevelPlacement, OverlapFindsTouchingAndTurnedFootprints) {
    Footprint car{"car", 0, 0, 0.95f, 2.15f, 0};
    EXPECT_TRUE(Overlap(car, {"coin", 0.5f, 1.5f, 0.4f, 0.4f, 0}, 0.02f));
    EXPECT_TRUE(Overlap({"cone", 1.0f, 0, 0.21f, 0.21f, 0}, {"wall", 1.5f, 0, 0.3f, 5, 0}, 0.02f));
    Footprint turned{"car", 0, 0, 0.95f, 2.15f, 90};  // lies along x
    EXPECT_TRUE(Overlap(turned, {"fence", 2.5f, 0, 1.0f, 0.2f, 0}, 0.02f));
    EXPECT_FALSE(Overlap(car, {"fence", 2.5f, 0, 1.0f, 0.2f, 0}, 0.02f));
    EXPECT_FALSE(Overlap(car, {"car", 2.0f, 0, 0.95f, 2.15f, 0}, 0.02f));
    EXPECT_TRUE(Overlap(car, {"car", 1.89f, 0, 0.95f, 2.15f, 0}, 0.02f));
}

}  // namespace
