#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/CoinLook.h"
#include "game/PropModel.h"
#include "level/Destructible.h"
#include "level/GameManager.h"
#include "support/TestWorld.h"

namespace {

using namespace Engine;

// A coin on the ground at the origin and, 10 m away, a box the size of a
// car's body (1.4 m high) tagged as the player's car.
class CoinPickupLook : public ::testing::Test {
protected:
    CoinPickupLook()
        : world(
              [this](Scene& s) {
                  GameObject& ground = s.CreateGameObject("Ground");
                  ground.GetTransform().SetPosition({0, -0.5f, 0});
                  ground.AddComponent<BoxCollider>(Vector3{40, 1, 40});
                  coin = s.CreateGameObject("Coin");
                  PropModel::Build(*coin, PropKind::Coin);
                  car = s.CreateGameObject("Car");
                  car->SetTag("Player");
                  car->GetTransform().SetPosition({0, 0, 10});
                  car->AddComponent<BoxCollider>(Vector3{1.8f, 1.4f, 4.2f},
                                                 Vector3{0, CarRoof / 2, 0});
                  car->AddComponent<Rigidbody>().SetIsKinematic(true);
              },
              Options()) {
        world.Pump(2);
    }
    ~CoinPickupLook() override { GameManager::Destructibles.clear(); }
    static TestSupport::TestWorldOptions Options() {
        TestSupport::TestWorldOptions options;
        options.InstallPhysics = true;
        return options;
    }

    const GameObject& Look() { return coin->GetTransform().Find("Coin")->GetGameObject(); }
    // The lowest point of the drawn coin (a disc 0.6 m across).
    float Bottom() { return Look().GetTransform().Position().y - 0.3f; }

    static constexpr float CarRoof = 1.4f;
    Ref<GameObject> coin, car;
    TestSupport::TestWorld world;
};

// While it waits the coin stands at its height and turns; once the car has
// picked it up it is drawn over the car's roof, never inside the car, for
// as long as it fades, and then it is gone.
TEST_F(CoinPickupLook, WaitsTurningAndFadesOverTheRoofOfTheCarThatTookIt) {
    EXPECT_NEAR(Look().GetTransform().Position().y, CoinLook::RestHeight, 1e-4f);
    const Quaternion before = Look().GetTransform().Rotation();
    world.Pump(10);
    EXPECT_LT(std::fabs(Quaternion::Dot(before, Look().GetTransform().Rotation())), 0.999f)
        << "the coin turns";

    car->GetTransform().SetPosition({0, 0, 0});
    world.Pump(2);
    ASSERT_TRUE(coin->GetComponent<Destructible>()->Triggered);
    int shownFrames = 0;
    for (int frame = 0; frame < 60 && Look().ActiveInHierarchy(); ++frame, world.Pump(1)) {
        ++shownFrames;
        EXPECT_GT(Bottom(), CarRoof) << "frame " << frame << " after the pickup";
    }
    EXPECT_GT(shownFrames, 3) << "the coin fades rather than vanishing at once";
    EXPECT_FALSE(Look().ActiveInHierarchy());
}

}  // namespace
