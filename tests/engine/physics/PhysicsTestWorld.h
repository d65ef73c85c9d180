/*
 * Supplies a stepping world, a box builder and a recorder for tests of physics components.
 * PhysicsTestWorld installs physics into a runtime and loads a scene, after which MakeBox creates
 * objects that each carry a ContactLog. Steps pumps frames, the engine calls the log's hooks, and
 * tests read the resulting lines.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace EngineTests {

// A headless engine with physics, one frame per 0.02 s fixed step.
class PhysicsTestWorld {
public:
    explicit PhysicsTestWorld(Engine::SceneBuilder builder = [](Engine::Scene&) {})
        : _world(Options()) {
        // Installed before the scene loads, so objects made by the builder already find physics in
        // place.
        Physics = &Engine::PhysicsSystem::Install(_world.Runtime());
        _world.LoadScene(0, "Test", std::move(builder));
    }

    TestSupport::TestWorld& World() { return _world; }
    void Steps(int n) { _world.Pump(n); }
    Engine::Scene& Scene() { return _world.ActiveScene(); }

    // Points at the installed system without owning it.
    Engine::PhysicsSystem* Physics = nullptr;

private:
    // Static because it runs while _world is still being constructed.
    static TestSupport::TestWorld::Options Options() {
        TestSupport::TestWorld::Options o;
        o.FrameSeconds = 0.02;
        return o;
    }
    TestSupport::TestWorld _world;
};

// Notes every physics notice as "<hook> <other object>".
class ContactLog : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override {
        Lines.push_back("TriggerEnter " + other.GetGameObject().Name());
    }
    void OnTriggerExit(Engine::Collider& other) override {
        Lines.push_back("TriggerExit " + other.GetGameObject().Name());
    }
    void OnCollisionEnter(Engine::Collision& c) override {
        Lines.push_back("CollisionEnter " + c.GetGameObject().Name() + " " + c.Tag());
        LastCollisionImpulse = c.Impulse();
        LastRelativeVelocity = c.RelativeVelocity();
    }
    // Matches whole lines, so a collision must be asked for with its tag.
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : Lines)
            n += l == line ? 1 : 0;
        return n;
    }
    std::vector<std::string> Lines;
    // Overwritten by every CollisionEnter, so they describe only the latest one.
    Engine::Vector3 LastCollisionImpulse, LastRelativeVelocity;
};

// A box object: collider, optional body, a log.
inline Engine::GameObject& MakeBox(const std::string& name, Engine::Vector3 position,
                                   Engine::Vector3 size, bool trigger, int bodyKind,
                                   Engine::Transform* parent = nullptr) {
    auto& o = Engine::GameObject::Create(name, parent);
    // A world position, even when a parent is given.
    o.GetTransform().SetPosition(position);
    if (bodyKind > 0) {
        auto& rb = o.AddComponent<Engine::Rigidbody>();
        rb.SetIsKinematic(bodyKind == 1);
    }
    o.AddComponent<Engine::BoxCollider>(size, Engine::Vector3{}, trigger);
    o.AddComponent<ContactLog>();
    return o;
}
// MakeBox tests these as plain numbers: above 0 adds a Rigidbody, and exactly 1 makes it
// kinematic.
constexpr int kNoBody = 0, kKinematic = 1, kDynamic = 2;

}  // namespace EngineTests
