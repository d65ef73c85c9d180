/*
 * Checks the helpers that wait by polling: each looks once during the call, then yields and looks
 * again once in each scheduler pass. Time comes from a manual clock and passes are run by hand, so
 * every test decides exactly what a poll sees. Much of the file fixes the order in which a poll
 * looks at the token, the deadline and the condition or task, because that order decides the
 * outcome when several are true together. The helpers differ in this order, and also in whether
 * they flatten errors.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "foundation/errors/Exceptions.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "foundation/tasks/TaskExtension.h"
#include "foundation/tasks/TaskTestSupport.h"

using namespace Tarn::Shared;
using namespace std::chrono_literals;

namespace {

// Source starts out not cancelled, so a test that hands out its token can still choose the moment
// at which it is set.
class WaitTest : public ::testing::Test {
protected:
    TaskTests::TaskWorld World;
    TaskTests::RecordingLogger Logger;
    CancellationTokenSource Source;
};

// The task must have failed, since a cancelled one has no Exception to read. The aggregate handler
// comes first so that a nested aggregate gets its prefix and is not reported by message alone.
template <class T>
std::string RaisedTypeAndMessage(const Task<T>& task) {
    try {
        std::rethrow_exception(task.Exception()->InnerExceptions().at(0));
    } catch (const AggregateException& e) {
        return "aggregate:" + std::string(e.what());
    } catch (const std::exception& e) {
        return e.what();
    }
}

// WaitUntil

TEST_F(WaitTest, WaitUntilEvaluatesOnceDuringTheCallAndOncePerPass) {
    int evaluations = 0;
    bool ready = false;
    auto wait = WaitUntil([&] {
        ++evaluations;
        return ready;
    });
    // The first look happens inside the call, before any pass.
    EXPECT_EQ(evaluations, 1);
    for (int pass = 1; pass <= 4; ++pass) {
        World.RunPass();
        EXPECT_EQ(evaluations, 1 + pass);
    }
    ready = true;
    World.RunPass();
    EXPECT_TRUE(wait.IsCompletedSuccessfully());
    // One evaluation in the call, four in the loop and one that saw ready set make 6. A finished
    // wait leaves nothing queued, so the next pass adds none.
    EXPECT_EQ(evaluations, 6);
    World.RunPass();
    EXPECT_EQ(evaluations, 6);
}

TEST_F(WaitTest, WaitUntilChecksTheTokenAfterEachYieldOnly) {
    Source.Cancel();
    // The condition is evaluated before the token is looked at during the call, so the set token
    // has no say here.
    EXPECT_TRUE(WaitUntil([] { return true; }, Source.Token()).IsCompletedSuccessfully())
        << "a condition that holds at the call wins over a set token";
    int evaluations = 0;
    auto wait = WaitUntil(
        [&] {
            ++evaluations;
            return false;
        },
        Source.Token());
    // The token was set before the call, yet the first evaluation still took place; only the poll
    // after the yield notices it.
    World.RunPass();
    EXPECT_TRUE(wait.IsCanceled());
    EXPECT_EQ(evaluations, 1) << "the token is checked before the condition is evaluated again";
}

// The deadline plays no part in the first look, so a zero timeout cannot beat a condition that
// already holds.
TEST_F(WaitTest, WaitUntilWithTimeoutIsTrueAtOnceWhenTheConditionHoldsEvenWithZeroTimeout) {
    for (auto timeout : {TimeSpan(0), TimeSpan(5s)}) {
        auto wait = WaitUntil([] { return true; }, {}, timeout);
        ASSERT_TRUE(wait.IsCompletedSuccessfully());
        EXPECT_TRUE(wait.Result());
    }
}

TEST_F(WaitTest, WaitUntilWithTimeoutIsFalseAtTheFirstPollAfterTheDeadlineWithoutEvaluating) {
    int evaluations = 0;
    bool ready = false;
    auto wait = WaitUntil(
        [&] {
            ++evaluations;
            return ready;
        },
        {}, 2s);
    // The clock now stands exactly on the deadline. Only a later time counts as a timeout, so this
    // pass evaluates a second time.
    World.ClockNow->Advance(2s);
    World.RunPass();
    EXPECT_FALSE(wait.IsCompleted()) << "exactly at the deadline is not later than it";
    EXPECT_EQ(evaluations, 2);
    World.ClockNow->Advance(1ms);
    // The condition would now hold, but the poll looks at the deadline first and gives false
    // without evaluating, so the count stays at 2.
    ready = true;
    World.RunPass();
    ASSERT_TRUE(wait.IsCompletedSuccessfully());
    EXPECT_FALSE(wait.Result());
    EXPECT_EQ(evaluations, 2);
    // This form has no logger argument and reports the timeout through its result alone.
    EXPECT_TRUE(World.Log.Lines().empty());
}

TEST_F(WaitTest, WaitUntilWithLoggerWritesTimeoutWaitingOnceAtTheDeadline) {
    // A zero timeout still does not expire during the call, because the clock has not moved past
    // the start. One millisecond later the next poll ends it.
    auto wait = WaitUntil([] { return false; }, {}, 0s, Logger);
    EXPECT_FALSE(wait.IsCompleted());
    World.ClockNow->Advance(1ms);
    World.RunPass();
    ASSERT_TRUE(wait.IsCompletedSuccessfully());
    EXPECT_FALSE(wait.Result());
    ASSERT_EQ(Logger.Lines.size(), 1u);
    EXPECT_EQ(Logger.Lines[0].Level, LoggingLevel::Error);
    EXPECT_EQ(Logger.Lines[0].Message, "Timeout waiting");
    EXPECT_EQ(Logger.Lines[0].Caller, "WaitUntil");

    // The second wait succeeds during the call, so the line count stays at the one from the
    // timeout above.
    auto success = WaitUntil([] { return true; }, {}, 0s, Logger);
    EXPECT_TRUE(success.Result());
    EXPECT_EQ(Logger.Lines.size(), 1u);
}

TEST_F(WaitTest, WaitUntilWithTimeoutChecksTheTokenBeforeTheDeadline) {
    auto wait = WaitUntil([] { return false; }, Source.Token(), 1s, Logger);
    // Both reasons to stop hold at the next poll. The token is looked at first, so the wait is
    // cancelled and no timeout line is written.
    World.ClockNow->Advance(5s);
    Source.Cancel();
    World.RunPass();
    EXPECT_TRUE(wait.IsCanceled());
    EXPECT_TRUE(Logger.Lines.empty());
}

// WithTimeout

TEST_F(WaitTest, WithTimeoutGivesAFinishedTasksResultAtOnceEvenWithZeroTimeoutAndASetToken) {
    Source.Cancel();
    // A finished task is returned before the token or the deadline is looked at, the reverse of
    // WithCancel, where a set token wins.
    auto timed = WithTimeout(FromResult(5), 0s, Source.Token(), "Caller");
    ASSERT_TRUE(timed.IsCompletedSuccessfully());
    EXPECT_EQ(timed.Result(), 5);
}

TEST_F(WaitTest, WithTimeoutRaisesAtTheFirstPollAfterTheDeadline) {
    TaskCompletionSource<int> never;
    auto timed = WithTimeout(never.GetTask(), 1s, {}, "LoadThings");
    // At exactly one second the deadline is reached but not passed, so the wait goes on; the extra
    // millisecond makes the next poll fail.
    World.ClockNow->Advance(1s);
    World.RunPass();
    EXPECT_FALSE(timed.IsCompleted());
    World.ClockNow->Advance(1ms);
    World.RunPass();
    ASSERT_TRUE(timed.IsFaulted());
    // The name given by the caller ends up between the brackets of the message.
    EXPECT_EQ(RaisedTypeAndMessage(timed), "Timeout [LoadThings] running a task");
}

TEST_F(WaitTest, WithTimeoutLooksAtTheDeadlineBeforeTheTaskAfterEachYield) {
    TaskCompletionSource<int> inTime;
    auto timed = WithTimeout(inTime.GetTask(), 1s, {}, "X");
    // A poll that sees an unfinished task before the deadline simply yields again; the clock stays
    // still in this half.
    World.RunPass();
    inTime.SetResult(3);
    World.RunPass();
    ASSERT_TRUE(timed.IsCompletedSuccessfully());
    EXPECT_EQ(timed.Result(), 3);

    // Finished, but the first poll that could see it comes after the deadline.
    TaskCompletionSource<int> late;
    auto lateTimed = WithTimeout(late.GetTask(), 1s, {}, "X");
    // Setting the source does not wake the wait, which only polls. By the next poll the clock is
    // at 2 s against a limit of 1 s, so the result 4 is lost.
    late.SetResult(4);
    World.ClockNow->Advance(2s);
    World.RunPass();
    ASSERT_TRUE(lateTimed.IsFaulted());
    EXPECT_EQ(RaisedTypeAndMessage(lateTimed), "Timeout [X] running a task");
}

TEST_F(WaitTest, WithTimeoutRaisesAFailedTasksAggregateUnflattenedAndChecksTheToken) {
    TaskCompletionSource<int> source;
    // The source receives an aggregate as its error, so the task's own aggregate has two levels,
    // with the InvalidOperationException innermost.
    source.SetException(std::make_exception_ptr(
        AggregateException({std::make_exception_ptr(InvalidOperationException("in"))})));
    auto timed = WithTimeout(source.GetTask(), 1s, {}, "X");
    ASSERT_TRUE(timed.IsFaulted());
    // Raised: the task's aggregate {{in}} itself, so awaiting gives it whole.
    try {
        std::rethrow_exception(timed.Exception()->InnerExceptions().at(0));
    } catch (const AggregateException& raised) {
        ASSERT_EQ(raised.InnerExceptions().size(), 1u);
        // Finding an aggregate at this level shows that neither level was dropped on the way.
        EXPECT_THROW(std::rethrow_exception(raised.InnerExceptions()[0]), AggregateException);
    }

    TaskCompletionSource<int> pending;
    auto canceled = WithTimeout(pending.GetTask(), 1s, Source.Token(), "X");
    // The token and the deadline are both due at the next poll, so the outcome shows which is
    // looked at first.
    Source.Cancel();
    World.ClockNow->Advance(5s);
    World.RunPass();
    EXPECT_TRUE(canceled.IsCanceled()) << "the token is checked before the deadline";
}

// WithCancel

TEST_F(WaitTest, WithCancelChecksTheTokenBeforeTheTaskSoASetTokenRaisesOverAFinishedTask) {
    Source.Cancel();
    // No pass is run: the token is already checked during the call, for the plain and the typed
    // form alike.
    EXPECT_TRUE(WithCancel(CompletedTask(), Source.Token()).IsCanceled());
    EXPECT_TRUE(WithCancel(FromResult(1), Source.Token()).IsCanceled());
}

TEST_F(WaitTest, WithCancelFinishesAtTheFirstPollThatSeesTheTaskFinished) {
    TaskCompletionSource<int> source;
    auto plain = WithCancel(CompletedTask(), {});
    EXPECT_TRUE(plain.IsCompletedSuccessfully());
    auto typed = WithCancel(source.GetTask(), Source.Token());
    World.RunPass();
    source.SetResult(9);
    // The wait polls and is not an awaiter of the task, so it learns of the result only in the
    // next pass.
    EXPECT_FALSE(typed.IsCompleted());
    World.RunPass();
    ASSERT_TRUE(typed.IsCompletedSuccessfully());
    EXPECT_EQ(typed.Result(), 9);

    TaskCompletionSource<int> pending;
    auto canceled = WithCancel(pending.GetTask(), Source.Token());
    Source.Cancel();
    World.RunPass();
    EXPECT_TRUE(canceled.IsCanceled());
}

TEST_F(WaitTest, PlainWithCancelRaisesTheAggregateAsItIsAndCompletesOverACancelledTask) {
    auto nested = std::make_exception_ptr(
        AggregateException({std::make_exception_ptr(InvalidOperationException("deep"))}));
    auto failed = WithCancel(FromException(nested), {});
    ASSERT_TRUE(failed.IsFaulted());
    try {
        std::rethrow_exception(failed.Exception()->InnerExceptions().at(0));
    } catch (const AggregateException& raised) {
        EXPECT_THROW(std::rethrow_exception(raised.InnerExceptions().at(0)), AggregateException)
            << "not flattened";
    }
    // The plain form has no result to read, so a cancelled task just counts as finished. The typed
    // form in the next test behaves differently.
    EXPECT_TRUE(WithCancel(FromCanceled(), {}).IsCompletedSuccessfully());
}

TEST_F(WaitTest, TypedWithCancelRaisesTheFlattenedAggregateAndCannotReadACancelledResult) {
    auto nested = std::make_exception_ptr(
        AggregateException({std::make_exception_ptr(InvalidOperationException("deep"))}));
    auto failed = WithCancel(FromException<int>(nested), {}, "X");
    ASSERT_TRUE(failed.IsFaulted());
    try {
        std::rethrow_exception(failed.Exception()->InnerExceptions().at(0));
    } catch (const AggregateException& raised) {
        // Flattening turns the two levels around the error into one, so the first inner error is
        // the InvalidOperationException itself.
        EXPECT_THROW(std::rethrow_exception(raised.InnerExceptions().at(0)),
                     InvalidOperationException)
            << "flattened";
    }
    // The typed form has to read the result, and reading a cancelled one raises an aggregate. The
    // wait therefore ends as failed and not as cancelled.
    auto canceled = WithCancel(FromCanceled<int>(), {}, "X");
    EXPECT_TRUE(canceled.IsFaulted());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(RaisedTypeAndMessage(canceled).rfind("aggregate:", 0), 0u);
}

// ToMappedTask

TEST_F(WaitTest, ToMappedTaskMapsTheResultAndHonoursTheToken) {
    TaskCompletionSource<int> source;
    // The mapper runs once the task's value is available: 21 is doubled and becomes the text 42.
    auto mapped = ToMappedTask(source.GetTask(), {}, [](int v) { return std::to_string(v * 2); });
    source.SetResult(21);
    World.RunPass();
    ASSERT_TRUE(mapped.IsCompletedSuccessfully());
    EXPECT_EQ(mapped.Result(), "42");

    Source.Cancel();
    // The token wins over a finished task, as with WithCancel.
    EXPECT_TRUE(ToMappedTask(FromResult(1), Source.Token(), [](int v) { return v; }).IsCanceled());
    auto failed = ToMappedTask(FromException<int>(InvalidOperationException("m")), {},
                               [](int v) { return v; });
    EXPECT_TRUE(failed.IsFaulted());
}

// ToTask

class CountingRoutine final : public IRoutineStepper {
public:
    explicit CountingRoutine(int steps) : _steps(steps) {}
    // Counts the call first, then compares, so a routine of 3 steps gives true three times and
    // false on the fourth call. Advances therefore ends at steps plus one.
    bool MoveNext() override { return ++Advances <= _steps; }
    int Advances = 0;

private:
    int _steps;
};

// With 3 steps, the call and the first two passes use up the three true answers. The third pass
// gets false, which completes the task with 4 advances.
TEST_F(WaitTest, ToTaskAdvancesOnceDuringTheCallAndOncePerResumption) {
    auto routine = std::make_shared<CountingRoutine>(3);
    auto task = ToTask(routine);
    EXPECT_EQ(routine->Advances, 1);
    for (int pass = 1; pass <= 2; ++pass) {
        World.RunPass();
        EXPECT_EQ(routine->Advances, 1 + pass);
        EXPECT_FALSE(task.IsCompleted());
    }
    World.RunPass();
    EXPECT_EQ(routine->Advances, 4);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    World.RunPass();
    EXPECT_EQ(routine->Advances, 4);
}

TEST_F(WaitTest, ToTaskOverARoutineWithNoStepCompletesDuringTheCall) {
    auto routine = std::make_shared<CountingRoutine>(0);
    EXPECT_TRUE(ToTask(routine).IsCompletedSuccessfully());
    // Even a routine without steps is advanced once, since only the false answer tells that it is
    // over.
    EXPECT_EQ(routine->Advances, 1);
}

TEST_F(WaitTest, ToTaskChecksTheTokenAfterTheYieldBeforeAdvancing) {
    auto routine = std::make_shared<CountingRoutine>(10);
    auto task = ToTask(routine, Source.Token());
    // The call has already made the first advance; the poll sees the token before making a second,
    // so the count stays at 1.
    Source.Cancel();
    World.RunPass();
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(routine->Advances, 1);
}

TEST_F(WaitTest, ToTaskPassesOnARoutinesErrorAndRefusesANullRoutine) {
    int calls = 0;
    auto failing = ToTask([&]() -> bool {
        // The first call happens inside ToTask and succeeds, so the error is raised in the pass
        // and must end up in the task, not leave RunPass.
        if (++calls == 2)
            throw InvalidOperationException("step broke");
        return true;
    });
    World.RunPass();
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_EQ(TaskTests::FirstErrorMessage(failing), "step broke");
    // The null check also reports through the returned task, so callers need not guard the call
    // itself.
    auto null = ToTask(std::shared_ptr<IRoutineStepper>());
    ASSERT_TRUE(null.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(null.Exception()->InnerExceptions().at(0)),
                 ArgumentNullException);
}

}  // namespace
