/*
 * Drives colliders and rigidbodies on game objects through whole frames and checks what the
 * objects themselves see. Each test builds a PhysicsTestWorld first, adds boxes with MakeBox, and
 * changes transforms or bodies between calls to Steps. Contacts reach the ContactLog on each box,
 * so expectations compare logged strings, while poses are read back from the transform. The order
 * of changes and steps matters, because a trigger or collision line appears only once a step has
 * seen the new state.
 */
#include <gtest/gtest.h>

#include "engine/core/Lifetime.h"
#include "engine/physics/PhysicsTestWorld.h"

using Engine::BoxCollider;
using Engine::GameObject;
using Engine::Rigidbody;
using Engine::Vector3;
using EngineTests::ContactLog;
using EngineTests::kDynamic;
using EngineTests::kKinematic;
using EngineTests::kNoBody;
using EngineTests::MakeBox;
using EngineTests::PhysicsTestWorld;

namespace {

// Dereferences the component without a null check, so the object must carry a ContactLog; MakeBox
// adds one to every box.
ContactLog& LogOf(GameObject& o) {
    return *o.GetComponent<ContactLog>();
}

// A centre at y=-0.5 with height 1 puts the top face at y=0, so a unit crate rests with its centre
// at 0.5. There is no Rigidbody, only a collider.
GameObject& Ground() {
    return MakeBox("Ground", {0, -0.5f, 0}, {200, 1, 200}, false, kNoBody);
}

}  // namespace

// Zone and car overlap in x while their centres are less than 1.5 + 0.5 = 2 apart. The car runs
// from x=-6 to -6 + 0.2 * 59 = 5.8, so it starts and ends clear. Comparing the whole log also
// catches repeated or misordered notices.
TEST(PhysicsComponentsTest, KinematicCarThroughAZoneEntersAndExitsOnce) {
    PhysicsTestWorld w;
    auto& zone = MakeBox("Zone", {0, 0.5f, 0}, {3, 1, 3}, true, kNoBody);
    auto& car = MakeBox("Car", {-6, 0.5f, 0}, {1, 1, 1}, false, kKinematic);
    for (int i = 0; i < 60; ++i) {
        // The pose is written before the step that should see it. Moving 0.2 per 0.02 s step
        // amounts to 10 m/s, small enough to land inside the zone many times.
        car.GetTransform().SetPosition({-6.0f + 0.2f * static_cast<float>(i), 0.5f, 0});
        w.Steps(1);
    }
    EXPECT_EQ(LogOf(zone).Lines, (std::vector<std::string>{"TriggerEnter Car", "TriggerExit Car"}));
    EXPECT_EQ(LogOf(car).Lines,
              (std::vector<std::string>{"TriggerEnter Zone", "TriggerExit Zone"}));
}

// The zone spans y 2.5 to 3.5 and the resting crate 0 to 1, so the fall must both enter and leave
// it. The 150 steps give 3 s for the fall and for settling.
TEST(PhysicsComponentsTest, FallingBodyPassesATriggerAndLandsOnTheGround) {
    PhysicsTestWorld w;
    Ground();
    auto& zone = MakeBox("Zone", {0, 3, 0}, {4, 1, 4}, true, kNoBody);
    auto& crate = MakeBox("Crate", {0, 6, 0}, {1, 1, 1}, false, kDynamic);
    w.Steps(150);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f) << "transform follows the body";
    EXPECT_EQ(LogOf(zone).Count("TriggerEnter Crate"), 1);
    EXPECT_EQ(LogOf(zone).Count("TriggerExit Crate"), 1);
    // The last word is the other object's tag; Ground never sets one, so the default shows up
    // here.
    EXPECT_EQ(LogOf(crate).Count("CollisionEnter Ground Untagged"), 1);
}

// One way for an overlap to stop. End receives the moving object, and a plain function pointer
// suffices because the lambdas capture nothing.
struct EndCase {
    const char* Name;
    void (*End)(GameObject& leaving);
};

class PhysicsOverlapEndTest : public ::testing::TestWithParam<EndCase> {};

// Both boxes sit at the origin, so the overlap exists from the start. After End runs only the
// zone's log is read, since in the Destroyed case the car may no longer be used. The final enter
// count guards against the pair starting again during the five extra steps.
TEST_P(PhysicsOverlapEndTest, TheOtherSideHearsExactlyOneExit) {
    PhysicsTestWorld w;
    auto& zone = MakeBox("Zone", {0, 0, 0}, {3, 3, 3}, true, kNoBody);
    auto& car = MakeBox("Car", {0, 0, 0}, {1, 1, 1}, false, kKinematic);
    w.Steps(2);
    ASSERT_EQ(LogOf(zone).Count("TriggerEnter Car"), 1);
    GetParam().End(car);
    w.Steps(5);
    EXPECT_EQ(LogOf(zone).Count("TriggerExit Car"), 1);
    EXPECT_EQ(LogOf(zone).Count("TriggerEnter Car"), 1);
}

// The case names become test name suffixes, so they must stay unique and free of spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsOverlapEndTest,
    ::testing::Values(EndCase{"Destroyed", [](GameObject& o) { Engine::Destroy(o); }},
                      EndCase{"Deactivated", [](GameObject& o) { o.SetActive(false); }},
                      EndCase{
                          "ColliderDisabled",
                          [](GameObject& o) { o.GetComponent<BoxCollider>()->SetEnabled(false); }},
                      EndCase{"MovedAway",
                              [](GameObject& o) {
                                  // Contact ends beyond x = 1.5 + 0.5 = 2, so 20 is well clear.
                                  o.GetTransform().SetPosition({20, 0, 0});
                              }}),
    [](const auto& info) { return std::string(info.param.Name); });

// The car never moves, so the exit and the second enter can come only from switching it off and
// on. Steps between the switches let each state be noticed.
TEST(PhysicsComponentsTest, ReactivatedObjectEntersAgain) {
    PhysicsTestWorld w;
    auto& zone = MakeBox("Zone", {0, 0, 0}, {3, 3, 3}, true, kNoBody);
    auto& car = MakeBox("Car", {0, 0, 0}, {1, 1, 1}, false, kKinematic);
    w.Steps(2);
    car.SetActive(false);
    w.Steps(2);
    car.SetActive(true);
    w.Steps(2);
    EXPECT_EQ(LogOf(zone).Lines, (std::vector<std::string>{"TriggerEnter Car", "TriggerExit Car",
                                                           "TriggerEnter Car"}));
}

// Traffic's near face is at z=-3 and the player's at z=3, a gap of 6. At 8 m/s without friction
// that takes 0.75 s, inside the 1.2 s that 60 steps cover.
TEST(PhysicsComponentsTest, CarHittingAKinematicOtherCarIsReportedToBoth) {
    PhysicsTestWorld w;
    Ground();
    auto& other = MakeBox("Traffic", {0, 0.75f, -5}, {2, 1.5f, 4}, false, kKinematic);
    other.SetTag("OtherCar");
    auto& player = MakeBox("Player", {0, 0.75f, 5}, {2, 1.5f, 4}, false, kDynamic);
    player.SetTag("Player");
    player.GetComponent<Rigidbody>()->SetMass(1200);
    w.Steps(2);
    player.GetComponent<Rigidbody>()->SetVelocity({0, 0, -8});
    w.Steps(60);
    EXPECT_EQ(LogOf(player).Count("CollisionEnter Traffic OtherCar"), 1);
    EXPECT_EQ(LogOf(other).Count("CollisionEnter Player Player"), 1);
    // The log keeps only the latest collision, so these values rely on the Traffic hit coming
    // after the player's earlier contact with Ground.
    EXPECT_GT(LogOf(player).LastCollisionImpulse.z, 0.0f) << "pushed back, along +Z";
    EXPECT_LT(LogOf(player).LastRelativeVelocity.z, -1.0f);
    EXPECT_NEAR(other.GetTransform().Position().z, -5.0f, 1e-5f) << "kinematic does not respond";
}

TEST(PhysicsComponentsTest, KnockedOverPropFliesAlongItsImpulse) {
    PhysicsTestWorld w;
    Ground();
    auto& prop = MakeBox("Cone", {0, 0.5f, 0}, {0.5f, 1, 0.5f}, true, kKinematic);
    w.Steps(2);
    auto* rb = prop.GetComponent<Rigidbody>();
    // This has to precede the force, because the physics world ignores impulses on kinematic
    // bodies.
    rb->SetIsKinematic(false);
    prop.GetComponent<BoxCollider>()->SetIsTrigger(false);
    Vector3 direction = Vector3{1, 1, -0.5f}.Normalized();
    // The push goes through the object's position, the middle of its box, so it should move the
    // prop without turning it. The velocity is checked before any step, which requires an impulse
    // to take effect at once.
    rb->AddForceAtPosition(direction * 6, prop.GetTransform().Position(),
                           Engine::ForceMode::Impulse);
    EXPECT_GT(Vector3::Dot(rb->Velocity().Normalized(), direction), 0.999f);
    w.Steps(5);
    Vector3 moved = prop.GetTransform().Position() - Vector3{0, 0.5f, 0};
    EXPECT_GT(moved.Magnitude(), 0.3f);
    // The looser limit leaves room for gravity to bend the path during the 0.1 s of flight.
    EXPECT_GT(Vector3::Dot(moved.Normalized(), direction), 0.9f);
}

// The ignored pair is set with (0, 9) and read with (9, 0), so the setting must be symmetric. The
// crate first rests on the ground with its initial layer, which shows that only the later move to
// layer 9 makes it fall.
TEST(PhysicsComponentsTest, ChangingTheLayerChangesWhatCollides) {
    PhysicsTestWorld w;
    auto& ground = Ground();
    ground.SetLayer(0);
    w.Physics->IgnoreLayerCollision(0, 9);
    EXPECT_TRUE(w.Physics->GetIgnoreLayerCollision(9, 0));
    auto& crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, false, kDynamic);
    w.Steps(30);
    ASSERT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
    crate.SetLayer(9);
    w.Steps(30);
    EXPECT_LT(crate.GetTransform().Position().y, -0.5f) << "falls through the ignored layer";
    w.Physics->IgnoreLayerCollision(0, 9, false);
    crate.GetTransform().SetPosition({0, 2, 0});
    // Clears the speed gained while falling, so the drop from y=2 starts at rest.
    crate.GetComponent<Rigidbody>()->SetVelocity({});
    w.Steps(60);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f) << "collides again";
}

// The first ten steps let the body settle, so the new pose has to win over the one the simulation
// holds. If the body kept its old place, it would pull the transform back to x=0.
TEST(PhysicsComponentsTest, MovingADynamicTransformTeleportsTheBody) {
    PhysicsTestWorld w;
    Ground();
    auto& crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, false, kDynamic);
    w.Steps(10);
    crate.GetTransform().SetPosition({10, 0.5f, 3});
    w.Steps(10);
    Vector3 p = crate.GetTransform().Position();
    EXPECT_NEAR(p.x, 10, 1e-3f);
    EXPECT_NEAR(p.z, 3, 1e-3f);
    EXPECT_NEAR(crate.GetComponent<Rigidbody>()->Position().x, 10, 1e-3f);
}

// The zone has no Rigidbody of its own and belongs to its parent's body, so both objects hear the
// trigger. Zone and player overlap when their z distance is below 4 + 2 = 6: at 10 they are apart,
// at 5 they overlap, while the solid Traffic box, ending at z=2, stays clear of the player's face
// at z=3.
TEST(PhysicsComponentsTest, ChildTriggerOfABodyTellsTheBodyObjectToo) {
    PhysicsTestWorld w;
    auto& traffic = MakeBox("Traffic", {0, 0.75f, 0}, {2, 1.5f, 4}, false, kKinematic);
    auto& zone =
        MakeBox("WakeZone", {0, 0.75f, 0}, {6, 2, 8}, true, kNoBody, &traffic.GetTransform());
    // MakeBox places objects in world space; this puts the zone exactly on its carrier's origin.
    zone.GetTransform().SetLocalPosition({});
    auto& player = MakeBox("Player", {0, 0.75f, 10}, {2, 1.5f, 4}, false, kKinematic);
    w.Steps(2);
    player.GetTransform().SetPosition({0, 0.75f, 5});
    w.Steps(2);
    EXPECT_EQ(LogOf(zone).Count("TriggerEnter Player"), 1);
    EXPECT_EQ(LogOf(traffic).Count("TriggerEnter Player"), 1);
    // The zone moves with its carrier.
    traffic.GetTransform().SetPosition({50, 0.75f, 0});
    w.Steps(2);
    EXPECT_EQ(LogOf(zone).Count("TriggerExit Player"), 1);
    EXPECT_TRUE(zone.GetComponent<BoxCollider>()->GetBounds().Contains({50, 0.75f, 3.9f}));
}

// The scale halves the local depth, 6 to 3, and the quarter turn then swaps x and z, giving a
// world size of 3 by 2 by 4. Around (10, 0, 5) that spans x 8.5 to 11.5, y -1 to 1 and z 3 to 7.
// The last case is an exact corner, so the edges count as inside.
TEST(PhysicsComponentsTest, BoundsAreTheWorldBoxOfTheCollider) {
    PhysicsTestWorld w;
    auto& o = MakeBox("Zone", {10, 0, 5}, {4, 2, 6}, true, kNoBody);
    o.GetTransform().SetRotation(Engine::Quaternion::AngleAxis(90, Vector3::Up()));
    o.GetTransform().SetLocalScale({1, 1, 0.5f});
    auto bounds = o.GetComponent<BoxCollider>()->GetBounds();
    EXPECT_NEAR(bounds.Size.x, 3, 1e-4f);
    EXPECT_NEAR(bounds.Size.z, 4, 1e-4f);
    struct Case {
        Vector3 Point;
        bool Inside;
    } cases[] = {{{10, 0, 5}, true},     {{11.4f, 0.9f, 6.9f}, true}, {{11.6f, 0, 5}, false},
                 {{10, 0, 7.1f}, false}, {{10, 1.1f, 5}, false},      {{8.5f, -1, 3}, true}};
    for (const auto& c : cases)
        EXPECT_EQ(bounds.Contains(c.Point), c.Inside)
            << c.Point.x << "," << c.Point.y << "," << c.Point.z;
}

TEST(PhysicsComponentsTest, RigidbodyPropertiesReachTheBody) {
    PhysicsTestWorld w;
    auto& o = MakeBox("Crate", {0, 5, 0}, {1, 1, 1}, false, kDynamic);
    auto* rb = o.GetComponent<Rigidbody>();
    rb->SetMass(3);
    rb->SetDrag(7.5f);
    rb->SetCenterOfMass({0, -0.2f, 0});
    EXPECT_FLOAT_EQ(w.Physics->World().GetMass(rb->Body()), 3);
    EXPECT_FLOAT_EQ(w.Physics->World().GetLinearDrag(rb->Body()), 7.5f);
    EXPECT_EQ(w.Physics->World().GetCentreOfMass(rb->Body()), (Vector3{0, -0.2f, 0}));
    // Zero mass and negative drag are refused with an exception.
    EXPECT_THROW(rb->SetMass(0), Tarn::Shared::ArgumentOutOfRangeException);
    EXPECT_THROW(rb->SetDrag(-1), Tarn::Shared::ArgumentOutOfRangeException);
    rb->SetVelocity({0, 0, 0});
    w.Steps(25);
    // After 0.5 s an undragged fall at 9.81 m/s² would reach about 4.9 m/s, so staying under 2
    // shows that the drag acts.
    EXPECT_GT(rb->Velocity().y, -2.0f) << "high drag holds the fall back";
    rb->SetIsKinematic(true);
    Vector3 held = o.GetTransform().Position();
    w.Steps(10);
    EXPECT_EQ(o.GetTransform().Position(), held);
}

// The prop flies past x=5 and is then put back at 0, with the crate standing between at x=2. The
// crate must stay put, so the return has to act as a jump and not as a sweep.
TEST(PhysicsComponentsTest, PropPutBackAndMadeKinematicAgainDoesNotShoveWhatIsInBetween) {
    PhysicsTestWorld w;
    Ground();
    auto& prop = MakeBox("Cone", {0, 0.5f, 0}, {0.5f, 1, 0.5f}, true, kKinematic);
    auto* rb = prop.GetComponent<Rigidbody>();
    w.Steps(2);
    rb->SetIsKinematic(false);
    prop.GetComponent<BoxCollider>()->SetIsTrigger(false);
    rb->AddForceAtPosition({30, 0, 0}, prop.GetTransform().Position(), Engine::ForceMode::Impulse);
    w.Steps(60);
    ASSERT_GT(prop.GetTransform().Position().x, 5.0f);
    // A crate now stands on the way back.
    auto& crate = MakeBox("Crate", {2, 0.5f, 0}, {1, 1, 1}, false, kDynamic);
    w.Steps(30);
    // Taken after 30 steps so that the crate's own settling does not count as a shove.
    Vector3 crateAt = crate.GetTransform().Position();
    // Reset: pose back, kinematic trigger again.
    prop.GetTransform().SetPositionAndRotation({0, 0.5f, 0}, {});
    // The pose is set before this switch. A kinematic move over the same distance would carry
    // speed and push dynamic bodies in its way.
    rb->SetIsKinematic(true);
    prop.GetComponent<BoxCollider>()->SetIsTrigger(true);
    w.Steps(30);
    EXPECT_EQ(prop.GetTransform().Position(), (Vector3{0, 0.5f, 0}));
    EXPECT_LT(Vector3::Distance(crate.GetTransform().Position(), crateAt), 0.01f);
    EXPECT_EQ(rb->Velocity(), Vector3{});
}

// The zone reaches 3 from the car's centre, so it meets the post's near face at x=5.75 once the
// car passes x=2.75. The solid box reaches only z=0.5 and misses the post, which starts at z=2.25.
TEST(PhysicsComponentsTest, TriggerBesideSolidOnOneBodyRidesAlongWithoutPushing) {
    PhysicsTestWorld w;
    Ground();
    // Beside the car's path, inside the zone's reach but clear of the solid box.
    auto& post = MakeBox("Post", {6, 0.5f, 2.5f}, {0.5f, 1, 0.5f}, false, kNoBody);
    auto& car = MakeBox("Car", {0, 0.5f, 0}, {1, 1, 1}, false, kDynamic);
    // A wide sensing zone on the same object as the solid box.
    car.AddComponent<BoxCollider>(Vector3{6, 1, 6}, Vector3{}, true);
    w.Steps(5);
    EXPECT_EQ(LogOf(post).Count("TriggerEnter Car"), 0);
    car.GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
    w.Steps(40);
    // Makes sure the car got far enough for the zone to reach the post before the logs are judged.
    ASSERT_GT(car.GetTransform().Position().x, 4.0f);
    EXPECT_EQ(LogOf(post).Count("TriggerEnter Car"), 1) << "the zone moved with the body";
    EXPECT_EQ(LogOf(car).Count("TriggerEnter Post"), 1);
    EXPECT_EQ(LogOf(post).Count("CollisionEnter Car Untagged"), 0) << "the zone does not push";
    EXPECT_EQ(post.GetTransform().Position(), (Vector3{6, 0.5f, 2.5f}));
}
