/*
 * Checks Ref, the handle that notices when its object, component or transform is gone. Destroy
 * only queues, so the tests destroy something, run a frame of a TestWorld and then see the handle
 * test false. They also cover reused slots, a handle that outlives its engine, conversion between
 * component types and calls made with no engine running.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "engine/core/Recorder.h"
#include "foundation/errors/Exceptions.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class Probe : public Component {
public:
    int Value = 7;
};

// Destroys its target in the middle of a frame and notes at once whether the handle still holds.
// In later frames Get returns null and nothing happens.
class Killer : public Component {
public:
    Ref<GameObject> Target;
    bool SawTargetAliveAfterDestroy = false;
    void Update() override {
        if (GameObject* t = Target.Get()) {
            Destroy(*t);
            SawTargetAliveAfterDestroy = static_cast<bool>(Target) && t->IsDestroyQueued();
        }
    }
};

}  // namespace

// Destroy queues; the object lives to the end of the frame; then every Ref to
// it (and to its components and children) tests false.
TEST(Ref, TurnsFalseAtTheEndOfTheFrameThatDestroyedIt) {
    TestSupport::TestWorld world([](Scene&) {});
    GameObject& target = GameObject::Create("Target");
    Ref<Probe> probe = &target.AddComponent<Probe>();
    // Child and its transform are not destroyed by name; they must go along with their parent.
    Ref<GameObject> child = GameObject::Create("Child", &target.GetTransform());
    Ref<Transform> childTransform = &child->GetTransform();
    auto& killer = GameObject::Create("Killer").AddComponent<Killer>();
    killer.Target = target;

    world.Frame();
    EXPECT_TRUE(killer.SawTargetAliveAfterDestroy);
    EXPECT_FALSE(killer.Target);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(child);
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(probe.Get(), nullptr);
    EXPECT_TRUE(probe == nullptr);
    // Access through a dead handle throws instead of reading freed memory.
    EXPECT_THROW((void)probe->Value, Tarn::Shared::InvalidOperationException);
    EXPECT_TRUE(probe.IsSet()) << "it remembers that it once pointed somewhere";
}

TEST(Ref, StaysFalseWhenTheSlotIsReused) {
    TestSupport::TestWorld world([](Scene&) {});
    Ref<GameObject> old = GameObject::Create("Old");
    Destroy(old);
    world.Frame();
    ASSERT_FALSE(old);
    // Freed slots are reused; the generation tells the newcomers apart.
    for (int i = 0; i < 8; ++i)
        GameObject::Create("New" + std::to_string(i)).AddComponent<Probe>();
    EXPECT_FALSE(old);
}

TEST(Ref, FromAnEarlierEngineInstanceIsFalse) {
    // Declared outside the block so that it outlives the first world. The second world creates an
    // object too, which must not be mistaken for the old one.
    Ref<GameObject> kept;
    {
        TestSupport::TestWorld first([&](Scene& s) { kept = s.CreateGameObject("Kept"); });
        EXPECT_TRUE(kept);
    }
    TestSupport::TestWorld second([](Scene& s) { s.CreateGameObject("Other"); });
    EXPECT_FALSE(kept);
}

TEST(Ref, ConvertsAlongTheClassTree) {
    TestSupport::TestWorld world([](Scene&) {});
    Probe& p = GameObject::Create("P").AddComponent<Probe>();
    Ref<Probe> typed = &p;
    Ref<Component> base = typed;
    EXPECT_EQ(base, typed);
    EXPECT_EQ(RefCast<Probe>(base).Get(), &p);
    EXPECT_FALSE(RefCast<Killer>(base)) << "not a Killer";
    // Two components of the same object must count as different keys.
    std::unordered_set<Ref<Component>> set{base, Ref<Component>(&p.GetTransform())};
    EXPECT_EQ(set.size(), 2u);
    Ref<Probe> none = nullptr;
    EXPECT_FALSE(none);
    // Tells a handle that was empty from the start from one whose target has died: both test
    // false, but only the latter is set.
    EXPECT_FALSE(none.IsSet());
}

TEST(Ref, DestroyingAComponentKeepsItsObject) {
    TestSupport::TestWorld world([](Scene&) {});
    GameObject& o = GameObject::Create("O");
    Ref<Probe> probe = &o.AddComponent<Probe>();
    Ref<GameObject> object = o;
    Destroy(*probe);
    Destroy(*probe);  // twice is fine
    // The second Destroy adds no second entry to the queue.
    EXPECT_EQ(world.Runtime().PendingDestroyCount(), 1u);
    world.Frame();
    EXPECT_FALSE(probe);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetComponent<Probe>(), nullptr);
    // A transform cannot be removed on its own; the call throws.
    EXPECT_THROW(Destroy(object->GetTransform()), Tarn::Shared::InvalidOperationException);
}

TEST(Ref, NothingIsMadeWithoutAnEngine) {
    // No TestWorld exists here. Creating needs an engine and throws, while a search just comes
    // back empty.
    EXPECT_THROW(GameObject::Create("Lost"), Tarn::Shared::InvalidOperationException);
    EXPECT_FALSE(GameObject::FindWithTag("Player"));
}
