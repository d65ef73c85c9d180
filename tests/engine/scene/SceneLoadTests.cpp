/*
 * Drives scene changes through SceneManager in a small test world and checks what loads, when it
 * wakes up and what survives. The fixture makes the "Menu" scene active and registers "Level", and
 * its recorders write each callback into one shared journal, so the order of teardown and wake-up
 * can be compared line by line. A load request only takes effect as frames run, so the tests make
 * the request, advance the world and then look at the active index, object references or captured
 * log.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Recorder.h"
#include "engine/scene/AsyncOperation.h"
#include "foundation/errors/Exceptions.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

using namespace Engine;
using EngineTests::Journal;
using EngineTests::NewJournal;
using EngineTests::Recorder;
using Lines = std::vector<std::string>;

namespace {

// Marks its object to survive scene changes when it wakes up.
class Keeper : public Component {
public:
    // Runs as part of AddComponent, so the object has already moved when the call returns; the
    // persistence test checks its scene without running a frame.
    void Awake() override { DontDestroyOnLoad(GetGameObject()); }
};

// Scene 0: "Menu" with a recorder; scene 1: "Level", built in three steps.
class SceneLoadTest : public ::testing::Test {
protected:
    // The builders capture the fixture and use Log when they run, which may be long after this
    // constructor has returned.
    SceneLoadTest() {
        World.LoadScene(0, "Menu", [this](Scene& s) {
            s.CreateGameObject("Menu").AddComponent<Recorder>(Log);
        });
        std::vector<SceneBuilder> steps;
        // The index is captured by value because the steps run after the loop has ended; a
        // reference to it would dangle.
        for (int i = 0; i < 3; ++i)
            steps.push_back([this, i](Scene& s) {
                s.CreateGameObject("Part" + std::to_string(i)).AddComponent<Recorder>(Log);
            });
        // This only registers the scene. No part exists until a test loads index 1.
        World.Runtime().RegisterScene(1, "Level", std::move(steps));
    }
    // Declared before World so that it is constructed first and destroyed last; the builders held
    // by the world read it.
    Journal Log = NewJournal();
    TestSupport::TestWorld World;
};

}  // namespace

TEST_F(SceneLoadTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    World.Frame();
    Ref<GameObject> menu = GameObject::Find("Menu");
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 0) << "nothing changes before the frame ends";
    // Clearing after the request drops the menu's earlier callbacks, so the comparison below
    // covers exactly one frame.
    Log->clear();
    World.Frame();
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Level");
    // A Ref turns false once its object is destroyed, so this needs no lookup by name.
    EXPECT_FALSE(menu);
    // The frame ran in the old scene; then the old scene went and the new one woke up.
    EXPECT_EQ(*Log, (Lines{"Menu.FixedUpdate", "Menu.Update", "Menu.LateUpdate", "Menu.OnDisable",
                           "Menu.OnDestroy", "Part0.Awake", "Part0.OnEnable", "Part1.Awake",
                           "Part1.OnEnable", "Part2.Awake", "Part2.OnEnable"}));
}

TEST_F(SceneLoadTest, BackgroundLoadReportsRealProgressThenSwaps) {
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(1);
    EXPECT_FLOAT_EQ(load->Progress(), 0.0f);
    std::vector<float> progress;
    std::vector<int> activeIndex;
    Log->clear();
    // The limit of ten frames turns a load that never finishes into a failed size check instead of
    // a hanging test.
    while (!load->IsDone() && progress.size() < 10) {
        World.Frame();
        progress.push_back(load->Progress());
        activeIndex.push_back(SceneManager::ActiveSceneBuildIndex());
    }
    ASSERT_EQ(progress.size(), 4u);
    // The build steps share the first 0.9 of the progress: with three steps each adds 0.3, giving
    // 0.3, 0.6 and 0.9. The fourth frame does the swap and reports 1.0, which is why the active
    // index changes only there.
    EXPECT_NEAR(progress[0], 0.3f, 1e-6);
    EXPECT_NEAR(progress[1], 0.6f, 1e-6);
    EXPECT_NEAR(progress[2], 0.9f, 1e-6);
    EXPECT_FLOAT_EQ(progress[3], 1.0f);
    EXPECT_EQ(activeIndex, (std::vector<int>{0, 0, 0, 1}));
    // The parts were built while the menu ran, but woke only at the swap.
    std::vector<std::string> partLines;
    // The menu goes on writing its own lines while the level is built. A search with rfind from
    // position 0 is a prefix test, so only the lines of the level's parts are kept.
    for (const std::string& line : *Log)
        if (line.rfind("Part", 0) == 0)
            partLines.push_back(line);
    EXPECT_EQ(partLines,
              (std::vector<std::string>{"Part0.Awake", "Part0.OnEnable", "Part1.Awake",
                                        "Part1.OnEnable", "Part2.Awake", "Part2.OnEnable"}));
    EXPECT_EQ(Log->back(), "Part2.OnEnable") << "nothing of the level ran before the swap";
    EXPECT_TRUE(GameObject::Find("Part2"));
    EXPECT_FALSE(GameObject::Find("Menu"));
    EXPECT_FALSE(load->IsCancelled());
}

TEST_F(SceneLoadTest, ObjectsOfASceneBeingBuiltAreNotFound) {
    auto load = SceneManager::LoadSceneAsync(1);
    // One frame runs one build step, so Part0 has been built by now but must stay hidden from
    // lookups until the swap.
    World.Frame();
    EXPECT_FALSE(GameObject::Find("Part0"));
    World.PumpUntil([&] { return load->IsDone(); });
    EXPECT_TRUE(GameObject::Find("Part0"));
}

TEST_F(SceneLoadTest, ActivationCanBeHeldAtNinetyPercent) {
    auto load = SceneManager::LoadSceneAsync(1);
    // Set before any frame runs, because the swap would otherwise follow by itself in the fourth
    // frame.
    load->AllowSceneActivation = false;
    bool completed = false;
    load->Completed = [&] { completed = true; };
    // Ten frames are well over the four a free load needs, so the load is being held and is not
    // merely slow.
    World.Pump(10);
    EXPECT_NEAR(load->Progress(), 0.9f, 1e-6);
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 0);
    load->AllowSceneActivation = true;
    World.Frame();
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 1);
}

TEST_F(SceneLoadTest, ANewerLoadCancelsABackgroundLoad) {
    TestSupport::CapturedLog log;
    auto first = SceneManager::LoadSceneAsync(1);
    World.Frame();
    // The background load has done one of its three steps here. The newer request cancels it even
    // though it names the scene that is already active.
    SceneManager::LoadScene(0);
    World.Frame();
    EXPECT_TRUE(first->IsCancelled());
    // A cancelled load does not count as done, so code that waits on IsDone alone must check
    // IsCancelled as well.
    EXPECT_FALSE(first->IsDone());
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 0);
    EXPECT_EQ(log.Sink->Count("replaced by a load of scene 0"), 1u);
}

TEST_F(SceneLoadTest, PersistentObjectsSurviveSceneChanges) {
    GameObject& host = GameObject::Create("Host");
    host.SetTag("Host");
    host.AddComponent<Keeper>();
    Ref<GameObject> hostRef = host;
    // Created after the host has moved, so the child takes its scene from its parent and not from
    // the active one.
    Ref<GameObject> child = GameObject::Create("HostChild", &host.GetTransform());
    EXPECT_EQ(host.GetScene().Name(), "DontDestroyOnLoad");
    EXPECT_EQ(&child->GetScene(), &host.GetScene());

    // Going 1, 0, 1 leaves each scene at least once and returns to one loaded before; one frame
    // completes each change.
    for (int index : {1, 0, 1}) {
        SceneManager::LoadScene(index);
        World.Frame();
        EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), index);
        EXPECT_TRUE(hostRef);
        EXPECT_TRUE(child);
        EXPECT_EQ(GameObject::FindWithTag("Host"), hostRef);
    }
}

TEST_F(SceneLoadTest, DontDestroyOnLoadOfAChildKeepsItsRoot) {
    TestSupport::CapturedLog log;
    GameObject& root = GameObject::Create("Root");
    GameObject& child = GameObject::Create("Child", &root.GetTransform());
    Ref<GameObject> rootRef = root;
    // The call on a child is logged and applies to the whole tree: the root itself survives the
    // load below.
    DontDestroyOnLoad(child);
    EXPECT_EQ(log.Sink->Count("is not a root object"), 1u);
    SceneManager::LoadScene(1);
    World.Frame();
    EXPECT_TRUE(rootRef);
}

TEST_F(SceneLoadTest, FindWithTagFindsActiveObjectsOnly) {
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.SetTag("GenCarPosition");
    hidden.SetActive(false);
    EXPECT_FALSE(GameObject::FindWithTag("GenCarPosition"));
    GameObject& parentOff = GameObject::Create("ParentOff");
    parentOff.SetActive(false);
    // This object is active itself, but its parent is not, and that is enough to hide it from the
    // search.
    GameObject::Create("UnderOff", &parentOff.GetTransform()).SetTag("GenCarPosition");
    EXPECT_FALSE(GameObject::FindWithTag("GenCarPosition"));
    GameObject& shown = GameObject::Create("Shown");
    shown.SetTag("GenCarPosition");
    EXPECT_EQ(GameObject::FindWithTag("GenCarPosition").Get(), &shown);
    // Hidden was created before Shown, so once active it comes first and replaces Shown as the
    // single result. Three objects carry the tag, but UnderOff stays out of the count, leaving 2.
    hidden.SetActive(true);
    EXPECT_EQ(GameObject::FindWithTag("GenCarPosition").Get(), &hidden) << "hierarchy order";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("GenCarPosition").size(), 2u);
}

TEST_F(SceneLoadTest, BadRequestsGetClearErrors) {
    EXPECT_THROW(SceneManager::LoadScene(7), Tarn::Shared::ArgumentOutOfRangeException);
    EXPECT_THROW(SceneManager::LoadSceneAsync(-1), Tarn::Shared::ArgumentOutOfRangeException);
    // Index 2 is free and valid, so the empty list of steps is what gets refused here.
    EXPECT_THROW(SceneManager::Register(2, "Empty", std::vector<SceneBuilder>{}),
                 Tarn::Shared::ArgumentException);
    EXPECT_THROW(SceneManager::Register(-3, "Negative", [](Scene&) {}),
                 Tarn::Shared::ArgumentOutOfRangeException);
    // Refused registrations leave no entry behind: only scenes 0 and 1 count.
    EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 2);
}

TEST_F(SceneLoadTest, ImmediateLoadIsRefusedInsideAFrame) {
    auto& r = GameObject::Create("Loader").AddComponent<Recorder>(Log);
    std::string message;
    // The exception is caught inside the callback so that its message can be checked after the
    // frame; it has to name the deferred call to use instead.
    r.OnUpdate = [&] {
        try {
            World.Runtime().LoadSceneNow(1);
        } catch (const Tarn::Shared::InvalidOperationException& e) {
            message = e.what();
        }
    };
    World.Frame();
    EXPECT_NE(message.find("SceneManager::LoadScene"), std::string::npos) << message;
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 0);
}

TEST_F(SceneLoadTest, AFailingBuildStepIsLoggedAndTheSceneStillLoads) {
    TestSupport::CapturedLog log;
    SceneManager::Register(
        2, "Shaky",
        std::vector<SceneBuilder>{[](Scene& s) { s.CreateGameObject("Before"); },
                                  [](Scene&) { throw std::runtime_error("no layout"); },
                                  [](Scene& s) { s.CreateGameObject("After"); }});
    // Unlike a background load, this runs all three steps within one frame. The exception in the
    // second ends only that step, so "After" is still created.
    SceneManager::LoadScene(2);
    World.Frame();
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 2);
    EXPECT_TRUE(GameObject::Find("Before"));
    EXPECT_TRUE(GameObject::Find("After"));
    // Steps are counted from 1 in the message: the throwing builder has list index 1 and is
    // reported as step 2.
    EXPECT_EQ(log.Sink->Count("failed in step 2: std::runtime_error: no layout"), 1u);
}
