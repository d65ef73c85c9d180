#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "config/GameContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/LevelBuilder.h"
#include "game/LotScenery.h"
#include "game/ThemeLook.h"
#include "support/TestWorld.h"

namespace {

using namespace Engine;

// Distance on the ground from p to a box's bounds.
float GroundDistance(Vector2 p, const Bounds& b) {
    const float dx = std::max({b.Min().x - p.x, 0.0f, p.x - b.Max().x});
    const float dz = std::max({b.Min().z - p.y, 0.0f, p.y - b.Max().z});
    return std::hypot(dx, dz);
}

// Points every quarter metre along the level's reference route.
std::vector<Vector2> RoutePoints(const LevelLayout& l) {
    std::vector<Vector2> points;
    for (std::size_t i = 0; i + 1 < l.Route.size(); ++i) {
        const Vector2 a{l.Route[i].Position.x, l.Route[i].Position.z};
        const Vector2 b{l.Route[i + 1].Position.x, l.Route[i + 1].Position.z};
        const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 0.25f));
        for (int k = 0; k <= steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return points;
}

// Scenery never changes what the car meets on its way: in every shipped
// level its only colliders are the pillars of a garage, each farther from
// every point of the reference route than half the car's diagonal (2.35 m)
// with room to spare, and clear of the spawn, the bay and every parked car.
TEST(LotScenery, OnlyGaragePillarsHaveCollidersAndTheyKeepClearOfTheDrive) {
    const auto content =
        std::make_shared<GameContent>(GameContent::Load(GameContent::DefaultContentDir()));
    std::vector<std::pair<std::shared_ptr<const LevelLayout>, Ref<GameObject>>> levels;
    TestSupport::TestWorldOptions options;
    options.InstallPhysics = true;
    TestSupport::TestWorld world(
        [&](Scene& s) {
            GameObject& holder = s.CreateGameObject("AllLevels");
            for (const auto& level : content->Config.Levels) {
                auto layout =
                    std::shared_ptr<const LevelLayout>(content, &content->LayoutOf(level));
                GameObject& root = LevelBuilder::Build(layout, level.Template, holder.GetTransform());
                root.SetActive(true);
                levels.emplace_back(layout, Ref<GameObject>(root));
            }
        },
        options);
    world.Pump(1);
    int pillars = 0;
    for (const auto& [layout, root] : levels) {
        const LevelLayout& l = *layout;
        const bool covered = ThemeLook::For(l.Theme).Covered;
        const Transform* scenery = root->GetTransform().Find("Scenery");
        ASSERT_NE(scenery, nullptr) << l.Name;
        const auto route = RoutePoints(l);
        for (const BoxCollider* box : scenery->GetGameObject().GetComponentsInChildren<BoxCollider>()) {
            ++pillars;
            EXPECT_TRUE(covered) << l.Name << ": a collider in an open lot's scenery";
            EXPECT_EQ(box->GetGameObject().Name(), "Pillar") << l.Name;
            const Bounds b = box->GetBounds();
            float nearest = 1e9f;
            for (Vector2 p : route)
                nearest = std::min(nearest, GroundDistance(p, b));
            EXPECT_GT(nearest, 2.35f + 0.5f) << l.Name << ": pillar at " << b.Center.x << ", "
                                             << b.Center.z;
            EXPECT_GT(GroundDistance({l.Spawn.Position.x, l.Spawn.Position.z}, b), 2.35f + 0.5f)
                << l.Name;
            const Vector2 bay{l.ParkingZone.Pose.Position.x, l.ParkingZone.Pose.Position.z};
            EXPECT_GT(GroundDistance(bay, b), 0.5f * std::hypot(l.ParkingZone.Size.x,
                                                                l.ParkingZone.Size.y))
                << l.Name;
            for (const auto* cars : {&l.ParkedCars, &l.TrafficCars})
                for (const LayoutCar& car : *cars)
                    EXPECT_GT(GroundDistance({car.Pose.Position.x, car.Pose.Position.z}, b),
                              2.35f + 0.3f)
                        << l.Name;
        }
    }
    EXPECT_GT(pillars, 0) << "the garage has pillars";
}

// The test of a pillar's place refuses the route, the cars and the edge of
// the lot, and takes an open corner of the garage.
TEST(LotScenery, PillarPlacesKeepClearOfRouteCarsAndEdge) {
    LevelLayout l;
    l.GroundSize = {40, 60};
    l.Spawn = {{0, 0, 20}, 0};
    l.ParkingZone = {{{0, 0, -20}, 0}, {3, 5}};
    l.Route = {{{0, 0, 20}}, {{0, 0, -20}}};
    l.ParkedCars = {{{{10, 0, 0}, 0}, Color::White()}};
    struct Case {
        Vector2 At;
        bool Fits;
    };
    const Case cases[] = {
        {{12, 20}, true},     // open floor
        {{3, 5}, false},      // beside the route
        {{10, 2.5f}, false},  // against the parked car's nose
        {{19.5f, 20}, false}, // at the lot's edge
        {{-6, -20}, true},    // beside the bay, far enough
        {{-2.5f, -20}, false} // beside the bay, on the way in
    };
    for (const Case& c : cases)
        EXPECT_EQ(LotScenery::PillarFits(l, c.At), c.Fits) << c.At.x << ", " << c.At.y;
}

}  // namespace
