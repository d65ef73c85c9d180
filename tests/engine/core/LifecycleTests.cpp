/*
 * Pins down which notices a component gets, in what order and in which frame, from the building of
 * a scene to quitting. Most tests attach Recorders that write to a shared journal, step a
 * TestWorld frame by frame and compare the lines, often only those added since a mark. Objects
 * come from scene builders, templates or direct creation, and the tests show how waking differs
 * between these. Others cover throwing hooks, lists changed while they are walked, component
 * searches and scene unloading.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Recorder.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

using namespace Engine;
using EngineTests::Journal;
using EngineTests::NewJournal;
using EngineTests::Recorder;
using Lines = std::vector<std::string>;

namespace {

// The lines added since `from`.
Lines Since(const Journal& journal, std::size_t from) {
    // Returns a copy, so lines written later do not change it. `from` must not exceed the
    // journal's size.
    return Lines(journal->begin() + static_cast<std::ptrdiff_t>(from), journal->end());
}

// Fails in every Update it gets, so the number of logged errors equals the number of frames it
// ran.
class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

class Counter : public Component {
public:
    void Update() override { ++Updates; }
    int Updates = 0;
};

}  // namespace

// One component of an object built with the scene, through a whole life.
TEST(Lifecycle, OneComponentGetsEveryNoticeInOrder) {
    Journal journal = NewJournal();
    // Starts at a value the check below would reject, so the test also proves that the builder
    // ran.
    std::size_t linesDuringBuild = 99;
    TestSupport::TestWorld world([&](Scene& scene) {
        scene.CreateGameObject("A").AddComponent<Recorder>(journal);
        linesDuringBuild = journal->size();
    });
    // Awake waits for the whole build.
    EXPECT_EQ(linesDuringBuild, 0u);
    EXPECT_EQ(*journal, (Lines{"A.Awake", "A.OnEnable"}));

    // 1/60 s frames: the first has no fixed step (0.0167 < 0.02), the second one.
    // The first frame starts with the start-up focus, as in a window.
    world.Frame();
    EXPECT_EQ(Since(journal, 2),
              (Lines{"A.OnApplicationFocus(True)", "A.Start", "A.Update", "A.LateUpdate"}));
    world.Frame();
    // Index 6 skips the two wake lines and the four lines of the first frame.
    EXPECT_EQ(Since(journal, 6), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));

    std::size_t mark = journal->size();
    world.SetFocus(false);
    // Guards front() below, which must not be called on an empty list.
    ASSERT_FALSE(Since(journal, mark).empty());
    EXPECT_EQ(Since(journal, mark).front(), "A.OnApplicationFocus(False)");

    Ref<GameObject> a = GameObject::Find("A");
    ASSERT_TRUE(a);
    Destroy(*a);
    // Destroy only queues the object. The mark is set after it, so the lines that follow come from
    // the frame that carries it out.
    mark = journal->size();
    world.Frame();
    Lines last = Since(journal, mark);
    ASSERT_GE(last.size(), 2u);
    // Only the last two lines are compared, because the object is still alive during the frame and
    // may get other notices first.
    EXPECT_EQ(Lines(last.end() - 2, last.end()), (Lines{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(a);

    mark = journal->size();
    world.Quit();
    EXPECT_TRUE(Since(journal, mark).empty()) << "a destroyed component gets no quit notice";
}

TEST(Lifecycle, QuitNoticeComesBeforeShutdownDisableAndDestroy) {
    // Declared outside the block so that it outlives the world, whose destruction writes the lines
    // checked at the end.
    Journal journal = NewJournal();
    {
        TestSupport::TestWorld world(
            [&](Scene& scene) { scene.CreateGameObject("A").AddComponent<Recorder>(journal); });
        world.Frame();
        world.Quit();
        EXPECT_EQ(journal->back(), "A.OnApplicationQuit");
        EXPECT_TRUE(world.Runtime().HasQuit());
        // Drops what came before, leaving only the lines written while the world is torn down.
        journal->clear();
    }
    EXPECT_EQ(*journal, (Lines{"A.OnDisable", "A.OnDestroy"}));
}

// An object made in the middle of Update: Awake/OnEnable at once, Start and
// Update from the next frame on, with Start before any Update of that frame.
TEST(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    Journal journal = NewJournal();
    TestSupport::TestWorld world;
    world.LoadScene(0, "Test", [&](Scene& scene) {
        auto& spawner = scene.CreateGameObject("A").AddComponent<Recorder>(journal);
        spawner.OnUpdate = [&journal, &spawner] {
            if (GameObject::Find("B"))
                return;
            GameObject::Create("B").AddComponent<Recorder>(journal);
            // Clearing the hook from inside itself is fine because Recorder runs a copy of it;
            // otherwise the running lambda would destroy its own captures.
            spawner.OnUpdate = nullptr;
        };
    });
    world.Frame();
    // B wakes between A's Update and LateUpdate, inside the call that adds its component, yet gets
    // no LateUpdate of its own in this frame.
    EXPECT_EQ(*journal, (Lines{"A.Awake", "A.OnEnable", "A.OnApplicationFocus(True)", "A.Start",
                               "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}));
    std::size_t mark = journal->size();
    world.Frame();
    // The fixed step comes before the Starts of the frame, so only A gets it. B.Start then comes
    // ahead of A.Update, although A is the older object.
    EXPECT_EQ(Since(journal, mark), (Lines{"A.FixedUpdate", "B.Start", "A.Update", "B.Update",
                                           "A.LateUpdate", "B.LateUpdate"}));
}

// Components of an inactive object get nothing until it first becomes active;
// Awake and Start run once for the life of the component.
TEST(Lifecycle, InactiveObjectAwakesWhenFirstActivated) {
    Journal journal = NewJournal();
    Ref<GameObject> child;
    TestSupport::TestWorld world([&](Scene& scene) {
        GameObject& parent = scene.CreateGameObject("P");
        parent.SetActive(false);
        // The child's own flag stays on; it is inactive only through its parent. That is why
        // ActiveSelf and ActiveInHierarchy differ below.
        GameObject& c = GameObject::Create("C", &parent.GetTransform());
        c.AddComponent<Recorder>(journal);
        child = c;
    });
    world.Pump(3);
    // The start-up focus notice also passes an inactive object by, and it is not made up for
    // later.
    EXPECT_TRUE(journal->empty());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());

    Ref<GameObject> parent = child->GetTransform().Parent()->GetGameObject();
    parent->SetActive(true);
    // Both notices are written inside SetActive, with no frame in between.
    EXPECT_EQ(*journal, (Lines{"C.Awake", "C.OnEnable"}));
    world.Frame();
    EXPECT_EQ(Since(journal, 2), (Lines{"C.Start", "C.Update", "C.LateUpdate"}));

    parent->SetActive(false);
    EXPECT_EQ(journal->back(), "C.OnDisable");
    std::size_t mark = journal->size();
    world.Pump(2);
    EXPECT_TRUE(Since(journal, mark).empty()) << "no per-frame notices while inactive";
    parent->SetActive(true);
    world.Frame();
    // Awake and Start do not come a second time. No FixedUpdate is due either: seven frames of
    // 1/60 s make 0.117 s, short of the sixth step at 0.12 s.
    EXPECT_EQ(Since(journal, mark), (Lines{"C.OnEnable", "C.Update", "C.LateUpdate"}));
}

TEST(Lifecycle, ComponentAddedToInactiveObjectWaitsForActivation) {
    Journal journal = NewJournal();
    TestSupport::TestWorld world([](Scene&) {});
    GameObject& o = GameObject::Create("O");
    o.SetActive(false);
    o.AddComponent<Recorder>(journal);
    // This frame sends the start-up focus while O is inactive, so no focus line turns up in the
    // final list.
    world.Frame();
    EXPECT_TRUE(journal->empty());
    o.SetActive(true);
    world.Frame();
    // The first two lines come from SetActive, the rest from the frame. Its fixed step falls
    // before O.Start and so leaves O out.
    EXPECT_EQ(*journal, (Lines{"O.Awake", "O.OnEnable", "O.Start", "O.Update", "O.LateUpdate"}));
}

TEST(Lifecycle, DisabledComponentGetsStartOnlyOnceEnabled) {
    Journal journal = NewJournal();
    TestSupport::TestWorld world([](Scene&) {});
    // Outside a builder an active object wakes its component as it is added, so Awake and OnEnable
    // are already written when SetEnabled turns it off.
    auto& r = GameObject::Create("R").AddComponent<Recorder>(journal);
    r.SetEnabled(false);
    world.Pump(2);
    EXPECT_EQ(*journal, (Lines{"R.Awake", "R.OnEnable", "R.OnDisable"}));
    r.SetEnabled(true);
    world.Frame();
    // The fixed step of this frame runs before Start, so it skips R.
    EXPECT_EQ(Since(journal, 3), (Lines{"R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}));
}

TEST(Lifecycle, TemplateTreeAwakesAfterItsBuilder) {
    Journal journal = NewJournal();
    TestSupport::TestWorld world([](Scene&) {});
    std::size_t duringBuild = 99;
    world.RegisterTemplate("Car", [&](GameObject& root) {
        root.AddComponent<Recorder>(journal);
        // The child gets its Recorder while the root is still being built, and neither may write a
        // line before the builder returns.
        GameObject::Create("Wheel", &root.GetTransform()).AddComponent<Recorder>(journal);
        duringBuild = journal->size();
    });
    GameObject& car = Instantiate("Car", Vector3{1, 2, 3}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(duringBuild, 0u);
    // Awake and OnEnable run as a pair for one component before the next one's turn, root before
    // child; it is not a round of Awakes followed by a round of OnEnables.
    EXPECT_EQ(*journal, (Lines{"Car.Awake", "Car.OnEnable", "Wheel.Awake", "Wheel.OnEnable"}));
    EXPECT_NEAR(car.GetTransform().Position().x, 1, 1e-5);
    // A looser tolerance than for the position, since the angle is turned into a quaternion and
    // back.
    EXPECT_NEAR(car.GetTransform().EulerAngles().y, 90, 1e-3);
    EXPECT_EQ(&car.GetScene(), &world.ActiveScene());
}

TEST(Lifecycle, TemplateErrors) {
    TestSupport::TestWorld world([](Scene&) {});
    EXPECT_THROW(Instantiate("Nope"), Tarn::Shared::ArgumentException);
    world.RegisterTemplate("Broken", [](GameObject& root) {
        // The child exists before the throw, so the clean-up has to free a root and a child, not
        // just an empty root.
        GameObject::Create("Part", &root.GetTransform());
        throw std::runtime_error("bad template");
    });
    // Counted after registering, so the comparison covers only the failed Instantiate.
    std::size_t before = world.Runtime().ObjectCount();
    EXPECT_THROW(Instantiate("Broken"), std::runtime_error);
    EXPECT_EQ(world.Runtime().ObjectCount(), before) << "the partial tree is freed";
    EXPECT_FALSE(GameObject::Find("Broken"));
}

TEST(Lifecycle, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
    TestSupport::CapturedLog log;
    TestSupport::TestWorld world([](Scene& scene) {
        scene.CreateGameObject("Bad").AddComponent<Thrower>();
        scene.CreateGameObject("Good").AddComponent<Counter>();
    });
    world.Pump(3);
    // Bad was created first and throws in the same three frames, yet Good misses none of its
    // updates.
    EXPECT_EQ(GameObject::Find("Good")->GetComponent<Counter>()->Updates, 3);
    // Three errors for three frames: a component that throws is not switched off and runs again in
    // the next frame.
    ASSERT_EQ(log.Sink->Count(Tarn::Shared::LogSeverity::Error), 3u);
    const std::string& line = log.Lines().back().Text;
    // The logged line must name the class, the hook and the object as well as the exception's own
    // text, so that the failing script can be found.
    EXPECT_NE(line.find("Thrower.Update on 'Bad'"), std::string::npos) << line;
    EXPECT_NE(line.find("boom"), std::string::npos) << line;
}

// Changing the walked lists from hooks: new components wait for the next
// frame, destroyed ones keep running to the end of the frame.
TEST(Lifecycle, ChangesDuringTheWalkAreSafe) {
    Journal journal = NewJournal();
    TestSupport::TestWorld world;
    world.LoadScene(0, "Test", [&](Scene& scene) {
        auto& a = scene.CreateGameObject("A").AddComponent<Recorder>(journal);
        scene.CreateGameObject("B").AddComponent<Recorder>(journal);
        a.OnUpdate = [&a] {
            Ref<GameObject> b = GameObject::Find("B");
            Destroy(*b);
            // A hundred additions from one hook would make a vector grow and move its elements,
            // which would break a walk holding iterators or references into it.
            for (int i = 0; i < 100; ++i)
                a.GetGameObject().AddComponent<Counter>();
            a.OnUpdate = nullptr;
        };
    });
    // Removes the Awake and OnEnable lines that loading the scene has written.
    journal->clear();
    world.Frame();
    // B is queued for destruction during A.Update but still gets its own Update and LateUpdate;
    // OnDisable and OnDestroy close the frame.
    EXPECT_EQ(*journal, (Lines{"A.OnApplicationFocus(True)", "B.OnApplicationFocus(True)",
                               "A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate",
                               "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
    world.Frame();
    auto counters = GameObject::Find("A")->GetComponents<Counter>();
    ASSERT_EQ(counters.size(), 100u);
    // Two frames have run but the counter shows 1, because the frame that added it did not update
    // it.
    EXPECT_EQ(counters.front()->Updates, 1);
}

TEST(Lifecycle, ComponentsFoundInChildrenAndParents) {
    TestSupport::TestWorld world([](Scene& scene) {
        GameObject& root = scene.CreateGameObject("Root");
        GameObject& mid = GameObject::Create("Mid", &root.GetTransform());
        // Created before Leaf, so it comes first among Mid's children. The searches below tell by
        // this whether inactive objects are skipped or included.
        GameObject& hidden = GameObject::Create("Hidden", &mid.GetTransform());
        hidden.AddComponent<Counter>();
        hidden.SetActive(false);
        GameObject::Create("Leaf", &mid.GetTransform()).AddComponent<Counter>();
    });
    Ref<GameObject> root = GameObject::Find("Root");
    auto* leafCounter = root->GetComponentInChildren<Counter>();
    ASSERT_NE(leafCounter, nullptr);
    EXPECT_EQ(leafCounter->Name(), "Leaf");
    EXPECT_EQ(root->GetComponentInChildren<Counter>(true)->Name(), "Hidden");
    EXPECT_EQ(root->GetComponentsInChildren<Counter>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Counter>(true).size(), 2u);
    // The search upwards begins at the object itself, so Leaf finds its own counter.
    EXPECT_EQ(leafCounter->GetGameObject().GetComponentInParent<Counter>(), leafCounter);
    // Without InChildren only the object itself is searched, and Root has no counter.
    EXPECT_EQ(root->GetComponent<Counter>(), nullptr);
}

// A component destroyed before its first frame gets Awake/OnEnable (it was
// alive) but never Start or Update.
TEST(Lifecycle, DestroyedBeforeItsFirstFrameNeverStarts) {
    Journal journal = NewJournal();
    TestSupport::TestWorld world([](Scene&) {});
    GameObject& o = GameObject::Create("O");
    o.AddComponent<Recorder>(journal);
    Destroy(o);
    world.Frame();
    // The object lives until the end of the frame, so the focus notice still reaches it, but Start
    // is skipped for an object already queued.
    EXPECT_EQ(*journal, (Lines{"O.Awake", "O.OnEnable", "O.OnApplicationFocus(True)",
                               "O.OnDisable", "O.OnDestroy"}));
}

// Objects made while a scene unloads go with it, without notices.
TEST(Lifecycle, ObjectsMadeDuringUnloadNeverWake) {
    Journal journal = NewJournal();
    class Spawner : public Component {
    public:
        explicit Spawner(Journal j) : _j(std::move(j)) {}
        // Runs while the old scene is being taken down, which is the moment the test needs for
        // creating a new object.
        void OnDestroy() override { GameObject::Create("Late").AddComponent<Recorder>(_j); }
        Journal _j;
    };
    TestSupport::TestWorld world(
        [&](Scene& s) { s.CreateGameObject("S").AddComponent<Spawner>(journal); });
    world.RegisterScene(1, "Next", [](Scene&) {});
    SceneManager::LoadScene(1);
    world.Frame();
    // Late has a Recorder, so an empty journal proves that it got neither the waking notices nor
    // OnDisable and OnDestroy.
    EXPECT_TRUE(journal->empty());
    EXPECT_FALSE(GameObject::Find("Late"));
}

// A loaded scene is active as a whole before its first Awake: the first
// component to wake finds every other object of the scene.
TEST(Lifecycle, SceneIsActiveAsAWholeBeforeTheFirstAwake) {
    class Looker : public Component {
    public:
        // The search has to happen here: once the world is built, Other would be found whatever
        // the order of activation.
        void Awake() override {
            Ref<GameObject> other = GameObject::FindWithTag("Other");
            SawOther = other && other->ActiveInHierarchy();
        }
        bool SawOther = false;
    };
    Ref<Looker> looker;
    TestSupport::TestWorld world([&](Scene& s) {
        looker = &s.CreateGameObject("First").AddComponent<Looker>();
        // Created after First and holding Other as a child, so activating objects one by one, with
        // Awake in between, would let First look too early.
        GameObject& parent = s.CreateGameObject("Second");
        GameObject::Create("Other", &parent.GetTransform()).SetTag("Other");
    });
    ASSERT_TRUE(looker);
    EXPECT_TRUE(looker->SawOther);
}
