#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "config/CarConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/LevelBuilder.h"
#include "game/LevelZones.h"
#include "game/PlayerCar.h"
#include "level/ParkingPoint.h"
#include "support/TestWorld.h"

namespace {

using namespace Engine;

// The top of what a renderer draws (its shapes fit in the unit cube).
float TopOf(const MeshRenderer& r) {
    const Matrix4x4 m = r.GetTransform().LocalToWorldMatrix();
    return m.At(1, 3) + 0.5f * (std::fabs(m.At(1, 0)) + std::fabs(m.At(1, 1)) + std::fabs(m.At(1, 2)));
}

// A zone 3.4 m by 6.2 m at the origin, and the first car of the shop standing
// 15 m behind it on a flat ground.
class ParkingZoneLook : public ::testing::Test {
protected:
    ParkingZoneLook()
        : world(
              [this](Scene& s) {
                  GameObject& level = s.CreateGameObject("Level");
                  GameObject& ground = s.CreateGameObject("Ground");
                  ground.GetTransform().SetPosition({0, -0.5f, 0});
                  ground.AddComponent<BoxCollider>(Vector3{80, 1, 80});
                  zone = LevelZones::BuildParkingZone(level, {{{0, 0, 0}, 0}, {3.4f, 6.2f}});
                  car = s.CreateGameObject("Car");
                  car->GetTransform().SetPosition({0, 0, 15});
                  CarConfig config;
                  config.ModelName = "Test";
                  PlayerCar::Build(*car, config);
              },
              Options()) {
        world.Pump(2);
    }
    static TestSupport::TestWorldOptions Options() {
        TestSupport::TestWorldOptions options;
        options.InstallPhysics = true;
        return options;
    }

    GameObject& Part(const char* path) {
        return zone->GetTransform().Find(path)->GetGameObject();
    }
    bool Shown(const char* path) { return Part(path).ActiveInHierarchy(); }
    void MoveCar(Vector3 position) {
        car->GetTransform().SetPosition(position);
        if (auto* body = car->GetComponent<Rigidbody>())
            body->SetVelocity({});
        world.Pump(4);
    }

    Ref<GameObject> zone, car;
    TestSupport::TestWorld world;
};

// Before the first touch the zone shows red stripes and the arrow with its
// column of light; the first touch, with the rear wheels still behind the
// zone, takes the arrow and the light away and keeps the stripes; with every
// wheel inside the paint turns to one solid green field.
TEST_F(ParkingZoneLook, StripesWhileOutsideSolidWhileInsideAndTheBeaconGoesAtTheFirstTouch) {
    ParkingPoint& point = *zone->GetComponent<ParkingPoint>();
    EXPECT_TRUE(Shown("Decal/Stripes"));
    EXPECT_FALSE(Shown("Decal/Solid"));
    EXPECT_TRUE(Shown("Arrow/Beacon"));

    MoveCar({0, 0.1f, 4.5f});
    EXPECT_TRUE(point.ParkingTrack);
    EXPECT_EQ(point.MeshRenderer->GetMaterial().Color, LevelBuilder::ZoneRed());
    EXPECT_FALSE(Shown("Arrow/Beacon"));
    EXPECT_TRUE(Shown("Decal/Stripes"));
    EXPECT_FALSE(Shown("Decal/Solid"));

    MoveCar({0, 0.1f, 0});
    EXPECT_EQ(point.MeshRenderer->GetMaterial().Color, LevelBuilder::ZoneGreen());
    EXPECT_TRUE(Shown("Decal/Solid"));
    EXPECT_FALSE(Shown("Decal/Stripes"));
}

// The glowing walls stay under the body of a car in the next bay.
TEST_F(ParkingZoneLook, WallsStayUnderTheNeighboursBody) {
    EXPECT_LE(TopOf(*Part("Look").GetComponent<MeshRenderer>()), 0.35f);
}

// Under a ceiling the bobbing arrow still stands over the cars' roofs but
// never reaches the ceiling, and no light column pokes through it.
TEST(ParkingZoneUnderACeiling, ArrowAndLightStayUnderIt) {
    TestSupport::TestWorldOptions options;
    options.InstallPhysics = true;
    TestSupport::TestWorld world(
        [](Scene& s) {
            GameObject& level = s.CreateGameObject("Level");
            LevelZones::BuildParkingZone(level, {{{0, 0, 0}, 0}, {3.0f, 5.0f}}, 4.0f);
        },
        options);
    float lowestTop = 100, highest = 0;
    for (int frame = 0; frame < 150; ++frame) {
        world.Pump(1);
        float top = 0;
        for (const MeshRenderer* r : MeshRenderer::Enabled())
            top = std::max(top, TopOf(*r));
        lowestTop = std::min(lowestTop, top);
        highest = std::max(highest, top);
    }
    EXPECT_GT(lowestTop, 2.0f);
    EXPECT_LT(highest, 4.0f);
}

}  // namespace
