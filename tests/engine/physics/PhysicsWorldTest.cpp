/*
 * Tests the physics world directly through body ids, without game objects or components. Box
 * describes a body with a single box, the tests create bodies from it and step at a fixed 0.02 s,
 * and results are read from positions, velocities and the enter and exit lists. Those lists
 * describe the latest step alone, so Counting adds them up after each one. Pairs ended by
 * destroying a body or replacing its boxes are returned from that call and do not show up as exits
 * later.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/physics/PhysicsWorld.h"
#include "foundation/errors/Exceptions.h"

using Engine::BodyId;
using Engine::BodySettings;
using Engine::BodyType;
using Engine::PhysicsWorld;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

constexpr float kDt = 0.02f;

// The box sits at the body's origin. The key is handed back in contact reports and ray hits, which
// lets a test tell which box was involved.
BodySettings Box(BodyType type, Vector3 position, Vector3 size = {1, 1, 1}, std::uint64_t key = 0,
                 int layer = 0, bool trigger = false) {
    BodySettings s;
    s.Type = type;
    s.Position = position;
    s.Boxes.push_back({{}, size, {}, key});
    s.Layer = layer;
    s.Trigger = trigger;
    return s;
}

// A world without gravity, with per-step counts of enters and exits.
struct Counting {
    PhysicsWorld World{Vector3{0, 0, 0}};
    int Enters = 0, Exits = 0;
    // Reads the lists after every single step, because the next step replaces them; adding them up
    // after the loop would miss all but the last.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            World.Step(kDt);
            Enters += static_cast<int>(World.Enters().size());
            Exits += static_cast<int>(World.Exits().size());
        }
    }
};

}  // namespace

// One kind of mover and whether the zone is a trigger.
struct PassCase {
    const char* Name;
    BodyType Mover;
    bool ZoneIsTrigger;
};

class PhysicsPassThroughTest : public ::testing::TestWithParam<PassCase> {};

// Zone and mover overlap while the mover's centre is within 1 + 0.25 = 1.25 of the origin. The
// path ends at x=5, so one enter and one exit must both have happened by then.
TEST_P(PhysicsPassThroughTest, OnePassGivesExactlyOneEnterAndOneExit) {
    Counting c;
    BodyId zone = c.World.CreateBody(
        Box(BodyType::Static, {0, 0, 0}, {2, 2, 2}, 10, 0, GetParam().ZoneIsTrigger));
    BodyId mover = c.World.CreateBody(Box(GetParam().Mover, {-5, 0, 0}, {0.5f, 0.5f, 0.5f}, 20));
    // 10 m/s along +X: from x=-5 through the zone to x=+5 in one second.
    for (int i = 0; i < 50; ++i) {
        Vector3 p{-5.0f + 0.2f * static_cast<float>(i + 1), 0, 0};
        // A kinematic body needs a new target for every step, while a dynamic one is given its
        // speed again so that nothing can slow it down.
        if (GetParam().Mover == BodyType::Kinematic)
            c.World.MoveKinematic(mover, p, {});
        else
            c.World.SetVelocity(mover, {10, 0, 0});
        c.Step();
        // True only in the step that reports the enter: the total is 1 and this step's list holds
        // it. The zone, created first, is expected as BodyA.
        if (c.Enters == 1 && c.Exits == 0 && c.World.Enters().size() == 1) {
            const auto& e = c.World.Enters().front();
            EXPECT_EQ(e.BodyA, zone);
            EXPECT_EQ(e.BodyB, mover);
            EXPECT_EQ(e.KeyA, 10u);
            EXPECT_EQ(e.KeyB, 20u);
            EXPECT_TRUE(e.Trigger);
        }
    }
    EXPECT_GT(c.World.GetPosition(mover).x, 2.0f) << "the trigger does not stop the mover";
    EXPECT_EQ(c.Enters, 1);
    EXPECT_EQ(c.Exits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Movers, PhysicsPassThroughTest,
    ::testing::Values(PassCase{"DynamicThroughTrigger", BodyType::Dynamic, true},
                      PassCase{"KinematicThroughTrigger", BodyType::Kinematic, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// The caller gets the ended pair from DestroyBody itself, so a later exit would report it twice.
// Destroying the same id again yields an empty list and no exception.
TEST(PhysicsWorldTest, DestroyingABodyEndsItsPairsOnceAndNotAgain) {
    Counting c;
    BodyId zone = c.World.CreateBody(Box(BodyType::Static, {0, 0, 0}, {2, 2, 2}, 1, 0, true));
    BodyId mover = c.World.CreateBody(Box(BodyType::Dynamic, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 2));
    c.Step(2);
    ASSERT_EQ(c.Enters, 1);
    auto ended = c.World.DestroyBody(mover);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].BodyA, zone);
    EXPECT_EQ(ended[0].BodyB, mover);
    c.Step(3);
    EXPECT_EQ(c.Exits, 0) << "an ended pair is not reported again";
    EXPECT_FALSE(c.World.HasBody(mover));
    EXPECT_TRUE(c.World.DestroyBody(mover).empty());
}

TEST(PhysicsWorldTest, RemovedBoxEndsItsPairsButKeepsTheBody) {
    Counting c;
    c.World.CreateBody(Box(BodyType::Static, {0, 0, 0}, {2, 2, 2}, 1, 0, true));
    BodyId mover = c.World.CreateBody(Box(BodyType::Kinematic, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 2));
    c.Step();
    ASSERT_EQ(c.Enters, 1);
    // The new box is offset by 5 from the body, far outside the zone's half size of 1, so the old
    // pair ends here although the body has not moved.
    auto ended = c.World.SetBoxes(mover, {{{5, 0, 0}, {0.5f, 0.5f, 0.5f}, {}, 3}});
    EXPECT_EQ(ended.size(), 1u);
    c.Step(2);
    EXPECT_EQ(c.Exits, 0);
    EXPECT_EQ(c.Enters, 1);
}

// The platform's top is at 0.25 and the crate's half height is 0.5, so it rests at 0.75. The
// contact lasts for many steps but must be reported as an enter only once.
TEST(PhysicsWorldTest, DynamicBodyLandsOnKinematicWhichDoesNotRespond) {
    PhysicsWorld world;
    BodyId platform = world.CreateBody(Box(BodyType::Kinematic, {0, 0, 0}, {4, 0.5f, 4}, 1));
    BodyId crate = world.CreateBody(Box(BodyType::Dynamic, {0, 2, 0}, {1, 1, 1}, 2));
    int enters = 0;
    for (int i = 0; i < 100; ++i) {
        world.Step(kDt);
        for (const auto& e : world.Enters()) {
            ++enters;
            EXPECT_FALSE(e.Trigger);
            EXPECT_EQ(e.BodyA, platform);
            EXPECT_EQ(e.BodyB, crate);
            EXPECT_LT(e.Normal.y, -0.9f) << "from B (the crate) towards A (the platform)";
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(world.GetPosition(platform), (Vector3{0, 0, 0}));
    EXPECT_NEAR(world.GetPosition(crate).y, 0.75f, 0.05f);
    // Asked with the ids in the opposite order to the reported pair, so the order must not matter.
    EXPECT_TRUE(world.AreTouching(crate, platform));
}

// The pusher advances 0.05 per step, 2.5 m/s, and closes the initial gap of 0.5 before it touches
// the ball. At the end its front face is at x=3, so a ball that was truly pushed has its centre
// near 3.5; the limit of 3 leaves some slack.
TEST(PhysicsWorldTest, KinematicBodyPushesDynamicBodies) {
    PhysicsWorld world(Vector3{0, 0, 0});
    BodyId pusher = world.CreateBody(Box(BodyType::Kinematic, {0, 0, 0}));
    BodyId ball = world.CreateBody(Box(BodyType::Dynamic, {1.5f, 0, 0}));
    for (int i = 1; i <= 50; ++i) {
        world.MoveKinematic(pusher, {0.05f * static_cast<float>(i), 0, 0}, {});
        world.Step(kDt);
    }
    EXPECT_NEAR(world.GetPosition(pusher).x, 2.5f, 1e-4f);
    EXPECT_GT(world.GetPosition(ball).x, 3.0f);
}

// Contacts move neither static nor kinematic bodies, so solid overlaps among them produce no
// pairs. All three boxes overlap from the start and must still stay silent and unmoved.
TEST(PhysicsWorldTest, KinematicAndStaticSolidsNeverPair) {
    Counting c;
    c.World.CreateBody(Box(BodyType::Static, {0, 0, 0}, {2, 2, 2}));
    BodyId k = c.World.CreateBody(Box(BodyType::Kinematic, {0, 0, 0}));
    c.World.CreateBody(Box(BodyType::Kinematic, {0.5f, 0, 0}));
    c.Step(5);
    EXPECT_EQ(c.Enters, 0);
    EXPECT_EQ(c.World.GetPosition(k), (Vector3{0, 0, 0}));
}

TEST(PhysicsWorldTest, ImpulseOnAFormerlyKinematicBodySendsItThatWay) {
    PhysicsWorld world;
    BodyId ground = world.CreateBody(Box(BodyType::Static, {0, -0.5f, 0}, {100, 1, 100}));
    (void)ground;
    BodyId prop = world.CreateBody(Box(BodyType::Kinematic, {0, 0.5f, 0}, {1, 1, 1}));
    world.AddImpulse(prop, {100, 0, 0}, {0, 0.5f, 0});
    // Stepping gives a wrongly stored impulse the chance to show before the position is compared.
    world.Step(kDt);
    EXPECT_EQ(world.GetPosition(prop), (Vector3{0, 0.5f, 0})) << "kinematic bodies ignore impulses";
    // The type changes before the second impulse, which would otherwise be ignored like the first.
    world.SetType(prop, BodyType::Dynamic);
    world.SetMass(prop, 2);
    Vector3 direction = Vector3{1, 0.5f, -1}.Normalized();
    // An impulse of 20 on a mass of 2 gives 10 m/s. It is applied at the body's position, so it
    // goes into straight motion, and the velocity is visible before the next step.
    world.AddImpulse(prop, direction * 20, world.GetPosition(prop));
    Vector3 v = world.GetVelocity(prop);
    EXPECT_NEAR(v.Magnitude(), 10.0f, 1e-3f);
    EXPECT_GT(Vector3::Dot(v.Normalized(), direction), 0.999f);
    world.Step(kDt);
    world.Step(kDt);
    Vector3 moved = world.GetPosition(prop) - Vector3{0, 0.5f, 0};
    // Looser than the velocity check, because two steps of gravity already bend the path slightly.
    EXPECT_GT(Vector3::Dot(moved.Normalized(), direction), 0.95f);
}

// Where the falling body lives, whether the pair of layers is switched off, and whether the body
// should end on the floor.
struct LayerCase {
    const char* Name;
    int FallerLayer;
    bool IgnorePair;  // 3 x 5 made not to collide
    bool Lands;
};

class PhysicsLayerTest : public ::testing::TestWithParam<LayerCase> {};

// The floor is on layer 3 with its top at y=0.5, so a landed box rests near y=1 and one that
// passes through is far below 0.5 after 2 s. The matrix is read in both orders to show that one
// call sets both.
TEST_P(PhysicsLayerTest, MatrixDecidesWhatCollides) {
    PhysicsWorld world;
    world.CreateBody(Box(BodyType::Static, {0, 0, 0}, {10, 1, 10}, 0, 3));
    if (GetParam().IgnorePair)
        world.SetLayerCollision(3, 5, false);
    BodyId faller =
        world.CreateBody(Box(BodyType::Dynamic, {0, 2, 0}, {1, 1, 1}, 0, GetParam().FallerLayer));
    for (int i = 0; i < 100; ++i)
        world.Step(kDt);
    EXPECT_EQ(world.GetPosition(faller).y > 0.5f, GetParam().Lands);
    EXPECT_EQ(world.GetLayerCollision(3, 5), !GetParam().IgnorePair);
    EXPECT_EQ(world.GetLayerCollision(5, 3), !GetParam().IgnorePair);
}

// OtherLayer switches off 3 x 5 but drops a body on layer 4, showing that only the named pair is
// affected.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsLayerTest,
                         ::testing::Values(LayerCase{"Default", 5, false, true},
                                           LayerCase{"Ignored", 5, true, false},
                                           LayerCase{"OtherLayer", 4, true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PhysicsWorldTest, LayerChangesApplyAtRunTime) {
    PhysicsWorld world;
    world.CreateBody(Box(BodyType::Static, {0, 0, 0}, {10, 1, 10}, 0, 3));
    world.SetLayerCollision(3, 7, false);
    BodyId resting = world.CreateBody(Box(BodyType::Dynamic, {0, 1, 0}, {1, 1, 1}, 0, 0));
    for (int i = 0; i < 50; ++i)
        world.Step(kDt);
    // Both bodies must first rest on the floor, at 0.5 + 0.5 = 1; otherwise the later fall would
    // prove nothing about the change.
    ASSERT_NEAR(world.GetPosition(resting).y, 1.0f, 0.05f);
    // Moving the body to an ignored layer drops it through the floor...
    world.SetLayer(resting, 7);
    for (int i = 0; i < 50; ++i)
        world.Step(kDt);
    EXPECT_LT(world.GetPosition(resting).y, 0.0f);

    // ...and changing the matrix while a body rests drops it too.
    BodyId other = world.CreateBody(Box(BodyType::Dynamic, {3, 1, 0}, {1, 1, 1}, 0, 2));
    for (int i = 0; i < 50; ++i)
        world.Step(kDt);
    ASSERT_NEAR(world.GetPosition(other).y, 1.0f, 0.05f);
    world.SetLayerCollision(2, 3, false);
    for (int i = 0; i < 50; ++i)
        world.Step(kDt);
    EXPECT_LT(world.GetPosition(other).y, 0.0f);
    // Bit n of a layer's mask stands for layer n, so switching off 2 x 3 clears bit 3, value 8, in
    // the mask of layer 2.
    EXPECT_EQ(world.GetLayerMask(2) & (1u << 3), 0u);
}

// Layers run from 0 to 31, one per bit of a 32-bit mask, so -1 and 32 are the nearest refused
// values. Creating a body, moving it to a layer and editing the matrix all check the range.
TEST(PhysicsWorldTest, LayersOutsideTheRangeAreRefused) {
    PhysicsWorld world;
    using Tarn::Shared::ArgumentException;
    using Tarn::Shared::ArgumentOutOfRangeException;
    EXPECT_THROW(world.CreateBody(Box(BodyType::Static, {}, {1, 1, 1}, 0, 32)),
                 ArgumentOutOfRangeException);
    BodyId b = world.CreateBody(Box(BodyType::Static, {}));
    EXPECT_THROW(world.SetLayer(b, -1), ArgumentOutOfRangeException);
    EXPECT_THROW(world.SetLayerCollision(0, 40, false), ArgumentOutOfRangeException);
    // Caught by hand because the parameter name and message are checked too. The failure line is
    // reached only if nothing was thrown.
    try {
        world.GetPosition(12345);
        ADD_FAILURE() << "an unknown body is refused";
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "id");
        EXPECT_EQ(e.BareMessage(), "No physics body 12345.");
    }
}

// The zone ends at z=1 and the other box begins at 0.9, so they overlap throughout. Going from
// trigger to solid must close the old pair and open a new one in the same step; the exit still
// carries the old trigger kind, while the enter carries the new one.
TEST(PhysicsWorldTest, TriggerTurnedSolidChangesItsPairKind) {
    Counting c;
    BodyId zone = c.World.CreateBody(Box(BodyType::Kinematic, {0, 0, 0}, {2, 2, 2}, 1, 0, true));
    c.World.CreateBody(Box(BodyType::Dynamic, {0, 0, 1.4f}, {1, 1, 1}, 2));
    c.Step();
    ASSERT_EQ(c.World.Enters().size(), 1u);
    EXPECT_TRUE(c.World.Enters()[0].Trigger);
    c.World.SetTrigger(zone, false);
    c.World.SetType(zone, BodyType::Dynamic);
    c.Step();
    ASSERT_EQ(c.World.Exits().size(), 1u);
    EXPECT_TRUE(c.World.Exits()[0].Trigger);
    ASSERT_EQ(c.World.Enters().size(), 1u);
    EXPECT_FALSE(c.World.Enters()[0].Trigger);
}

// The crate starts exactly at its resting height, and 200 steps give it 4 s of stillness. The
// static floor counts neither as awake nor as sleeping.
TEST(PhysicsWorldTest, BodiesAtRestFallAsleepAndWakeUp) {
    PhysicsWorld world;
    world.CreateBody(Box(BodyType::Static, {0, -0.5f, 0}, {10, 1, 10}));
    BodyId crate = world.CreateBody(Box(BodyType::Dynamic, {0, 0.5f, 0}));
    for (int i = 0; i < 200; ++i)
        world.Step(kDt);
    EXPECT_TRUE(world.IsSleeping(crate));
    EXPECT_EQ(world.AwakeDynamicCount(), 0u);
    EXPECT_EQ(world.SleepingCount(), 1u);
    world.WakeUp(crate);
    EXPECT_FALSE(world.IsSleeping(crate));
    EXPECT_EQ(world.AwakeDynamicCount(), 1u);
    // Repeating the same 200 steps shows that this flag, and not a shorter wait, keeps the crate
    // awake.
    world.SetNeverSleep(crate, true);
    for (int i = 0; i < 200; ++i)
        world.Step(kDt);
    EXPECT_FALSE(world.IsSleeping(crate));
}

// The bodies are 10 apart and cannot meet. Exponential decay at 7.5 per second leaves 10 * e^-7.5,
// about 0.0055, after 1 s. The lower bound shows that drag neither stops the body dead nor
// reverses it.
TEST(PhysicsWorldTest, LinearDragSlowsABody) {
    PhysicsWorld world(Vector3{0, 0, 0});
    BodyId a = world.CreateBody(Box(BodyType::Dynamic, {0, 0, 0}));
    BodyId b = world.CreateBody(Box(BodyType::Dynamic, {0, 10, 0}));
    world.SetLinearDrag(b, 7.5f);
    world.SetVelocity(a, {10, 0, 0});
    world.SetVelocity(b, {10, 0, 0});
    for (int i = 0; i < 50; ++i)
        world.Step(kDt);
    EXPECT_NEAR(world.GetVelocity(a).x, 10.0f, 1e-3f);
    EXPECT_LT(world.GetVelocity(b).x, 0.01f);
    EXPECT_GT(world.GetVelocity(b).x, 0.0f);
}

TEST(PhysicsWorldTest, CentreOfMassMovesWithoutMovingTheObject) {
    PhysicsWorld world(Vector3{0, 0, 0});
    BodyId a = world.CreateBody(Box(BodyType::Dynamic, {1, 2, 3}));
    world.SetCentreOfMass(a, {0, -0.4f, 0});
    EXPECT_EQ(world.GetCentreOfMass(a), (Vector3{0, -0.4f, 0}));
    Vector3 p = world.GetPosition(a);
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
    // An off-centre push at the height of the centre of mass does not spin it.
    world.AddImpulse(a, {1, 0, 0}, {1, 1.6f, 3});
    // The centre of mass lies at height 2 - 0.4 = 1.6, and the push at that height passes straight
    // through it. Had the shift been ignored, the lever arm of 0.4 would make the body spin.
    EXPECT_NEAR(world.GetAngularVelocity(a).Magnitude(), 0.0f, 1e-5f);
}

// Along +Z the trigger's face at z=1.5 comes first, but triggers are skipped and the crate is hit
// at 5 - 0.5 = 4.5. The downward ray checks that precision holds far from the centre of a box 1000
// wide.
TEST(PhysicsWorldTest, RaycastFindsTheNearestSolidBox) {
    PhysicsWorld world;
    BodyId ground = world.CreateBody(Box(BodyType::Static, {0, -0.5f, 0}, {1000, 1, 1000}, 7));
    BodyId crate = world.CreateBody(Box(BodyType::Static, {0, 0.5f, 5}, {1, 1, 1}, 8));
    world.CreateBody(Box(BodyType::Static, {0, 0.5f, 2}, {1, 1, 1}, 9, 0, true));  // trigger
    world.Step(kDt);
    Engine::RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.Body, crate);
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-5f);
    ASSERT_TRUE(world.Raycast({123, 3, -321}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.Body, ground);
    EXPECT_EQ(hit.Key, 7u);
    EXPECT_NEAR(hit.Point.y, 0.0f, 1e-5f) << "exact even on a huge box";
    // A length of 3 stops short of the crate at 4.5, and the trigger in between still does not
    // count.
    EXPECT_FALSE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 3, hit));
    // The mask ~1u leaves out layer 0, which every box here uses, so nothing can be hit.
    EXPECT_FALSE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 20, hit, ~1u));
}
