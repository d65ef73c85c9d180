#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/physics/PhysicsTestWorld.h"

using Engine::BoxCollider;
using Engine::GameObject;
using Engine::PhysicsWorld;
using Engine::Quaternion;
using Engine::Rigidbody;
using Engine::Vector3;
using EngineTests::ContactLog;
using EngineTests::kDynamic;
using EngineTests::kKinematic;
using EngineTests::kNoBody;
using EngineTests::MakeBox;
using EngineTests::PhysicsTestWorld;

namespace {

std::string Bits(Vector3 p, Quaternion q) {
    char line[160];
    std::snprintf(line, sizeof line, "%a %a %a / %a %a %a %a", p.x, p.y, p.z, q.x, q.y, q.z, q.w);
    return line;
}

// A prop as the game has it: a kinematic trigger whose box stands on its
// origin (so the body is a compound with the box above the centre of mass).
GameObject& Prop(const std::string& name, Vector3 at, Engine::Transform& parent) {
    auto& o = GameObject::Create(name, &parent);
    o.GetTransform().SetLocalPosition(at);
    o.AddComponent<BoxCollider>(Vector3{0.5f, 1, 0.5f}, Vector3{0, 0.5f, 0}, true);
    o.AddComponent<Rigidbody>().SetIsKinematic(true);
    o.AddComponent<ContactLog>();
    return o;
}

void KnockOver(GameObject& prop, Vector3 impulse) {
    auto* rb = prop.GetComponent<Rigidbody>();
    rb->SetIsKinematic(false);
    prop.GetComponent<BoxCollider>()->SetIsTrigger(false);
    rb->AddForceAtPosition(impulse, prop.GetTransform().Position() + Vector3{0, 0.7f, 0},
                           Engine::ForceMode::Impulse);
}

// A yard that comes to rest, is disturbed in every way the game disturbs
// it, and rests again. Returns, step by step, every notice, every pose to
// the bit and every touching pair, and how many moving bodies slept at most.
struct Trace {
    std::vector<std::string> Lines;
    std::size_t MostAsleep = 0;
};

Trace RunYard(bool skipResting) {
    PhysicsTestWorld w;
    PhysicsWorld& world = w.Physics->World();
    world.SetSkipResting(skipResting);

    std::vector<GameObject*> all;
    all.push_back(&MakeBox("Ground", {0, -0.5f, 0}, {100, 1, 100}, false, kNoBody));
    GameObject& holder = GameObject::Create("Props");
    std::vector<GameObject*> props;
    for (int i = 0; i < 12; ++i)
        props.push_back(&Prop("Prop" + std::to_string(i),
                              {static_cast<float>(i % 6) * 1.5f, 0, static_cast<float>(i / 6) * 3},
                              holder.GetTransform()));
    all.insert(all.end(), props.begin(), props.end());
    for (int i = 0; i < 3; ++i)
        all.push_back(&MakeBox("Crate" + std::to_string(i),
                               {12, 0.5f + 1.05f * static_cast<float>(i), 0}, {1, 1, 1}, false,
                               kDynamic));
    all.push_back(&MakeBox("Dropped", {-8, 4, 1}, {0.8f, 0.8f, 0.8f}, false, kDynamic));
    GameObject& mover = MakeBox("Mover", {-6, 0.6f, 0}, {1.6f, 1.2f, 3}, false, kKinematic);
    all.push_back(&mover);
    // A trigger zone riding on the mover.
    all.push_back(&MakeBox("MoverZone", {-6, 2, 0}, {1, 1, 1}, true, kNoBody, &mover.GetTransform()));
    GameObject* ball = nullptr;

    Trace trace;
    for (int step = 0; step < 640; ++step) {
        if (step >= 150 && step < 260)  // drives along the first row of props, then parks
            mover.GetTransform().SetPosition({-6 + 0.1f * static_cast<float>(step - 150), 0.6f, 0});
        if (step == 300) {
            KnockOver(*props[7], {0, 2, 8});
            KnockOver(*props[8], {6, 3, 0});
            props[8]->SetLayer(8);
        }
        if (step == 380) {  // wakes the crate stack
            ball = &MakeBox("Ball", {8, 1.5f, 0}, {0.5f, 0.5f, 0.5f}, false, kDynamic);
            all.push_back(ball);
            ball->GetComponent<Rigidbody>()->SetVelocity({12, 0, 0});
        }
        if (step == 450) {  // a knocked prop put back, as a level restart does
            GameObject& p = *props[7];
            p.GetTransform().SetLocalPosition({1.5f, 0, 3});
            p.GetTransform().SetLocalRotation(Quaternion::Identity());
            p.SetLayer(0);
            p.GetComponent<Rigidbody>()->SetIsKinematic(true);
            p.GetComponent<BoxCollider>()->SetIsTrigger(true);
        }
        if (step == 500)
            props[2]->SetActive(false);
        if (step == 520)
            props[2]->SetActive(true);
        if (step == 560)  // moves every prop through their parent
            holder.GetTransform().SetPosition({0, 0, 0.25f});
        if (step == 600)
            props[4]->GetTransform().SetLocalPosition({6, 0, 0});  // a resting prop placed by code

        w.Steps(1);
        trace.MostAsleep = std::max(trace.MostAsleep, world.SleepingCount());
        const std::string at = std::to_string(step) + " ";
        for (GameObject* o : all) {
            auto& log = *o->GetComponent<ContactLog>();
            for (const std::string& line : log.Lines)
                trace.Lines.push_back(at + o->Name() + " " + line);
            log.Lines.clear();
            const Engine::Transform& t = o->GetTransform();
            trace.Lines.push_back(at + o->Name() + " " + Bits(t.Position(), t.Rotation()));
        }
        for (const Engine::PairEvent& p : world.CurrentPairs())
            trace.Lines.push_back(at + "pair " + std::to_string(p.BodyA) + ":" +
                                  std::to_string(p.KeyA) + " " + std::to_string(p.BodyB) + ":" +
                                  std::to_string(p.KeyB) + (p.Trigger ? " trigger" : " solid"));
    }
    return trace;
}

}  // namespace

// Skipping what rests must change nothing: the same notices in the same
// order, the same poses to the bit and the same pairs as redoing every body
// and every contact at every step.
TEST(RestingBodiesTest, SkippingRestingBodiesChangesNoNoticePoseOrPair) {
    const Trace skipping = RunYard(true);
    const Trace everything = RunYard(false);
    // The yard really rested and really was disturbed.
    EXPECT_GE(skipping.MostAsleep, 12u);
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (const std::string& line : skipping.Lines)
            n += line.find(what) != std::string::npos ? 1 : 0;
        return n;
    };
    EXPECT_GT(count("TriggerEnter"), 10u);
    EXPECT_GT(count("TriggerExit"), 5u);
    EXPECT_GT(count("CollisionEnter"), 5u);

    ASSERT_EQ(skipping.Lines.size(), everything.Lines.size());
    for (std::size_t i = 0; i < skipping.Lines.size(); ++i)
        ASSERT_EQ(skipping.Lines[i], everything.Lines[i]) << "line " << i;
}

TEST(RestingBodiesTest, ARestingBodyIsLiveOnlyWhenAwakeOrChanged) {
    PhysicsWorld world;
    Engine::BodySettings ground;
    ground.Boxes.push_back({{}, {20, 1, 20}, {}, 1});
    ground.Position = {0, -0.5f, 0};
    world.CreateBody(ground);
    Engine::BodySettings prop;
    prop.Type = Engine::BodyType::Kinematic;
    prop.Trigger = true;
    prop.Boxes.push_back({{0, 0.5f, 0}, {0.5f, 1, 0.5f}, {}, 2});
    const Engine::BodyId id = world.CreateBody(prop);
    world.Step(0.02f);
    EXPECT_TRUE(world.WasLive(id));
    for (int i = 0; i < 200 && !world.IsSleeping(id); ++i)
        world.Step(0.02f);
    ASSERT_TRUE(world.IsSleeping(id));
    world.Step(0.02f);
    EXPECT_FALSE(world.WasLive(id));
    EXPECT_FALSE(world.IsTouched(id));

    // Reads leave it resting; a change through the world makes it live for
    // the next step, even one that does not wake it.
    (void)world.GetPosition(id);
    (void)world.GetLayer(id);
    EXPECT_FALSE(world.IsTouched(id));
    world.SetLinearDrag(id, 0.5f);
    EXPECT_TRUE(world.IsTouched(id));
    world.Step(0.02f);
    EXPECT_TRUE(world.WasLive(id));
    world.Step(0.02f);
    EXPECT_FALSE(world.WasLive(id));

    // Turned off, every body counts as live.
    world.SetSkipResting(false);
    EXPECT_TRUE(world.WasLive(id));
    EXPECT_TRUE(world.IsTouched(id));
}

TEST(RestingBodiesTest, ABodyFallingThroughASleepingTriggerIsReported) {
    PhysicsTestWorld w;
    MakeBox("Ground", {0, -0.5f, 0}, {40, 1, 40}, false, kNoBody);
    // Hanging above the ground: the crate falls through it and lands below.
    GameObject& zone = MakeBox("Zone", {0, 2, 0}, {2, 2, 2}, true, kKinematic);
    w.Steps(200);
    ASSERT_TRUE(zone.GetComponent<Rigidbody>()->IsSleeping());
    MakeBox("Crate", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, false, kDynamic);
    w.Steps(120);
    const auto& log = zone.GetComponent<ContactLog>()->Lines;
    EXPECT_EQ(log, (std::vector<std::string>{"TriggerEnter Crate", "TriggerExit Crate"}));
}

namespace {

// A lot of crates and props that all fall asleep, then a heavy car driven
// through them: it wakes and scatters a few at every step, so new pairs are
// found among sleeping boxes all the time. Returns every pose to the bit and
// every touching pair, step by step, and checks on the way that each crate's
// Transform has its body's pose after every step.
struct DriveThrough {
    std::vector<std::string> Lines;
    std::size_t AsleepBeforeCar = 0;
    int CratesMoved = 0;
    int OutOfSync = 0;
};

DriveThrough RunDriveThrough(bool skipResting) {
    PhysicsTestWorld w;
    PhysicsWorld& world = w.Physics->World();
    world.SetSkipResting(skipResting);
    MakeBox("Ground", {0, -0.5f, 0}, {200, 1, 200}, false, kNoBody);
    std::vector<GameObject*> crates;
    for (int i = 0; i < 64; ++i)
        crates.push_back(&MakeBox("Crate" + std::to_string(i),
                                  {static_cast<float>(i % 8) * 1.6f, 0.5f,
                                   static_cast<float>(i / 8) * 1.6f},
                                  {1, 1, 1}, false, kDynamic));
    GameObject& holder = GameObject::Create("Props");
    std::vector<GameObject*> props;
    for (int i = 0; i < 16; ++i)
        props.push_back(&Prop("Prop" + std::to_string(i),
                              {static_cast<float>(i % 4) * 3.2f + 0.8f, 0,
                               static_cast<float>(i / 4) * 3.2f + 0.8f},
                              holder.GetTransform()));
    std::vector<Vector3> rested(crates.size());

    DriveThrough run;
    GameObject* car = nullptr;
    for (int step = 0; step < 420; ++step) {
        if (step == 200) {
            run.AsleepBeforeCar = world.SleepingCount();
            for (std::size_t i = 0; i < crates.size(); ++i)
                rested[i] = crates[i]->GetTransform().Position();
            car = &MakeBox("Car", {-4, 0.8f, -4}, {1.8f, 1.4f, 4.2f}, false, kDynamic);
            car->GetComponent<Rigidbody>()->SetMass(1200);
            car->GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));
        }
        if (car != nullptr && step < 330)  // driven, then left to roll out
            car->GetComponent<Rigidbody>()->SetVelocity({6, 0, 6});
        w.Steps(1);
        const std::string at = std::to_string(step) + " ";
        for (GameObject* o : crates) {
            const Engine::Transform& t = o->GetTransform();
            const auto* rb = o->GetComponent<Rigidbody>();
            run.OutOfSync += t.Position() == rb->Position() ? 0 : 1;
            run.Lines.push_back(at + o->Name() + " " + Bits(t.Position(), t.Rotation()));
        }
        for (GameObject* o : props)
            for (const std::string& line : o->GetComponent<ContactLog>()->Lines)
                run.Lines.push_back(at + o->Name() + " " + line);
        for (GameObject* o : props)
            o->GetComponent<ContactLog>()->Lines.clear();
        if (car != nullptr)
            run.Lines.push_back(at + "Car " + Bits(car->GetTransform().Position(),
                                                   car->GetTransform().Rotation()));
        for (const Engine::PairEvent& p : world.CurrentPairs())
            run.Lines.push_back(at + "pair " + std::to_string(p.BodyA) + ":" +
                                std::to_string(p.KeyA) + " " + std::to_string(p.BodyB) + ":" +
                                std::to_string(p.KeyB));
    }
    for (std::size_t i = 0; i < crates.size(); ++i)
        run.CratesMoved +=
            Vector3::Distance(crates[i]->GetTransform().Position(), rested[i]) > 0.5f ? 1 : 0;
    return run;
}

}  // namespace

// Bodies woken from their sleep by a car behave exactly as when every body
// is redone at every step, and their poses reach their Transforms.
TEST(RestingBodiesTest, ACarDrivenThroughSleepingCratesMovesThemAsOnTheOldPath) {
    const DriveThrough skipping = RunDriveThrough(true);
    const DriveThrough everything = RunDriveThrough(false);
    EXPECT_GE(skipping.AsleepBeforeCar, 64u + 16u);
    EXPECT_GE(skipping.CratesMoved, 8);
    EXPECT_EQ(skipping.OutOfSync, 0);
    ASSERT_EQ(skipping.Lines.size(), everything.Lines.size());
    for (std::size_t i = 0; i < skipping.Lines.size(); ++i)
        ASSERT_EQ(skipping.Lines[i], everything.Lines[i]) << "line " << i;
}
