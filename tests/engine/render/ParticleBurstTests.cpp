/*
 * Follows bursts of particles through their life in a test world that moves on by a fixed step per
 * pumped frame. Play() launches the quads, pumping frames moves and ages them, and CollectAll()
 * turns those still alive into draw items, so no GL context is needed. The tests count frames to
 * land before or after the moment the lives end, and so depend on the step and on the one-second
 * lifetime that the helper sets.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleBurst.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

constexpr double kFrame = 0.02;

// A fixed step makes the times exact: 10 frames are 0.2 s, 50 frames are 1 s.
TestSupport::TestWorld::Options Frames() {
    TestSupport::TestWorld::Options o;
    o.FrameSeconds = kFrame;
    return o;
}

// The burst sits on an object of its own, so that a test can detach it from its parent. `at` is a
// world position, also below a parent.
ParticleBurst& Burst(Vector3 at, Transform* parent = nullptr) {
    GameObject& o = GameObject::Create("Burst", parent);
    o.GetTransform().SetPosition(at);
    auto& burst = o.AddComponent<ParticleBurst>();
    burst.Count = 30;
    burst.Colors = {Color::Red(), Color::Yellow()};
    burst.Lifetime = 1.0f;
    return burst;
}

float Highest(const ParticleBurst& b) {
    // With no particles left this start value is returned, which fails any test for height.
    float y = -1e9f;
    for (const Particle& p : b.Particles())
        y = std::max(y, p.Position.y);
    return y;
}

TEST(ParticleBurst, ABurstFliesUpFallsBackFadesAndEnds) {
    TestSupport::TestWorld world(Frames());
    ParticleBurst& burst = Burst({2, 0.5f, -3});
    EXPECT_FALSE(burst.IsPlaying());
    burst.Play();
    ASSERT_EQ(burst.Particles().size(), 30u);
    for (const Particle& p : burst.Particles()) {
        EXPECT_EQ(p.Position, (Vector3{2, 0.5f, -3})) << "launched from the object";
        EXPECT_GT(p.Velocity.y, 0.0f) << "thrown upwards";
        EXPECT_TRUE(p.Color == Color::Red() || p.Color == Color::Yellow());
        // Lives vary from 0.7 to 1 times the burst's Lifetime. The pumps below rest on that range:
        // 34 frames (0.68 s) end before the shortest life, 51 frames (1.02 s) after the longest.
        EXPECT_GE(p.Lifetime, 0.7f);
        EXPECT_LE(p.Lifetime, 1.0f);
        EXPECT_FLOAT_EQ(p.Opacity(), 1.0f);
    }

    world.Pump(10);
    EXPECT_GT(Highest(burst), 0.9f) << "risen after 0.2 s";
    float spread = 0;
    for (const Particle& p : burst.Particles()) {
        spread = std::max(spread,
                          (Vector3{p.Position.x, 0, p.Position.z} - Vector3{2, 0, -3}).Magnitude());
        // Opacity falls in a straight line with age. At 0.2 s it is 1 - 0.2 / 0.7 = 0.71 for the
        // shortest life and 0.8 for the longest, both below 0.85.
        EXPECT_NEAR(p.Opacity(), 1.0f - p.Age / p.Lifetime, 1e-5f);
        EXPECT_LT(p.Opacity(), 0.85f);
    }
    EXPECT_GT(spread, 0.2f) << "scattered sideways";

    world.Pump(24);  // 0.68 s: before the shortest life ends
    ASSERT_EQ(burst.Particles().size(), 30u);
    for (const Particle& p : burst.Particles())
        EXPECT_GE(p.Position.y, burst.FloorHeight + burst.Size / 2 - 1e-5f)
            << "never below the floor";

    world.Pump(17);  // 1.02 s: every life is over
    EXPECT_FALSE(burst.IsPlaying());
    EXPECT_TRUE(burst.Particles().empty());
}

TEST(ParticleBurst, QuadsAreDrawnFadingWhileEnabled) {
    TestSupport::TestWorld world(Frames());
    ParticleBurst& burst = Burst({0, 1, 0});
    burst.Count = 5;
    burst.Play();
    // 0.5 s in, opacity lies between 1 - 0.5 / 0.7 = 0.29 and 0.5, so all five quads are alive and
    // see-through.
    world.Pump(25);
    DrawList list;
    ParticleBurst::CollectAll(list);
    ASSERT_EQ(list.Size(), 5u);
    for (const DrawItem& item : list.Items()) {
        EXPECT_TRUE(item.Material.IsTransparent()) << "half way through its life";
        EXPECT_FALSE(item.Material.CastsShadow);
        EXPECT_EQ(item.Material.Style, MaterialStyle::Unlit);
    }

    burst.SetEnabled(false);
    // Emptied first, so that the five quads collected before cannot be taken for new ones.
    list.Clear();
    ParticleBurst::CollectAll(list);
    EXPECT_TRUE(list.Empty()) << "a disabled burst is not drawn";
    EXPECT_FALSE(burst.IsPlaying()) << "and drops its quads";
}

TEST(ParticleBurst, StopsWithGameTime) {
    TestSupport::TestWorld world(Frames());
    ParticleBurst& burst = Burst({0, 0.5f, 0});
    burst.Play();
    world.Pump(5);
    // A copy, because the burst's own list is read again after more frames. The five frames before
    // it make sure that the particles are in flight.
    const std::vector<Particle> before = burst.Particles();
    // Frames still run at scale 0 but game time stands still, so neither position nor age may
    // change.
    Time::SetTimeScale(0);
    world.Pump(20);
    ASSERT_EQ(burst.Particles().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(burst.Particles()[i].Position, before[i].Position);
        EXPECT_EQ(burst.Particles()[i].Age, before[i].Age);
    }
}

TEST(ParticleBurst, ADetachedBurstFinishesAfterItsOwnerIsHiddenOrGone) {
    for (bool destroyOwner : {false, true}) {
        TestSupport::TestWorld world(Frames());
        GameObject& owner = GameObject::Create("Prop");
        owner.GetTransform().SetPosition({5, 0, 5});
        ParticleBurst& burst = Burst({5, 0.3f, 5}, &owner.GetTransform());
        // Stays with its owner: hidden with it, it drops its quads.
        burst.Play();
        owner.SetActive(false);
        EXPECT_FALSE(burst.IsPlaying());
        owner.SetActive(true);

        // Detaching comes before the owner is hidden or destroyed; as a child the burst would
        // share its fate, as shown above.
        burst.GetTransform().SetParent(nullptr);
        burst.Play();
        if (destroyOwner)
            Destroy(owner);
        else
            owner.SetActive(false);
        world.Pump(10);
        EXPECT_TRUE(burst.IsPlaying()) << (destroyOwner ? "owner destroyed" : "owner hidden");
        EXPECT_EQ(burst.Particles().size(), 30u);
        EXPECT_EQ(burst.GetTransform().Position(), (Vector3{5, 0.3f, 5})) << "stayed where it was";
        // 70 frames in all are 1.4 s, well past the longest life of 1 s.
        world.Pump(60);
        EXPECT_FALSE(burst.IsPlaying());
    }
}

}  // namespace
