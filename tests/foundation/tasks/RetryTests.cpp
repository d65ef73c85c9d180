/*
 * Runs the forms of WaitWithRetry over scripted attempts and checks how many are made, what is
 * logged and how the returned task ends. The amount counts retries, so amount 2 allows three
 * attempts. The boolean forms retry on false and stop at an error; the form with a result of any
 * type retries failed and cancelled attempts; the one with a start callback retries on false but
 * words its warnings differently. The fixture's Next() plays back Answers and counts in Calls, so
 * both are set again before each case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/errors/Exceptions.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "foundation/tasks/TaskExtension.h"
#include "foundation/tasks/TaskTestSupport.h"

using namespace Tarn::Shared;

namespace {

// The object the retry operations are "called on"; they ignore it.
struct Owner {};

// Builds the warnings of the forms that log after a failed attempt. Numbering starts at 0, so
// count 3 with amount 2 gives 0/2, 1/2 and 2/2: the last failure is logged too, though no retry
// follows it.
std::vector<std::string> Retried(const std::string& caller, int count, int amount) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back("Caller: " + caller + " failed a task, retried " + std::to_string(i) + "/" +
                        std::to_string(amount) + " times");
    }
    return lines;
}

class RetryTest : public ::testing::Test {
protected:
    TaskTests::TaskWorld World;
    TaskTests::RecordingLogger Logger;
    CancellationTokenSource Source;
    Owner Self;

    // Gives the answers in turn (the last one again once they run out).
    std::vector<bool> Answers;
    int Calls = 0;
    Task<bool> Next() {
        // The index is held at the last entry: with {false, true}, calls 0, 1 and 5 give false,
        // true and true. Answers needs at least one entry, or at() throws.
        bool answer = Answers.at(std::min<std::size_t>(Calls, Answers.size() - 1));
        ++Calls;
        return FromResult(answer);
    }

    // Runs one of the three boolean forms that take no startup callback.
    Task<bool> Run(int form, int amount) {
        // The forms differ in what the factory takes: nothing, the token, or a parameter and the
        // token. The 7 only fills the parameter, which the lambda leaves unnamed.
        switch (form) {
            case 0:
                return WaitWithRetry(
                    Self, [this] { return Next(); }, Logger, amount, "Sync");
            case 1:
                return WaitWithRetry(
                    Self, [this](CancellationToken) { return Next(); }, Source.Token(), Logger,
                    amount, "Sync");
            default:
                return WaitWithRetry(
                    Self, [this](int, CancellationToken) { return Next(); }, 7, Source.Token(),
                    Logger, amount, "Sync");
        }
    }
};

// One script of answers and what it should lead to. ExpectedCalls is the position of the first
// true, counted from 1, or Amount + 1 when no attempt within reach gives true.
struct RetryCase {
    std::vector<bool> Answers;
    int Amount;
    int ExpectedCalls;
    bool ExpectedResult;
};

TEST_F(RetryTest, TheBooleanFormsTryAmountPlusOneTimesAndWarnAfterEachFalse) {
    const std::vector<RetryCase> cases = {
        {{false}, 2, 3, false}, {{false, true}, 2, 2, true},
        {{true}, 2, 1, true},   {{false, false, true}, 2, 3, true},
        {{false}, 0, 1, false}, {{false}, 4, 5, false},
    };
    for (int form = 0; form < 3; ++form) {
        for (const auto& c : cases) {
            SCOPED_TRACE("form " + std::to_string(form) + ", amount " + std::to_string(c.Amount) +
                         ", answers " + std::to_string(c.Answers.size()));
            Answers = c.Answers;
            // One fixture object lives through all 18 rounds of this test, so the counter and the
            // log have to be reset by hand.
            Calls = 0;
            Logger.Lines.clear();
            auto retry = Run(form, c.Amount);
            ASSERT_TRUE(retry.IsCompletedSuccessfully()) << "retries follow each other at once";
            EXPECT_EQ(retry.Result(), c.ExpectedResult);
            EXPECT_EQ(Calls, c.ExpectedCalls);
            // A true answer is not warned about, so success takes one off: {false, true} makes 2
            // calls and 1 warning, while {false} with amount 2 makes 3 of each.
            int warnings = c.ExpectedResult ? c.ExpectedCalls - 1 : c.ExpectedCalls;
            EXPECT_EQ(Logger.Messages(), Retried("Sync", warnings, c.Amount));
            for (const auto& e : Logger.Lines) {
                EXPECT_EQ(e.Level, LoggingLevel::Warning);
                EXPECT_EQ(e.Caller, "WaitWithRetry");
            }
        }
    }
}

TEST_F(RetryTest, TheAmountDefaultsToTwo) {
    int calls = 0;
    // Neither the amount nor the caller name is given, so the defaults decide both the number of
    // calls and the wording of the lines.
    auto retry = WaitWithRetry(
        Self,
        [&] {
            ++calls;
            return FromResult(false);
        },
        Logger);
    EXPECT_FALSE(retry.Result());
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Logger.Messages(), Retried("", 3, 2));
}

TEST_F(RetryTest, TheLoggerMayBeASharedPointerAndTheFormsAnswerToTaskExtension) {
    auto shared = std::make_shared<TaskTests::RecordingLogger>();
    // Amount 1 gives two attempts and two warnings. The call is qualified with TaskExtension and
    // hands over the shared pointer itself, not the logger behind it.
    auto retry = TaskExtension::WaitWithRetry(
        Self, [] { return FromResult(false); }, shared, 1, "Sync");
    EXPECT_FALSE(retry.Result());
    EXPECT_EQ(shared->Messages(), Retried("Sync", 2, 1));
}

TEST_F(RetryTest, TheFactoryGetsTheParameterAndTheToken) {
    std::vector<std::string> seen;
    auto retry = WaitWithRetry(
        Self,
        [&](const std::string& p, CancellationToken ct) {
            seen.push_back(p + (ct.CanBeCanceled() ? "+ct" : ""));
            // The size is read after the push, so it is 1 on the first attempt, giving false, and
            // 2 on the second, giving true. If the first attempt used up the parameter, the second
            // would record something else.
            return FromResult(seen.size() == 2);
        },
        std::string("param"), Source.Token(), Logger, 2, "Sync");
    EXPECT_TRUE(retry.Result());
    EXPECT_EQ(seen, (std::vector<std::string>{"param+ct", "param+ct"}));
}

TEST_F(RetryTest, AnAttemptThatIsStillRunningIsAwaitedAndTheNextStartsAsSoonAsItGivesFalse) {
    std::vector<TaskCompletionSource<bool>> attempts(3);
    int calls = 0;
    auto retry = WaitWithRetry(
        Self, [&] { return attempts.at(calls++).GetTask(); }, Logger, 2, "Sync");
    // The first attempt starts inside the call. The pass that follows starts no other, because the
    // retry is waiting for this attempt to finish.
    EXPECT_EQ(calls, 1);
    World.RunPass();
    EXPECT_EQ(calls, 1);
    // SetResult(false) carries the retry onward before it returns, so the second factory call has
    // already happened at the next check.
    attempts[0].SetResult(false);
    EXPECT_EQ(calls, 2) << "no pass in between";
    attempts[1].SetResult(true);
    ASSERT_TRUE(retry.IsCompletedSuccessfully());
    EXPECT_TRUE(retry.Result());
    EXPECT_EQ(Logger.Messages(), Retried("Sync", 1, 2));
}

TEST_F(RetryTest, AnErrorOfAnAttemptOrOfTheFactoryEndsTheBooleanForms) {
    int calls = 0;
    // A broken attempt is not a false answer: the first error ends the retry with both retries
    // left over and no warning written.
    auto failingTask = WaitWithRetry(
        Self,
        [&] {
            ++calls;
            return FromException<bool>(InvalidOperationException("attempt broke"));
        },
        Logger, 2, "Sync");
    ASSERT_TRUE(failingTask.IsFaulted());
    EXPECT_EQ(TaskTests::FirstErrorMessage(failingTask), "attempt broke");
    EXPECT_EQ(calls, 1);

    // Here the factory throws before there is a task to await. The error still lands in the
    // returned task and is not thrown at this call. The lambda names its return type because it
    // has no return statement to deduce it from.
    auto failingFactory = WaitWithRetry(
        Self,
        [&](int, CancellationToken) -> Task<bool> {
            throw InvalidOperationException("factory broke");
        },
        1, Source.Token(), Logger, 2, "Sync");
    ASSERT_TRUE(failingFactory.IsFaulted());
    EXPECT_EQ(TaskTests::FirstErrorMessage(failingFactory), "factory broke");
    EXPECT_TRUE(Logger.Lines.empty());
}

TEST_F(RetryTest, TheBooleanFormsDoNotCheckTheTokenThemselves) {
    // Set before the first attempt, yet all three attempts run: in this form the token is merely
    // passed to the factory, which has to act on it itself.
    Source.Cancel();
    int calls = 0;
    auto retry = WaitWithRetry(
        Self,
        [&](CancellationToken) {
            ++calls;
            return FromResult(false);
        },
        Source.Token(), Logger, 2, "Sync");
    EXPECT_FALSE(retry.Result());
    EXPECT_EQ(calls, 3);
}

// The form with a result of any type.

TEST_F(RetryTest, TheResultFormGivesTheFirstSuccessfulAttemptsResult) {
    // The parameter 5 reaches the factory as base and comes back as "r5". The first success ends
    // the loop, so the count stays at 1 and nothing is logged.
    int calls = 0;
    auto retry = WaitWithRetry(
        Self,
        [&](int base, CancellationToken) {
            ++calls;
            return FromResult(std::string("r") + std::to_string(base));
        },
        5, Source.Token(), Logger, 2, "Load");
    ASSERT_TRUE(retry.IsCompletedSuccessfully());
    EXPECT_EQ(retry.Result(), "r5");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Logger.Lines.empty());
}

TEST_F(RetryTest, TheResultFormRetriesAFailedOrCancelledAttempt) {
    int calls = 0;
    auto retry = WaitWithRetry(
        Self,
        [&](int, CancellationToken) -> Task<int> {
            // Call 0 fails, call 1 is cancelled and call 2 gives 3. Source is not set in this
            // test, so the cancelled attempt counts as one more failure and is retried.
            switch (calls++) {
                case 0:
                    return FromException<int>(InvalidOperationException("first"));
                case 1:
                    return FromCanceled<int>();
                default:
                    return FromResult(3);
            }
        },
        0, Source.Token(), Logger, 2, "Load");
    ASSERT_TRUE(retry.IsCompletedSuccessfully());
    EXPECT_EQ(retry.Result(), 3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Logger.Messages(), Retried("Load", 2, 2));
    EXPECT_TRUE(World.Log.Lines().empty()) << "the swallowed errors count as observed";
}

TEST_F(RetryTest, TheResultFormGivesTheDefaultWhenNoAttemptSucceeds) {
    int calls = 0;
    auto retry = WaitWithRetry(
        Self,
        [&](int, CancellationToken) {
            ++calls;
            return FromException<std::string>(InvalidOperationException("no"));
        },
        0, Source.Token(), Logger, 2, "Load");
    // Running out of attempts does not fault the task: it completes with a default string, and the
    // failures show only in the warnings 0/2, 1/2 and 2/2.
    ASSERT_TRUE(retry.IsCompletedSuccessfully());
    EXPECT_EQ(retry.Result(), "");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Logger.Messages(), Retried("Load", 3, 2));
}

TEST_F(RetryTest, TheResultFormWaitsThroughWithCancelAndEndsWhenTheTokenIsSet) {
    // Left unfinished, so only the token can end the wait. The cancel takes effect by the next
    // pass and ends the whole retry as cancelled, where an attempt cancelled on its own would be
    // retried: calls stays at 1 and no warning is written.
    TaskCompletionSource<int> pending;
    int calls = 0;
    auto retry = WaitWithRetry(
        Self,
        [&](int, CancellationToken) {
            ++calls;
            return pending.GetTask();
        },
        0, Source.Token(), Logger, 2, "Load");
    World.RunPass();
    EXPECT_FALSE(retry.IsCompleted());
    Source.Cancel();
    World.RunPass();
    EXPECT_TRUE(retry.IsCanceled());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Logger.Lines.empty());
}

// The form with a start callback.

TEST_F(RetryTest, TheCallbackFormMakesAFirstAttemptAndUpToRetryAmountMore) {
    struct Case {
        std::vector<bool> Answers;
        int RetryAmount;
        int ExpectedCalls;
        bool ExpectedResult;
    };
    const std::vector<Case> cases = {
        {{false}, 2, 3, false}, {{true}, 2, 1, true},   {{false, true}, 2, 2, true},
        {{false}, 0, 1, false}, {{false}, 3, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("retryAmount " + std::to_string(c.RetryAmount));
        Answers = c.Answers;
        Calls = 0;
        Logger.Lines.clear();
        int started = 0;
        auto retry = WaitWithRetry(
            Self, [&] { ++started; }, [this] { return Next(); }, Source.Token(), Logger,
            c.RetryAmount, "Sdk");
        ASSERT_TRUE(retry.IsCompletedSuccessfully());
        EXPECT_EQ(retry.Result(), c.ExpectedResult);
        EXPECT_EQ(Calls, c.ExpectedCalls);
        EXPECT_EQ(started, c.ExpectedCalls) << "the callback starts every attempt";
        std::vector<std::string> expected;
        // These warnings announce a coming retry and so start at 1: three calls with amount 2 give
        // 1/2 and 2/2, and the last failure adds no line. With amount 0 the list stays empty.
        for (int k = 1; k < c.ExpectedCalls; ++k) {
            expected.push_back("Caller: Sdk failed a task, retrying " + std::to_string(k) + "/" +
                               std::to_string(c.RetryAmount) + " times");
        }
        EXPECT_EQ(Logger.Messages(), expected);
    }
}

TEST_F(RetryTest, TheCallbackFormAcceptsNoCallbackAndHonoursTheToken) {
    auto noCallback = WaitWithRetry(
        Self, nullptr, [] { return FromResult(true); }, Source.Token(), Logger);
    EXPECT_TRUE(noCallback.Result());

    // The token is set before the call, yet one attempt is still made; its true is dropped and the
    // task ends cancelled.
    Source.Cancel();
    int calls = 0;
    auto canceled = WaitWithRetry(
        Self, nullptr,
        [&] {
            ++calls;
            return FromResult(true);
        },
        Source.Token(), Logger, 2, "Sdk");
    EXPECT_TRUE(canceled.IsCanceled());
    EXPECT_EQ(calls, 1);
}

TEST_F(RetryTest, TheCallbackFormPassesOnAnAttemptsErrorFlattened) {
    auto retry = WaitWithRetry(
        Self, nullptr, [] { return FromException<bool>(InvalidOperationException("x")); },
        Source.Token(), Logger, 2, "Sdk");
    ASSERT_TRUE(retry.IsFaulted());
    // The inner error the task holds is an AggregateException, not the attempt's own
    // InvalidOperationException; rethrowing the pointer is what lets its type be tested. As in the
    // other boolean forms, an error ends the retry without a warning, although two retries were
    // allowed.
    EXPECT_THROW(std::rethrow_exception(retry.Exception()->InnerExceptions().at(0)),
                 AggregateException);
    EXPECT_TRUE(Logger.Lines.empty());
}

}  // namespace
