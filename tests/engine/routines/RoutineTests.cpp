/*
 * Runs coroutine routines on a component in a small test world and checks when each step happens.
 * Runner's routines leave notes or a time as they advance, and the tests start them, pump frames
 * and compare what was noted. The later tests step a routine by hand with MoveNext or turn it into
 * a task, where waits are not honoured and the caller drives the steps.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/routines/Routine.h"
#include "engine/routines/RoutineStepper.h"
#include "foundation/tasks/TaskExtension.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// A component whose routines note their progress.
class Runner : public Component {
public:
    std::vector<std::string> Notes;
    // Negative until the routine has ended, so the tests can use the sign as a "finished" flag.
    double ReleasedAt = -1;  // unscaled time when the release routine ended

    Routine Release() {
        co_yield WaitForSeconds{0.35f};
        ReleasedAt = Time::UnscaledTimeSinceStart();
    }
    Routine Frames(int n) {
        // Yields after each note, so n frames take n + 1 steps: the last one only adds "done".
        for (int i = 0; i < n; ++i) {
            Notes.push_back("frame " + std::to_string(Time::FrameCount()));
            co_yield nullptr;
        }
        Notes.push_back("done");
    }
    // Keeps only the pointer, so the flag has to outlive the routine.
    Routine Until(const bool* flag) {
        co_yield WaitUntil{[flag] { return *flag; }};
        Notes.push_back("until");
        co_yield WaitWhile{[flag] { return *flag; }};
        Notes.push_back("while");
    }
    Routine Inner() {
        Notes.push_back("inner start");
        co_yield nullptr;
        Notes.push_back("inner end");
    }
    Routine Outer() {
        Notes.push_back("outer start");
        // Yielding a routine hands control to it; "outer end" is noted only once the inner one has
        // finished.
        co_yield Inner();
        Notes.push_back("outer end");
    }
    Routine Failing() {
        co_yield nullptr;
        throw std::runtime_error("routine broke");
    }
    Routine FailingWait() {
        // The condition itself throws when it is asked, so the note after it must never appear.
        co_yield WaitUntil{[]() -> bool { throw std::runtime_error("no signal"); }};
        Notes.push_back("after the wait");
    }
    Routine Realtime() {
        co_yield WaitForSecondsRealtime{0.5f};
        Notes.push_back("realtime");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    TestSupport::TestWorld World{[](Scene&) {}};
    // Declared after the world, which must exist before an object can be created in it. The object
    // owns the component; this is only a reference.
    Runner& R = GameObject::Create("Runner").AddComponent<Runner>();
};

}  // namespace

// Game time stands still while the scale is 0, so the wait ends 0.35 s after
// the scale comes back.
TEST_F(RoutineTest, GameTimeWaitPausesWithTheTimeScale) {
    World.Frame();
    R.StartRoutine(R.Release());
    Time::SetTimeScale(0);
    // Two seconds are far more than the 0.35 of the wait, so a wait counting unscaled time would
    // have ended here.
    World.PumpSeconds(2.0);
    EXPECT_LT(R.ReleasedAt, 0) << "still waiting while time stands still";
    Time::SetTimeScale(1);
    double resumedAt = Time::UnscaledTimeSinceStart();
    // Stops the test if the routine never ends, as the subtraction below would otherwise use the
    // -1.
    ASSERT_TRUE(World.PumpUntil([&] { return R.ReleasedAt >= 0; }, 600));
    // The wait can only end on a frame, so it may be late by up to one frame of 1/60 second.
    EXPECT_NEAR(R.ReleasedAt - resumedAt, 0.35, 1.0 / 60.0 + 1e-9);
}

TEST_F(RoutineTest, RunsAtOnceThenOncePerFrame) {
    World.Frame();
    R.StartRoutine(R.Frames(3));
    EXPECT_EQ(R.Notes, (std::vector<std::string>{"frame 1"})) << "the first step runs at once";
    // Three frames bring the second, third and fourth steps; the fourth ends the routine, which
    // must then be gone from the count.
    World.Pump(3);
    EXPECT_EQ(R.Notes, (std::vector<std::string>{"frame 1", "frame 2", "frame 3", "done"}));
    EXPECT_EQ(World.Runtime().Routines().Count(), 0u);
}

TEST_F(RoutineTest, WaitUntilAndWaitWhile) {
    bool flag = false;
    R.StartRoutine(R.Until(&flag));
    World.Pump(5);
    EXPECT_TRUE(R.Notes.empty());
    flag = true;
    World.Frame();
    EXPECT_EQ(R.Notes, (std::vector<std::string>{"until"}));
    // The flag stays true, so the second wait goes on holding and no further note is added.
    World.Pump(3);
    EXPECT_EQ(R.Notes.size(), 1u);
    flag = false;
    World.Frame();
    EXPECT_EQ(R.Notes, (std::vector<std::string>{"until", "while"}));
}

TEST_F(RoutineTest, YieldedRoutineRunsToItsEndFirst) {
    R.StartRoutine(R.Outer());
    // Starting the outer routine also runs the inner one up to its first yield, all within the
    // same call.
    EXPECT_EQ(R.Notes, (std::vector<std::string>{"outer start", "inner start"}));
    // One frame is enough for both ends: the outer routine goes on in the same frame in which the
    // inner one finishes.
    World.Frame();
    EXPECT_EQ(R.Notes,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTheTimeScale) {
    Time::SetTimeScale(0);
    R.StartRoutine(R.Realtime());
    // 0.45 s is short of the 0.5 s wait, and another 0.1 s brings it to 0.55 s, all with game time
    // standing still.
    World.PumpSeconds(0.45);
    EXPECT_TRUE(R.Notes.empty());
    World.PumpSeconds(0.1);
    EXPECT_EQ(R.Notes, (std::vector<std::string>{"realtime"}));
}

// Routines stop with their component: when it is destroyed, when its object
// leaves the active hierarchy, or on request.
TEST_F(RoutineTest, StopWithTheirComponent) {
    struct Case {
        const char* Name;
        std::function<void(Runner&, RoutineHandle)> Stop;
    };
    const Case cases[] = {
        {"destroyed", [](Runner& r, RoutineHandle) { Destroy(r); }},
        {"object destroyed", [](Runner& r, RoutineHandle) { Destroy(r.GetGameObject()); }},
        {"deactivated", [](Runner& r, RoutineHandle) { r.GetGameObject().SetActive(false); }},
        {"StopRoutine", [](Runner& r, RoutineHandle h) { r.StopRoutine(h); }},
        {"StopAllRoutines", [](Runner& r, RoutineHandle) { r.StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        Runner& r = GameObject::Create(c.Name).AddComponent<Runner>();
        World.Frame();
        // 100 frames are far more than are pumped here, so the routine cannot end by itself and
        // look stopped.
        RoutineHandle h = r.StartRoutine(r.Frames(100));
        ASSERT_TRUE(h);
        World.Frame();
        // Taken just before the stop; a routine still running would add a note in each of the
        // three frames pumped afterwards.
        std::size_t notes = r.Notes.size();
        c.Stop(r, h);
        Ref<Runner> alive = &r;
        World.Pump(3);
        // Destroyed components are gone by now and have no notes to read. The count by id below is
        // checked in every case.
        if (alive) {
            EXPECT_EQ(alive->Notes.size(), notes) << c.Name;
            EXPECT_FALSE(World.Runtime().Routines().IsRunning(h)) << c.Name;
        }
        EXPECT_EQ(World.Runtime().Routines().CountFor(alive.Id()), 0u) << c.Name;
    }
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines) {
    TestSupport::CapturedLog log;
    R.GetGameObject().SetActive(false);
    // The returned handle is false and even the first step, which otherwise runs at once, is left
    // out.
    EXPECT_FALSE(R.StartRoutine(R.Frames(1)));
    EXPECT_TRUE(R.Notes.empty());
    EXPECT_EQ(log.Sink->Count("cannot start a routine while its object is inactive"), 1u);
}

TEST_F(RoutineTest, AnErrorEndsTheRoutineAndIsLogged) {
    TestSupport::CapturedLog log;
    R.StartRoutine(R.Failing());
    // The first step ran at the start without an error; the throw comes on a later frame, when no
    // caller of StartRoutine is there to catch it.
    World.Pump(2);
    EXPECT_EQ(World.Runtime().Routines().Count(), 0u);
    EXPECT_EQ(log.Sink->Count("routine broke"), 1u);
    EXPECT_EQ(log.Sink->Count(Tarn::Shared::LogSeverity::Error), 1u);
}

// The error line names the routine's owner and the error, and a wait
// condition that throws ends its routine the same way.
TEST_F(RoutineTest, ErrorLinesNameTheOwnerAndTheError) {
    TestSupport::CapturedLog log;
    R.StartRoutine(R.Failing());
    R.StartRoutine(R.FailingWait());
    World.Pump(2);
    EXPECT_EQ(World.Runtime().Routines().Count(), 0u);
    // FailingWait was ended at its condition and did not go on to its note.
    EXPECT_TRUE(R.Notes.empty());
    // Has to hold before the two lines are read by index. They follow the order in which the
    // routines were started.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].Severity, Tarn::Shared::LogSeverity::Error);
    EXPECT_EQ(log.Lines()[0].Text,
              "Exception in a routine of (anonymous namespace)::Runner on 'Runner': "
              "std::runtime_error: routine broke");
    EXPECT_EQ(log.Lines()[1].Severity, Tarn::Shared::LogSeverity::Error);
    EXPECT_EQ(log.Lines()[1].Text,
              "Exception in a routine's wait condition of (anonymous namespace)::Runner on "
              "'Runner': std::runtime_error: no signal");
}

// Driving a routine as a task: one step per call, waits ignored.
TEST_F(RoutineTest, MoveNextStepsWithoutWaiting) {
    Routine r = R.Release();
    // The first call runs the body up to its first co_yield, whose value Current then gives.
    EXPECT_TRUE(r.MoveNext());
    EXPECT_TRUE(std::holds_alternative<WaitForSeconds>(r.Current()));
    EXPECT_FALSE(r.MoveNext()) << "the wait is not honoured";
    EXPECT_GE(R.ReleasedAt, 0);
    // Asking a finished routine again is allowed and simply gives false.
    EXPECT_FALSE(r.MoveNext());
    Routine failing = R.Failing();
    EXPECT_TRUE(failing.MoveNext());
    // Stepped by hand, the error reaches the caller instead of being logged.
    EXPECT_THROW(failing.MoveNext(), std::runtime_error);
}

TEST_F(RoutineTest, MoveNextRunsYieldedRoutinesStepByStep) {
    Routine r = R.Outer();
    EXPECT_TRUE(r.MoveNext());
    // Unlike with StartRoutine, the inner routine does not begin in the same step; the next call
    // starts it.
    EXPECT_EQ(R.Notes, (std::vector<std::string>{"outer start"}));
    EXPECT_TRUE(r.MoveNext());
    EXPECT_EQ(R.Notes, (std::vector<std::string>{"outer start", "inner start"}));
    EXPECT_FALSE(r.MoveNext()) << "the inner end lets the outer routine finish";
    EXPECT_EQ(R.Notes,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

// The task form: one step per main-loop pass (one per frame in the engine).
TEST_F(RoutineTest, RunsAsATaskThroughToTask) {
    Tarn::Shared::Task<> task = Tarn::Shared::ToTask(RoutineStepper::Of(R.Frames(3)));
    EXPECT_EQ(R.Notes.size(), 1u) << "the first step runs during the call";
    // These two passes run steps two and three; "done" needs a fourth, so the task is still open.
    World.Pump(2);
    EXPECT_FALSE(task.IsCompleted());
    World.Pump(2);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(R.Notes.back(), "done");
}
