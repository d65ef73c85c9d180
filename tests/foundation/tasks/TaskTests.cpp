/*
 * Exercises the coroutine task model by running small coroutines against a scheduler that the test
 * drives by hand. A coroutine runs in its caller's stack up to its first real suspension; work
 * parked by Yield moves on only when a pass is run, whereas work waiting on a completion source
 * moves on when that source is set. Outcomes travel along awaits as results, errors or
 * cancellation, and the trace vectors and counters record the order in which this happens. The
 * later tests check who owns a suspended frame and when an unread error reaches the platform log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors/Exceptions.h"
#include "foundation/tasks/CancellationTokenSource.h"
#include "foundation/tasks/MainLoopScheduler.h"
#include "foundation/tasks/Task.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "foundation/tasks/TaskTestSupport.h"

using namespace Tarn::Shared;
using TaskTests::DestroyFlag;

namespace {

// Yield takes no scheduler argument, so the scoped scheduler inside World has to exist before a
// test starts a coroutine that yields.
class TaskModel : public ::testing::Test {
protected:
    TaskTests::TaskWorld World;
};

// The frame keeps only a reference to the trace, so the caller's vector must outlive the task,
// including the part that runs after the yield.
Task<int> Answer(std::vector<std::string>& trace) {
    trace.push_back("before");
    co_await Yield();
    trace.push_back("after");
    co_return 42;
}

TEST_F(TaskModel, RunsEagerlyUpToTheFirstYieldAndResumesOnTheNextPass) {
    std::vector<std::string> trace;
    auto task = Answer(trace);
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    EXPECT_FALSE(task.IsCompleted());
    // The pass reports how many pieces of work it resumed, here the single parked coroutine.
    EXPECT_EQ(World.RunPass(), 1u);
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 42);
}

// Counts after each yield, so resumptions equals the number of passes this work has taken part in.
// With times at 0 it would finish during the call.
Task<> YieldTimes(int times, int& resumptions) {
    for (int i = 0; i < times; ++i) {
        co_await Yield();
        ++resumptions;
    }
}

TEST_F(TaskModel, WorkThatYieldsAgainInAPassResumesInTheNextPassOnly) {
    int first = 0;
    int second = 0;
    auto a = YieldTimes(3, first);
    auto b = YieldTimes(1, second);
    // Both coroutines have already run to their first yield during the calls above, so both are
    // queued before any pass.
    EXPECT_EQ(World.Scheduler.Scheduler().PendingCount(), 2u);
    for (int pass = 1; pass <= 3; ++pass) {
        World.RunPass();
        // A yield made during a pass must not be served by that same pass; otherwise first would
        // jump to 3 in pass 1.
        EXPECT_EQ(first, pass);
    }
    EXPECT_EQ(second, 1);
    // The third resumption also leaves the loop, so the task finishes within pass 3 and needs no
    // fourth one.
    EXPECT_TRUE(a.IsCompleted());
    EXPECT_TRUE(b.IsCompleted());
    EXPECT_EQ(World.RunPass(), 0u);
}

TEST_F(TaskModel, RunUntilStopsWhenTheConditionHoldsOrThePassesRunOut) {
    int resumptions = 0;
    auto task = YieldTimes(5, resumptions);
    // The condition becomes true after two passes, so the other eight allowed passes are not used.
    EXPECT_TRUE(World.RunUntil([&] { return resumptions == 2; }, 10));
    EXPECT_EQ(resumptions, 2);
    // Two more passes bring the count from 2 to 4, one short of the five needed, so the limit ends
    // the wait with false.
    EXPECT_FALSE(World.RunUntil([&] { return task.IsCompleted(); }, 2));
    EXPECT_EQ(resumptions, 4);
    // The condition is looked at again after the last allowed pass, so finishing in exactly that
    // pass still counts as success.
    EXPECT_TRUE(World.RunUntil([&] { return task.IsCompleted(); }, 1));
}

// The await binds tighter than the plus, so add is applied to the awaited value. Errors and
// cancellation of inner skip the addition and become the outcome of this task, which many tests
// below rely on.
Task<int> AwaitAndAdd(Task<int> inner, int add) {
    co_return co_await inner + add;
}

TEST_F(TaskModel, AwaitingAFinishedTaskContinuesAtOnce) {
    auto task = AwaitAndAdd(FromResult(1), 2);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 3);
}

TEST_F(TaskModel, AwaitersOfAnUnfinishedTaskResumeWhenItFinishesInOrder) {
    TaskCompletionSource<int> source;
    std::vector<int> order;
    // The captures live in the lambda object and not in the coroutine frame, so waiter must stay
    // alive while its coroutines are suspended.
    auto waiter = [&](int id) -> Task<int> {
        int value = co_await source.GetTask();
        order.push_back(id);
        co_return value + id;
    };
    auto first = waiter(1);
    auto second = waiter(2);
    EXPECT_FALSE(first.IsCompleted());
    // Setting the result from ordinary code runs both waiters before the call returns, in the
    // order they began to wait, with no scheduler pass.
    source.SetResult(10);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(first.Result(), 11);
    EXPECT_EQ(second.Result(), 12);
}

// Sets the source while it is itself being resumed, then notes that it kept running. The two trace
// entries mark the points before and after its own yield.
Task<> Releaser(Task<> gate, TaskCompletionSource<> source, std::vector<std::string>* trace) {
    co_await gate;
    source.SetResult();
    trace->push_back("releaser went on");
    co_await Yield();
    trace->push_back("releaser resumed");
}

Task<> Waiter(Task<> task, std::vector<std::string>* trace) {
    co_await task;
    trace->push_back("waiter");
}

TEST_F(TaskModel, WaitersReleasedByResumedWorkRunAsSoonAsThatWorkSuspends) {
    TaskCompletionSource<> gate;
    TaskCompletionSource<> source;
    std::vector<std::string> trace;
    // Started first so that it is already waiting on source when the releaser sets it.
    auto waiter = Waiter(source.GetTask(), &trace);
    auto releaser = Releaser(gate.GetTask(), source, &trace);
    // Resumes the releaser inside this call. Its SetResult does not run the waiter on the spot:
    // the waiter runs once the releaser parks at its yield, still before this call returns.
    gate.SetResult();
    EXPECT_EQ(trace, (std::vector<std::string>{"releaser went on", "waiter"}));
    EXPECT_TRUE(waiter.IsCompleted());
    World.RunPass();
    EXPECT_EQ(trace.back(), "releaser resumed");
    EXPECT_TRUE(releaser.IsCompleted());
}

TEST_F(TaskModel, CompletingASourceTwiceHasNoEffect) {
    TaskCompletionSource<int> source;
    EXPECT_TRUE(source.TrySetResult(1));
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(Exception("late"))));
    EXPECT_FALSE(source.TrySetCanceled());
    // On a finished source even the form without Try is quietly ignored, so the first value, 1,
    // stays.
    source.SetResult(3);
    EXPECT_EQ(source.GetTask().Result(), 1);
    EXPECT_TRUE(source.GetTask().IsCompletedSuccessfully());
}

// Even without the yield the error does not escape to the caller; it is stored in the returned
// task.
Task<int> Throws(bool yieldFirst) {
    if (yieldFirst)
        co_await Yield();
    throw InvalidOperationException("boom");
}

TEST_F(TaskModel, AThrownErrorFailsTheTaskAndAwaitingRaisesItsFirstInnerError) {
    for (bool yieldFirst : {false, true}) {
        auto task = Throws(yieldFirst);
        // Needed only for the yielding variant; the other has already failed and leaves nothing to
        // resume.
        World.RunPass();
        ASSERT_TRUE(task.IsFaulted()) << yieldFirst;
        EXPECT_EQ(TaskTests::FirstErrorMessage(task), "boom");
        auto awaiting = AwaitAndAdd(task, 1);
        ASSERT_TRUE(awaiting.IsFaulted());
        // Awaiting raises the inner error itself, so the awaiting task holds it directly and not
        // wrapped in a second aggregate. Reading Result, checked next, raises the aggregate
        // instead.
        EXPECT_THROW(std::rethrow_exception(awaiting.Exception()->InnerExceptions().front()),
                     InvalidOperationException);
        EXPECT_THROW((void)task.Result(), AggregateException);
    }
}

// Taking the source by reference works because this coroutine never suspends. The co_return is
// what makes the function a coroutine, so the raised cancellation lands in the task.
Task<int> CancelsItself(CancellationTokenSource& source) {
    source.Cancel();
    source.Token().ThrowIfCancellationRequested();
    co_return 0;
}

TEST_F(TaskModel, ACancellationErrorCancelsTheTaskWithoutAnError) {
    CancellationTokenSource source;
    auto task = CancelsItself(source);
    ASSERT_TRUE(task.IsCanceled());
    // A cancelled task carries no error object, so code that reads Exception must allow for null
    // here.
    EXPECT_EQ(task.Exception(), nullptr);
    auto awaiting = AwaitAndAdd(task, 1);
    EXPECT_TRUE(awaiting.IsCanceled());
    try {
        (void)task.Result();
        FAIL() << "reading a cancelled result must raise";
    } catch (const AggregateException& e) {
        // Reading the result has no stored error to raise, so it raises an aggregate holding one
        // TaskCanceledException.
        ASSERT_EQ(e.InnerExceptions().size(), 1u);
        EXPECT_THROW(std::rethrow_exception(e.InnerExceptions().front()), TaskCanceledException);
    }
}

TEST_F(TaskModel, FinishedTaskHelpersGiveTheirOutcome) {
    EXPECT_EQ(FromResult(std::string("x")).Result(), "x");
    EXPECT_TRUE(CompletedTask().IsCompletedSuccessfully());
    auto failed = FromException<int>(InvalidOperationException("bad"));
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_EQ(TaskTests::FirstErrorMessage(failed), "bad");
    auto canceled = FromCanceled<int>();
    EXPECT_TRUE(canceled.IsCanceled());
    auto awaitingCanceled = AwaitAndAdd(canceled, 1);
    EXPECT_TRUE(awaitingCanceled.IsCanceled());
    EXPECT_THROW(awaitingCanceled.Result(), AggregateException);
}

TEST_F(TaskModel, AnUnfinishedResultAndAnEmptyTaskRaiseClearErrors) {
    TaskCompletionSource<int> source;
    // Result does not block until a value arrives; reading too early is an error.
    EXPECT_THROW((void)source.GetTask().Result(), InvalidOperationException);
    Task<int> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_THROW((void)empty.IsCompleted(), InvalidOperationException);
    // The error of awaiting an empty task is raised inside the coroutine, so the caller gets a
    // faulted task and no exception.
    auto awaitingEmpty = AwaitAndAdd(empty, 1);
    EXPECT_TRUE(awaitingEmpty.IsFaulted());
}

Task<int> AddOne(Task<int> previous) {
    co_return co_await previous + 1;
}

TEST_F(TaskModel, ALongChainOfAwaitsFinishesWithoutGrowingTheStack) {
    // Each task awaits the one before; finishing the first finishes them all,
    // each handing over to its awaiter without a nested call.
    TaskCompletionSource<int> source;
    // Deep enough that one nested call per link would be expected to overflow an ordinary stack.
    const int depth = 200000;
    Task<int> top = source.GetTask();
    for (int i = 0; i < depth; ++i)
        top = AddOne(top);
    EXPECT_FALSE(top.IsCompleted());
    // The whole chain completes inside this call. Starting from 0, each link adds one, which gives
    // 200000 at the top.
    source.SetResult(0);
    ASSERT_TRUE(top.IsCompleted());
    EXPECT_EQ(top.Result(), depth);
}

// Frame ownership: abandoned work is destroyed, never leaked.

Task<> WaitsForever(bool* destroyed, bool* resumed) {
    // A local of the coroutine lives in its frame, so its destructor shows when the frame goes
    // away, even though the loop never ends.
    DestroyFlag flag(destroyed);
    for (;;) {
        co_await Yield();
        *resumed = true;
    }
}

TEST(TaskFrames, AFrameStillQueuedIsDestroyedWithItsScheduler) {
    bool destroyed = false;
    bool resumed = false;
    {
        ScopedMainLoopScheduler scheduler;
        (void)WaitsForever(&destroyed, &resumed);
        // The returned handle is already gone at this point; the scheduler's queue alone keeps the
        // frame alive.
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    // Teardown destroys the frame where it is parked and does not run it one last time.
    EXPECT_FALSE(resumed);
}

Task<int> AwaitsSource(Task<int> task, bool* destroyed) {
    DestroyFlag flag(destroyed);
    co_return co_await task;
}

TEST(TaskFrames, WaitersOfASourceDroppedUnfinishedAreDestroyedUnresumed) {
    ScopedMainLoopScheduler scheduler;
    bool destroyed = false;
    Task<int> waiter;
    {
        TaskCompletionSource<int> source;
        waiter = AwaitsSource(source.GetTask(), &destroyed);
        // Copies share one state. The waiting frame goes only when the last copy leaves the block
        // with no result set.
        auto copy = source;
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    // The handle outlives the frame and stays usable, but it reports a task that will not finish.
    EXPECT_FALSE(waiter.IsCompleted());
}

TEST(TaskFrames, DestroyingAWaitingFrameReleasesTheChainBehindIt) {
    bool innerDestroyed = false;
    bool outerDestroyed = false;
    bool resumed = false;
    {
        ScopedMainLoopScheduler scheduler;
        // The scheduler's queue holds the inner frame and the inner task holds the frame waiting
        // on it, so destroying the scheduler frees both. The lambda below passes its inputs as
        // parameters because they are stored in the frame, while the closure is a temporary.
        auto inner = WaitsForever(&innerDestroyed, &resumed);
        (void)[](Task<> t, bool* flag)->Task<> {
            DestroyFlag f(flag);
            co_await t;
        }
        (inner, &outerDestroyed);
    }
    EXPECT_TRUE(innerDestroyed);
    EXPECT_TRUE(outerDestroyed);
}

// Dropping the handle neither cancels the work nor frees its frame; both yields are still served,
// one in each pass.
TEST(TaskFrames, ADroppedTaskHandleLetsItsWorkRunOn) {
    ScopedMainLoopScheduler scheduler;
    int resumptions = 0;
    (void)YieldTimes(2, resumptions);
    scheduler.RunPass();
    scheduler.RunPass();
    EXPECT_EQ(resumptions, 2);
    EXPECT_EQ(scheduler.Scheduler().PendingCount(), 0u);
}

// Unobserved errors: one line at the platform log, none once observed.

TEST_F(TaskModel, AFailedTaskNobodyObservedWritesOneErrorLineWhenDestroyed) {
    (void)Throws(false);
    // The dropped handle dies at the end of its statement, so the line is already there without a
    // pass.
    ASSERT_EQ(World.Log.Lines().size(), 1u);
    EXPECT_EQ(World.Log.Lines()[0].Severity, LogSeverity::Error);
    EXPECT_EQ(World.Log.Lines()[0].Text.rfind("Unobserved task error - Exception: ", 0), 0u);
    EXPECT_NE(World.Log.Lines()[0].Text.find("InvalidOperationException: boom"), std::string::npos);
}

TEST_F(TaskModel, AnObservedOrCancelledTaskWritesNothingWhenDestroyed) {
    {
        // Awaiting counts as observing the inner failure, but it moves the error to the outer
        // task, which must be observed in turn by the Exception call.
        auto awaited = AwaitAndAdd(Throws(false), 0);
        (void)awaited.Exception();
    }
    { (void)Throws(false).Exception(); }
    {
        auto read = Throws(false);
        EXPECT_THROW((void)read.Result(), AggregateException);
    }
    { (void)FromCanceled<int>(); }
    EXPECT_TRUE(World.Log.Lines().empty());
}

TEST(MainLoopSchedulerTest, APassCannotRunInsideAPass) {
    ScopedMainLoopScheduler scheduler;
    bool raised = false;
    // Inputs are passed as parameters because the closure is destroyed at the end of this
    // statement, while the coroutine resumes later.
    auto task = [](bool* raisedFlag, MainLoopScheduler* s) -> Task<> {
        co_await Yield();
        try {
            // This runs inside the pass started below, so the nested call raises. Catching it here
            // lets the task finish normally.
            s->RunPass();
        } catch (const InvalidOperationException&) {
            *raisedFlag = true;
        }
    }(&raised, &scheduler.Scheduler());
    scheduler.RunPass();
    EXPECT_TRUE(raised);
    EXPECT_TRUE(task.IsCompleted());
}

}  // namespace
