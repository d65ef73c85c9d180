/*
 * Drives a headless engine frame by frame and checks what a frame does and in which order: phases,
 * fixed steps, time scaling, added and removed systems, focus notices, settings flushes and
 * quitting. Order is checked through a journal, a shared list to which test systems, components
 * and coroutines add a line when the engine calls them. Each test builds its world before creating
 * objects, and one world must end before the next begins, since a second engine is refused. A
 * frame lasts 1/60 s unless the options give another length.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <coroutine>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Application.h"
#include "engine/loop/IEngineSystem.h"
#include "engine/loop/Time.h"
#include "engine/settings/InMemorySettingsStore.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/tasks/MainLoopScheduler.h"
#include "support/TestWorld.h"

using namespace Engine;
using Lines = std::vector<std::string>;

namespace {

using Journal = std::shared_ptr<Lines>;

// Writes its name and the phase to the journal at each call, so that the order of several systems
// can be read from one list.
class PhaseSystem : public IEngineSystem {
public:
    explicit PhaseSystem(Journal j, std::string name = "S")
        : _j(std::move(j)), _n(std::move(name)) {}
    void BeforeFrame() override { _j->push_back(_n + ".BeforeFrame"); }
    void FixedStep(float dt) override {
        _j->push_back(_n + ".FixedStep");
        LastFixedDt = dt;
    }
    void AfterUpdate() override { _j->push_back(_n + ".AfterUpdate"); }
    void LateFrame(float) override { _j->push_back(_n + ".LateFrame"); }
    void Render() override { _j->push_back(_n + ".Render"); }
    void EndOfFrame() override { _j->push_back(_n + ".EndOfFrame"); }
    void OnFocusChanged(bool f) override { _j->push_back(_n + (f ? ".Focus" : ".Blur")); }
    void OnQuit() override { _j->push_back(_n + ".Quit"); }
    float LastFixedDt = 0;

private:
    Journal _j;
    std::string _n;
};

class PhaseComponent : public Component {
public:
    explicit PhaseComponent(Journal j) : _j(std::move(j)) {}
    void Start() override { _j->push_back("C.Start"); }
    void FixedUpdate() override {
        _j->push_back("C.FixedUpdate");
        FixedDt = Time::DeltaTime();
    }
    void Update() override {
        _j->push_back("C.Update");
        // Every Update starts another routine. Its line comes only after the co_yield, so the
        // journal shows when the engine resumes routines, not when they start.
        StartRoutine(Step());
    }
    void LateUpdate() override { _j->push_back("C.LateUpdate"); }
    float FixedDt = 0;

private:
    Routine Step() {
        co_yield nullptr;
        _j->push_back("C.Routine");
    }
    Journal _j;
};

// A bare coroutine that notes each main-loop pass it is resumed on.
struct Resumable {
    // Neither end suspends, so the coroutine runs at once up to its first wait and frees its own
    // frame when it finishes. Nobody needs a handle to it, which is why the returned object is
    // empty.
    struct promise_type {
        Resumable get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
};
// The journal is taken by value, so the coroutine shares ownership of it for as long as it waits.
// The wait comes before the note, so the call itself writes nothing.
Resumable NoteTaskPasses(Journal j, int passes) {
    for (int i = 0; i < passes; ++i) {
        co_await Tarn::Shared::Yield();
        j->push_back("Task");
    }
}

// Counts fixed steps.
class StepCounter : public Component {
public:
    void FixedUpdate() override { ++Steps; }
    int Steps = 0;
};

}  // namespace

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
    auto j = std::make_shared<Lines>();
    TestSupport::TestWorld world(
        [&](Scene& s) { s.CreateGameObject("C").AddComponent<PhaseComponent>(j); });
    world.Runtime().AddSystem(std::make_unique<PhaseSystem>(j));
    world.Frame();  // no fixed step in the first 1/60 s frame
    NoteTaskPasses(j, 1);
    // Drops the lines of the start-up frame, so that one ordinary frame remains to compare. By its
    // end 2/60 s, about 0.033 s, have passed, which is enough for exactly one fixed step of 0.02
    // s.
    j->clear();
    world.Frame();
    EXPECT_EQ(*j, (Lines{"S.BeforeFrame", "C.FixedUpdate", "S.FixedStep", "C.Update",
                         "S.AfterUpdate", "C.Routine", "Task", "C.LateUpdate", "S.LateFrame",
                         "S.Render", "S.EndOfFrame"}));
    auto* system = world.System<PhaseSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->LastFixedDt, 0.02f);
    EXPECT_FLOAT_EQ(GameObject::Find("C")->GetComponent<PhaseComponent>()->FixedDt, 0.02f)
        << "DeltaTime inside FixedUpdate is the fixed step";
}

TEST(FrameLoop, SystemsRunByOrderThenRegistration) {
    auto j = std::make_shared<Lines>();
    TestSupport::TestWorld world;
    // Order -5 runs before 5, and the two systems with order 5 keep the order in which they were
    // added: B, then C.
    world.Runtime().AddSystem(std::make_unique<PhaseSystem>(j, "B"), 5);
    world.Runtime().AddSystem(std::make_unique<PhaseSystem>(j, "A"), -5);
    world.Runtime().AddSystem(std::make_unique<PhaseSystem>(j, "C"), 5);
    world.Frame();
    // The start-up focus notice goes out first, in the same order.
    EXPECT_EQ(Lines(j->begin(), j->begin() + 6),
              (Lines{"A.Focus", "B.Focus", "C.Focus", "A.BeforeFrame", "B.BeforeFrame",
                     "C.BeforeFrame"}));
}

TEST(FrameLoop, SystemAddedDuringAFrameJoinsAtItsEnd) {
    auto j = std::make_shared<Lines>();
    TestSupport::TestWorld world;
    class Adder : public IEngineSystem {
    public:
        Adder(Runtime& r, Journal j) : _r(r), _j(std::move(j)) {}
        void AfterUpdate() override {
            if (!_done)
                _r.AddSystem(std::make_unique<PhaseSystem>(_j, "Late"));
            _done = true;
        }
        Runtime& _r;
        Journal _j;
        bool _done = false;
    };
    world.Runtime().AddSystem(std::make_unique<Adder>(world.Runtime(), j));
    world.Frame();
    // Just the added system writes to this journal, so an empty list shows that it took no part in
    // the frame that added it, not even in the later phases.
    EXPECT_TRUE(j->empty());
    world.Frame();
    EXPECT_EQ(j->front(), "Late.BeforeFrame");
}

TEST(FrameLoop, RemovingASystemDuringAFrameIsRefused) {
    TestSupport::TestWorld world;
    class Remover : public IEngineSystem {
    public:
        explicit Remover(Runtime& r) : _r(r) {}
        void Render() override {
            try {
                // The exception is caught here and its text kept, so that the reason can be
                // checked once the frame is over.
                _r.RemoveSystem(*this);
            } catch (const Tarn::Shared::InvalidOperationException& e) {
                Message = e.what();
            }
        }
        Runtime& _r;
        std::string Message;
    };
    auto& remover = world.Runtime().AddSystem(std::make_unique<Remover>(world.Runtime()));
    world.Frame();
    EXPECT_NE(remover.Message.find("between frames"), std::string::npos) << remover.Message;
    world.Runtime().RemoveSystem(remover);
    EXPECT_EQ(world.System<Remover>(), nullptr);
}

// Fifty fixed steps per second of game time, whatever the frame time.
TEST(FrameLoop, FixedStepsRunAtFiftyHertz) {
    // These range from five steps in one frame, at 0.1 s, to one step in about every three frames,
    // at 1/144 s. Time left over from earlier frames decides whether a step falls just inside the
    // measured second, hence the tolerance of 1.
    for (double frame : {1.0 / 60.0, 1.0 / 30.0, 0.02, 0.1, 1.0 / 144.0}) {
        TestSupport::TestWorld::Options options;
        options.FrameSeconds = frame;
        TestSupport::TestWorld world(options);
        auto& counter = GameObject::Create("Counter").AddComponent<StepCounter>();
        world.Frame();  // Start
        counter.Steps = 0;
        world.PumpSeconds(1.0);
        EXPECT_NEAR(counter.Steps, 50, 1) << "frame time " << frame;
    }
}

TEST(FrameLoop, TimeScaleZeroStopsGameTimeButNotFrames) {
    TestSupport::TestWorld world;
    auto& counter = GameObject::Create("Counter").AddComponent<StepCounter>();
    world.Pump(6);
    int steps = counter.Steps;
    double gameTime = Time::TimeSinceStart();
    std::uint64_t frames = Time::FrameCount();
    std::size_t passes = world.Runtime().Scheduler().PassCount();
    // The loop goes on while game time stands still: the frame count and the scheduler passes both
    // grow by 60, so tasks that wait for a pass are not held up by a pause.
    Time::SetTimeScale(0);
    world.Pump(60);
    EXPECT_EQ(counter.Steps, steps);
    EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), gameTime);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 60.0, 1e-6);
    EXPECT_EQ(Time::FrameCount(), frames + 60);
    EXPECT_EQ(world.Runtime().Scheduler().PassCount(), passes + 60);
    Time::SetTimeScale(0.5f);
    world.PumpSeconds(1.0);
    // One second at half speed is 0.5 s of game time, and 0.5 / 0.02 = 25 steps.
    EXPECT_NEAR(counter.Steps - steps, 25, 1);
}

TEST(FrameLoop, LongFramesAreClampedForGameTime) {
    TestSupport::TestWorld world;
    auto& counter = GameObject::Create("Counter").AddComponent<StepCounter>();
    world.Frame();  // Start
    counter.Steps = 0;
    // The next frame sees 5 s plus its own 1/60 s. Unclamped, game time would owe about 250 fixed
    // steps in that one frame; the clamp brings this down to 16 or 17.
    world.Backend().Stall(5.0);
    world.Frame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime());
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 5.0 + 1.0 / 60.0, 1e-5);
    EXPECT_LE(counter.Steps, 17);
    EXPECT_GE(counter.Steps, 16);
}

TEST(FrameLoop, BadTimeScalesAndReentryAreRefused) {
    TestSupport::TestWorld world;
    // NaN has to be caught as well: every ordered comparison with it is false, so a plain test for
    // a scale below 0 would let it pass.
    for (float bad : {-1.0f, std::numeric_limits<float>::infinity(), std::nanf("")})
        EXPECT_THROW(Time::SetTimeScale(bad), Tarn::Shared::ArgumentOutOfRangeException);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(Time::TimeScaleSetCount(), 0u) << "a refused value is no setting";
    // Every setting counts, an unchanged value too.
    Time::SetTimeScale(1);
    Time::SetTimeScale(1);
    EXPECT_EQ(Time::TimeScaleSetCount(), 2u);
    class Reenter : public Component {
    public:
        void Update() override {
            try {
                // Called from inside a frame, so the nested Frame must throw rather than run the
                // phases within themselves.
                Runtime::Current().Frame();
            } catch (const Tarn::Shared::InvalidOperationException&) {
                Refused = true;
            }
        }
        bool Refused = false;
    };
    auto& r = GameObject::Create("R").AddComponent<Reenter>();
    world.Frame();
    EXPECT_TRUE(r.Refused);
    EXPECT_THROW(TestSupport::TestWorld second, Tarn::Shared::InvalidOperationException)
        << "one engine instance at a time";
}

TEST(FrameLoop, HeadlessFramesMoveTheManualClock) {
    TestSupport::TestWorld world;
    auto start = Tarn::Shared::Clock::UtcNow();
    world.Pump(120);
    // 120 frames of 1/60 s are 2 s, and two hours more make 7202 s. The jump moves the clock
    // without running frames, so the count stays at 120.
    EXPECT_NEAR(Tarn::Shared::Clock::UtcNow().TotalSecondsSince(start), 2.0, 1e-6);
    world.AdvanceClock(std::chrono::hours(2));
    EXPECT_NEAR(Tarn::Shared::Clock::UtcNow().TotalSecondsSince(start), 7202.0, 1e-6);
    EXPECT_EQ(Time::FrameCount(), 120u);
}

TEST(FrameLoop, QuitEndsTheRun) {
    auto j = std::make_shared<Lines>();
    TestSupport::TestWorld world;
    world.Runtime().AddSystem(std::make_unique<PhaseSystem>(j));
    int quitting = 0;
    Application::Quitting().Add([&] { ++quitting; });
    class QuitLater : public Component {
    public:
        void Update() override {
            if (++_frames == 3)
                Application::Quit();
        }
        int _frames = 0;
    };
    GameObject::Create("Q").AddComponent<QuitLater>();
    // 100 is just the upper limit: the run ends with the third frame and returns the number of
    // frames run.
    EXPECT_EQ(world.Runtime().Run(100), 3u);
    EXPECT_TRUE(world.Runtime().HasQuit());
    EXPECT_EQ(quitting, 1);
    // The quit notice comes after the phases of the final frame, and nothing follows it.
    EXPECT_EQ(j->back(), "S.Quit");
}

// The engine owns the settings store: it flushes on focus loss, on quit and
// about a second after a change, always at the end of a frame.
TEST(FrameLoop, SettingsAreFlushedWhenDue) {
    auto store = std::make_shared<InMemorySettingsStore>();
    TestSupport::TestWorld::Options options;
    options.Engine.Settings = store;
    TestSupport::TestWorld world(options);
    // The engine uses the very store it was given, not a copy, so the test can count flushes on
    // it.
    EXPECT_EQ(&world.Runtime().Settings(), store.get());

    world.Frame();
    store->SetInt("Coin", 10);
    world.Frame();
    EXPECT_EQ(store->CompletedFlushes(), 0);
    world.PumpSeconds(0.5);
    EXPECT_EQ(store->CompletedFlushes(), 0);
    // With the 0.5 s and the single frame before, this makes about 1.1 s since the change; at
    // roughly half a second no flush was due yet.
    world.PumpSeconds(0.6);
    EXPECT_EQ(store->CompletedFlushes(), 1) << "about a second after the change";

    store->SetInt("Coin", 11);
    world.SetFocus(false);
    EXPECT_EQ(store->CompletedFlushes(), 2) << "on focus loss";
    world.SetFocus(true);
    EXPECT_EQ(store->CompletedFlushes(), 2);

    store->SetString("Name", "Driver 12345");
    world.Quit();
    EXPECT_EQ(store->CompletedFlushes(), 3) << "on quit";
    EXPECT_FALSE(store->HasUnsavedChanges());
}

TEST(FrameLoop, FocusNoticesGoOutOncePerChange) {
    auto j = std::make_shared<Lines>();
    TestSupport::TestWorld world;
    world.Runtime().AddSystem(std::make_unique<PhaseSystem>(j));
    std::vector<bool> seen;
    Application::FocusChanged().Add([&](bool f) { seen.push_back(f); });
    // The world starts focused, so only the step to false and the later one to true are changes;
    // the repeated false adds no notice.
    world.Runtime().NotifyFocus(true);  // no change
    world.Runtime().NotifyFocus(false);
    world.Runtime().NotifyFocus(false);
    world.Frame();
    world.SetFocus(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Application::IsFocused());
}

// The windowed backend reports the focus the game starts with; it goes out
// once like a change, so code that restores itself on focus runs at start.
TEST(FrameLoop, TheInitialFocusNoticeGoesOutEvenWhenUnchanged) {
    TestSupport::TestWorld world;
    std::vector<bool> seen;
    Application::FocusChanged().Add([&](bool f) { seen.push_back(f); });
    // This is the value the world already has, which NotifyFocus would drop; as an initial notice
    // it still goes out once.
    world.Runtime().NotifyInitialFocus(true);
    world.Frame();
    world.Runtime().NotifyFocus(true);  // an ordinary notice without a change
    world.Frame();
    EXPECT_EQ(seen, (std::vector<bool>{true}));
}

// With PersistSettings the engine keeps the settings in the data folder, so
// the next run of the game reads them back.
TEST(FrameLoop, PersistedSettingsSurviveTheProcess) {
    // The process id keeps test processes that run side by side out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() /
                  ("curbside-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // Each round builds and ends a world of its own. The first finds the default 0, stores 4 and
    // quits, which writes it out; the second must read 4, since falling back to the default 0
    // would show a loss.
    for (int run = 0; run < 2; ++run) {
        TestSupport::TestWorld::Options options;
        options.Engine.DataFolder = folder;
        options.Engine.PersistSettings = true;
        TestSupport::TestWorld world(options);
        ISettingsStore& settings = world.Runtime().Settings();
        if (run == 0) {
            EXPECT_EQ(settings.GetInt("Level", 0), 0);
            settings.SetInt("Level", 4);
            world.Quit();
        } else {
            EXPECT_EQ(settings.GetInt("Level", 0), 4);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "settings.db"));
    std::filesystem::remove_all(folder);
}

TEST(FrameLoop, TestWorldCanInstallTheEngineSystems) {
    {
        // The enclosing block ends this world before plain is built, as two engines may not exist
        // together.
        TestSupport::TestWorld::Options options;
        options.InstallInteraction = true;
        options.InstallPhysics = true;
        TestSupport::TestWorld world(options);
        EXPECT_NE(world.System<PhysicsSystem>(), nullptr);
        EXPECT_NE(world.System<UI::UiSystem>(), nullptr);
        EXPECT_NE(world.System<InputSystem>(), nullptr);
        world.Pump(3);
    }
    TestSupport::TestWorld plain;
    EXPECT_EQ(plain.System<PhysicsSystem>(), nullptr);
}
