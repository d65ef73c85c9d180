/*
 * Checks the helpers that combine several tasks into one. WhenAll and its mapping form poll their
 * tasks once during the call and once in each scheduler pass, so tests set the sources and then
 * run a pass to let the wait notice. The token is checked first, a failed task ends the wait at
 * once, and a cancelled task counts as finished until somebody reads its result. And differs from
 * these: it awaits its tasks directly and needs no pass. Two small readers turn the nested errors
 * into short texts that can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors/Exceptions.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "foundation/tasks/TaskExtension.h"
#include "foundation/tasks/TaskTestSupport.h"

using namespace Tarn::Shared;

namespace {

// Gives an exception pointer without raising anything, for setting on a source or nesting in an
// aggregate.
std::exception_ptr Boom(const std::string& message) {
    return std::make_exception_ptr(InvalidOperationException(message));
}

// The messages of the inner errors of an aggregate error.
std::vector<std::string> InnerMessages(const AggregateException& aggregate) {
    std::vector<std::string> messages;
    for (const auto& e : aggregate.InnerExceptions()) {
        try {
            std::rethrow_exception(e);
        } catch (const AggregateException& inner) {
            // A nested aggregate is shown by its number of inner errors only, for example
            // aggregate2, so a test can tell a flattened list from a nested one.
            messages.push_back("aggregate" + std::to_string(inner.InnerExceptions().size()));
        } catch (const std::exception& other) {
            messages.push_back(other.what());
        }
    }
    return messages;
}

// The error that awaiting the task raises (its first inner error), as an
// aggregate error; fails the test if it is another kind.
template <class T>
AggregateException RaisedAggregate(const Task<T>& task) {
    // Two layers are involved: the task wraps its error in an aggregate, and WhenAll raises an
    // aggregate of its own, which is the first inner error here. The task must have failed, since
    // otherwise there is no Exception to read.
    try {
        std::rethrow_exception(task.Exception()->InnerExceptions().at(0));
    } catch (const AggregateException& aggregate) {
        return aggregate;
    } catch (...) {
    }
    // Reached when the error is of another kind. The failure is recorded without stopping the
    // test, so a value still has to be returned.
    ADD_FAILURE() << "the raised error is not an aggregate error";
    return AggregateException({});
}

class WhenAllTest : public ::testing::Test {
protected:
    TaskTests::TaskWorld World;
    TaskCompletionSource<> A;
    TaskCompletionSource<> B;
};

TEST_F(WhenAllTest, AnEmptyListCompletesAtOnce) {
    EXPECT_TRUE(WhenAll({}, std::vector<Task<>>{}).IsCompletedSuccessfully());
    // The vector type is spelled out because an empty pair of braces would not tell which result
    // type is meant.
    auto typed = WhenAll({}, std::vector<Task<int>>{});
    ASSERT_TRUE(typed.IsCompletedSuccessfully());
    EXPECT_TRUE(typed.Result().empty());
}

TEST_F(WhenAllTest, CompletesAtTheFirstPollThatSeesEveryTaskFinished) {
    auto all = WhenAll({}, {A.GetTask(), B.GetTask()});
    A.SetResult();
    World.RunPass();
    // The pass looked at both tasks and found B unfinished, so the wait yielded again.
    EXPECT_FALSE(all.IsCompleted());
    B.SetResult();
    EXPECT_FALSE(all.IsCompleted()) << "the wait only looks again on the next pass";
    World.RunPass();
    EXPECT_TRUE(all.IsCompletedSuccessfully());
}

TEST_F(WhenAllTest, RaisesAtTheFirstPollThatSeesAFailureWithoutWaitingForTheOthers) {
    auto all = WhenAll({}, {A.GetTask(), B.GetTask()});
    World.RunPass();
    B.SetException(Boom("b failed"));
    EXPECT_FALSE(all.IsCompleted());
    World.RunPass();
    ASSERT_TRUE(all.IsFaulted());
    // A is still pending when the wait fails, which shows that one failure is enough to end it.
    EXPECT_FALSE(A.GetTask().IsCompleted());
    EXPECT_EQ(InnerMessages(RaisedAggregate(all)), std::vector<std::string>{"b failed"});
}

TEST_F(WhenAllTest, OneFailedTaskRaisesItsOwnErrorFlattened) {
    // The task's error nests an aggregate: {{x, {y}}} flattens to {x, y}.
    auto nested = std::make_exception_ptr(
        AggregateException({Boom("x"), std::make_exception_ptr(AggregateException({Boom("y")}))}));
    B.SetException(nested);
    A.SetResult();
    // Both tasks are finished before the call, so the first look inside it already fails the wait
    // and no pass is needed.
    auto all = WhenAll({}, {A.GetTask(), B.GetTask()});
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_EQ(InnerMessages(RaisedAggregate(all)), (std::vector<std::string>{"x", "y"}));
}

TEST_F(WhenAllTest, SeveralFailedTasksRaiseANewAggregateOfTheirFlattenedErrors) {
    A.SetException(Boom("a"));
    // One source can fail with several errors, which become the inner errors of a single task.
    B.SetException(std::vector<std::exception_ptr>{Boom("b1"), Boom("b2")});
    auto all = WhenAll({}, {A.GetTask(), B.GetTask()});
    ASSERT_TRUE(all.IsFaulted());
    auto raised = RaisedAggregate(all);
    // With more than one failed task, each keeps an aggregate of its own in list order: one error
    // from A, two from B. With a single failed task, as in the test above, this extra level is
    // absent.
    ASSERT_EQ(InnerMessages(raised), (std::vector<std::string>{"aggregate1", "aggregate2"}));
    try {
        std::rethrow_exception(raised.InnerExceptions()[1]);
    } catch (const AggregateException& second) {
        EXPECT_EQ(InnerMessages(second), (std::vector<std::string>{"b1", "b2"}));
    }
}

TEST_F(WhenAllTest, ACancelledTaskCountsAsFinishedAndTheWaitCompletesNormally) {
    auto all = WhenAll({}, {A.GetTask(), B.GetTask()});
    // Cancellation of one task is not passed on, so callers that care have to look at the tasks
    // themselves.
    A.SetCanceled();
    B.SetResult();
    World.RunPass();
    EXPECT_TRUE(all.IsCompletedSuccessfully());
}

TEST_F(WhenAllTest, TheTokenIsCheckedAtEveryPollAndBeforeTheFirst) {
    CancellationTokenSource source;
    // The token is not yet set, so the first pass finds nothing to do and the wait yields again.
    auto all = WhenAll(source.Token(), {A.GetTask()});
    World.RunPass();
    source.Cancel();
    World.RunPass();
    EXPECT_TRUE(all.IsCanceled());

    B.SetResult();
    // The source is still cancelled from the first half. The check comes before the first look at
    // the tasks, so the call itself ends cancelled.
    auto finished = WhenAll(source.Token(), {B.GetTask()});
    EXPECT_TRUE(finished.IsCanceled()) << "a set token wins over finished tasks";
}

TEST_F(WhenAllTest, TheTypedFormGivesResultsInListOrderReadWhenEnumerated) {
    TaskCompletionSource<int> first;
    TaskCompletionSource<int> second;
    auto all = WhenAll({}, {first.GetTask(), second.GetTask(), FromResult(3)});
    // Finished in reverse on purpose: the results must follow the list, not the order of
    // completion.
    second.SetResult(2);
    first.SetResult(1);
    World.RunPass();
    ASSERT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(all.Result().ToVector(), (std::vector<int>{1, 2, 3}));
    std::vector<int> enumerated;
    for (int value : all.Result())
        enumerated.push_back(value);
    EXPECT_EQ(enumerated, (std::vector<int>{1, 2, 3}));
}

// The results are read from the tasks on access and not when the wait completes, which is why the
// wait can succeed with an unreadable entry in it.
TEST_F(WhenAllTest, TheTypedFormCompletesOverACancelledTaskWhoseResultRaisesWhenRead) {
    TaskCompletionSource<int> canceled;
    canceled.SetCanceled();
    auto all = WhenAll({}, {FromResult(7), canceled.GetTask()});
    ASSERT_TRUE(all.IsCompletedSuccessfully());
    auto results = all.Result();
    EXPECT_EQ(results[0], 7);
    // Only the access to the cancelled entry raises; entry 0 has just been read without trouble.
    // ToVector reads them all, so it raises as a whole.
    EXPECT_THROW((void)results[1], AggregateException);
    EXPECT_THROW((void)results.ToVector(), AggregateException);
}

TEST_F(WhenAllTest, TheTypedFormRaisesLikeThePlainOne) {
    auto all = WhenAll({}, {FromResult(1), FromException<int>(InvalidOperationException("t"))});
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_EQ(InnerMessages(RaisedAggregate(all)), std::vector<std::string>{"t"});
}

// The tasks are taken by value and so live in the frame while it is suspended.
Task<int> SumOfAll(Task<int> a, Task<int> b, Task<int> c) {
    int sum = 0;
    // The loop begins only after the wait has completed, so each value is ready to be read: 1, 2
    // and 3 add up to 6.
    for (int value : co_await WhenAll({}, a, b, c))
        sum += value;
    co_return sum;
}

TEST_F(WhenAllTest, TheTasksCanBeGivenAsSeparateArgumentsInsideACoroutine) {
    TaskCompletionSource<int> late;
    auto sum = SumOfAll(FromResult(1), late.GetTask(), FromResult(3));
    // Setting the value does not resume the sum, because the WhenAll inside it polls; the pass
    // below does.
    late.SetResult(2);
    World.RunPass();
    ASSERT_TRUE(sum.IsCompletedSuccessfully());
    EXPECT_EQ(sum.Result(), 6);
}

TEST_F(WhenAllTest, ThrowIfExceptionReturnsWhenNoTaskFailed) {
    A.SetCanceled();
    // Neither a cancelled task nor an unfinished one counts as failed, and the call does not wait
    // for B.
    EXPECT_NO_THROW(ThrowIfException(std::vector<Task<>>{A.GetTask(), B.GetTask()}));
    B.SetException(Boom("b"));
    EXPECT_THROW(ThrowIfException(std::vector<Task<>>{A.GetTask(), B.GetTask()}),
                 AggregateException);
}

TEST_F(WhenAllTest, ATaskListWithAnEmptyTaskIsAClearError) {
    // The empty entry is reported through the returned task. The error is raised as it is, without
    // the aggregate that failed tasks get.
    auto all = WhenAll({}, {A.GetTask(), Task<>()});
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(all.Exception()->InnerExceptions().at(0)),
                 ArgumentNullException);
}

// WhenAllWithMapping

TEST_F(WhenAllTest, MappingWaitsForBothAndAppliesTheMapperInArgumentOrder) {
    TaskCompletionSource<int> number;
    TaskCompletionSource<std::string> text;
    auto mapped =
        WhenAllWithMapping(number.GetTask(), text.GetTask(), {},
                           [](int n, const std::string& s) { return s + std::to_string(n); });
    // One result is not enough: the pass after this leaves the wait unfinished until the text
    // arrives too.
    number.SetResult(4);
    World.RunPass();
    EXPECT_FALSE(mapped.IsCompleted());
    text.SetResult("x");
    World.RunPass();
    ASSERT_TRUE(mapped.IsCompletedSuccessfully());
    // The number is the first argument and the text the second; the mapper itself puts the text in
    // front.
    EXPECT_EQ(mapped.Result(), "x4");
}

TEST_F(WhenAllTest, MappingOfFourGivesTheMapperTheFourResults) {
    auto mapped =
        WhenAllWithMapping(FromResult(1), FromResult(2.5), FromResult(std::string("c")),
                           FromResult(true), {}, [](int a, double b, std::string c, bool d) {
                               return std::to_string(a) + std::to_string(b) + c + (d ? "T" : "F");
                           });
    ASSERT_TRUE(mapped.IsCompletedSuccessfully());
    // The double is written with six decimals by std::to_string, so the parts are 1, 2.500000, c
    // and T.
    EXPECT_EQ(mapped.Result(), "12.500000cT");
}

TEST_F(WhenAllTest, MappingRaisesAFailureAndCannotMapACancelledTask) {
    bool mapperCalled = false;
    // Shared by both cases, so the flag checked at the end covers the failed and the cancelled
    // input together.
    auto mapper = [&](int, int) {
        mapperCalled = true;
        return 0;
    };
    auto failed = WhenAllWithMapping(
        FromResult(1), FromException<int>(InvalidOperationException("m")), {}, mapper);
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_EQ(InnerMessages(RaisedAggregate(failed)), std::vector<std::string>{"m"});

    // The wait itself accepts the cancelled task. The error comes from reading its result for the
    // mapper, so the outcome is failed, not cancelled, and the mapper is not reached.
    auto canceled = WhenAllWithMapping(FromResult(1), FromCanceled<int>(), {}, mapper);
    ASSERT_TRUE(canceled.IsFaulted()) << "reading the cancelled result raises";
    // Called only for its built-in check that the raised error is an aggregate.
    RaisedAggregate(canceled);
    EXPECT_FALSE(mapperCalled);
}

// And

TEST_F(WhenAllTest, AndAwaitsBothInTurnEvenWhenTheFirstGivesFalse) {
    TaskCompletionSource<bool> first;
    TaskCompletionSource<bool> second;
    auto both = And(first.GetTask(), second.GetTask());
    // The second task finishes first, but the first is awaited before it, so nothing moves yet.
    second.SetResult(true);
    EXPECT_FALSE(both.IsCompleted());
    // Resumes the await inside this call, and the second task is already finished, so both
    // completes without a scheduler pass.
    first.SetResult(false);
    ASSERT_TRUE(both.IsCompletedSuccessfully());
    EXPECT_FALSE(both.Result());

    EXPECT_TRUE(And(FromResult(true), FromResult(true)).Result());
    EXPECT_FALSE(And(FromResult(true), FromResult(false)).Result());
    // Stopping at the first false would give a successful false here. The error shows that the
    // second task is awaited regardless.
    auto secondFails =
        And(FromResult(false), FromException<bool>(InvalidOperationException("second")));
    ASSERT_TRUE(secondFails.IsFaulted());
    EXPECT_EQ(TaskTests::FirstErrorMessage(secondFails), "second");
}

}  // namespace
