/*
 * Feeds successful, failed and cancelled tasks into the forms that catch a task's error, then
 * compares the value they give and the text they log. Log lines come from two places, the
 * RecordingLogger passed in and the platform log held by World, and Lines() joins both so that a
 * line in the wrong place, or one too many, fails the test. The plain forms give true or false;
 * the typed ones give the task's result or a default value.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/errors/Exceptions.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "foundation/tasks/TaskExtension.h"
#include "foundation/tasks/TaskTestSupport.h"

using namespace Tarn::Shared;

namespace {

// The text under which the boom error is logged. It is a raw pointer, so it is turned into a
// std::string before it is joined to a literal, as two char pointers cannot be added.
constexpr const char* BoomText = "Tarn::Shared::InvalidOperationException: boom";

class ErrorCaptureTest : public ::testing::Test {
protected:
    TaskTests::TaskWorld World;
    TaskTests::RecordingLogger Logger;

    // Every error line written so far, wherever it went: the logger's lines
    // as "tag|message", the platform log's as "platform|line".
    std::vector<std::string> Lines() const {
        // Logger lines come first and platform lines after them, whatever order they were written
        // in, so expected lists must follow that order too. A wrong level fails the test but does
        // not stop the collecting: the line is still returned.
        std::vector<std::string> lines;
        for (const auto& e : Logger.Lines) {
            EXPECT_EQ(e.Level, LoggingLevel::Error);
            lines.push_back(e.Caller + "|" + e.Message);
        }
        for (const auto& l : World.Log.Lines()) {
            EXPECT_EQ(l.Severity, LogSeverity::Error);
            lines.push_back("platform|" + l.Text);
        }
        return lines;
    }
};

// The three plain forms, each with where its line goes.
struct PlainForm {
    std::string Name;
    // What Lines() puts before the bar: the caller tag the logger receives, or "platform" for the
    // form that takes no logger.
    std::string Destination;
    // Takes a logger in each case so that one loop can drive the three forms; the last one ignores
    // it.
    std::function<Task<bool>(Task<>, TaskTests::RecordingLogger&)> Run;
};

std::vector<PlainForm> PlainForms() {
    return {
        {"LogExceptions", "LogExceptions",
         [](Task<> t, TaskTests::RecordingLogger& l) { return LogExceptions(t, l, "Save"); }},
        {"WithExceptionCatching+logger", "WithExceptionCatching",
         [](Task<> t, TaskTests::RecordingLogger& l) {
             return WithExceptionCatching(t, l, "Save");
         }},
        {"WithExceptionCatching", "platform",
         [](Task<> t, TaskTests::RecordingLogger&) { return WithExceptionCatching(t, "Save"); }},
    };
}

TEST_F(ErrorCaptureTest, PlainFormsGiveTrueOnSuccessAndWriteNothing) {
    for (const auto& form : PlainForms()) {
        SCOPED_TRACE(form.Name);
        TaskCompletionSource<> source;
        auto caught = form.Run(source.GetTask(), Logger);
        EXPECT_FALSE(caught.IsCompleted());
        // No pass is run between this call and the checks, so the form has to complete inside
        // SetResult.
        source.SetResult();
        ASSERT_TRUE(caught.IsCompletedSuccessfully());
        EXPECT_TRUE(caught.Result());
    }
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ErrorCaptureTest, PlainFormsGiveFalseAndWriteExactlyOneLinePerFailure) {
    struct Outcome {
        std::string Name;
        // Builds a new task for each form, so no form is handed one that an earlier form has
        // already awaited.
        std::function<Task<>()> Make;
        std::string ErrorText;
    };
    const std::vector<Outcome> outcomes = {
        {"failed", [] { return FromException(InvalidOperationException("boom")); }, BoomText},
        {"cancelled", [] { return FromCanceled(); },
         "Tarn::Shared::TaskCanceledException: A task was canceled."},
        {"aggregate",
         [] {
             // FromException puts its own aggregate around this {{boom}} and awaiting takes that
             // one off again, so the expected line shows two levels of aggregate around the boom
             // error.
             return FromException(AggregateException({std::make_exception_ptr(AggregateException(
                 {std::make_exception_ptr(InvalidOperationException("boom"))}))}));
         },
         // The plain forms write the raised error unchanged.
         "Tarn::Shared::AggregateException: One or more errors occurred. (One or more errors "
         "occurred. (boom)) ---> (Inner Exception #0) Tarn::Shared::AggregateException: One or "
         "more errors occurred. (boom) ---> (Inner Exception #0) " +
             std::string(BoomText) + "<---<---"},
    };
    for (const auto& form : PlainForms()) {
        for (const auto& outcome : outcomes) {
            SCOPED_TRACE(form.Name + " over a " + outcome.Name + " task");
            // Both logs are emptied before each of the nine pairs of form and outcome, since the
            // comparison below wants a single line in all.
            Logger.Lines.clear();
            World.Log.Sink->Lines.clear();
            auto caught = form.Run(outcome.Make(), Logger);
            ASSERT_TRUE(caught.IsCompletedSuccessfully());
            EXPECT_FALSE(caught.Result());
            EXPECT_EQ(Lines(), std::vector<std::string>{
                                   form.Destination + "|Caller: Save failed a task - Exception: " +
                                   outcome.ErrorText});
        }
    }
}

TEST_F(ErrorCaptureTest, AnErrorWhileWritingTheLineReachesTheCaller) {
    // A logger that throws replaces the error it was asked to write: both tasks end faulted with
    // the logger's own message, and neither falls back to false or 0.
    Logger.RaiseOnLog = true;
    auto logged = LogExceptions(FromException(InvalidOperationException("boom")), Logger, "Save");
    ASSERT_TRUE(logged.IsFaulted());
    EXPECT_EQ(TaskTests::FirstErrorMessage(logged), "logger is broken");
    auto typed =
        WithExceptionCatching(FromException<int>(InvalidOperationException("boom")), Logger, "S");
    ASSERT_TRUE(typed.IsFaulted());
    EXPECT_EQ(TaskTests::FirstErrorMessage(typed), "logger is broken");
}

TEST_F(ErrorCaptureTest, TypedFormsGiveTheResultOrTheDefaultWithOneLine) {
    auto ok = WithExceptionCatching(FromResult(std::string("v")), Logger, "Load");
    EXPECT_EQ(ok.Result(), "v");
    auto okPlatform = WithExceptionCatching(FromResult(5), "Load");
    EXPECT_EQ(okPlatform.Result(), 5);
    EXPECT_TRUE(Lines().empty());

    TaskCompletionSource<int> source;
    // Two forms wait on one task, and the single SetException ends both before it returns. Each
    // writes its own line, one to the logger and one to the platform log.
    auto failed = WithExceptionCatching(source.GetTask(), Logger, "Load");
    auto failedPlatform = WithExceptionCatching(source.GetTask(), "Load");
    source.SetException(std::make_exception_ptr(InvalidOperationException("boom")));
    ASSERT_TRUE(failed.IsCompletedSuccessfully());
    // 0 is the default int, so the result alone cannot tell a failed load from one that really
    // gave 0; only the logged line can.
    EXPECT_EQ(failed.Result(), 0);
    EXPECT_EQ(failedPlatform.Result(), 0);
    const std::string line = "Caller: Load failed a task - Exception: " + std::string(BoomText);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"WithExceptionCatching|" + line, "platform|" + line}));
}

TEST_F(ErrorCaptureTest, TypedFormsWriteARaisedAggregateFlattened) {
    // The task's error is {{{boom}}}: awaiting raises {{boom}}, written as {boom}.
    auto inner = std::make_exception_ptr(
        AggregateException({std::make_exception_ptr(InvalidOperationException("boom"))}));
    auto task = FromException<int>(AggregateException({inner}));
    auto caught = WithExceptionCatching(task, Logger, "Load");
    EXPECT_EQ(caught.Result(), 0);
    ASSERT_EQ(Logger.Lines.size(), 1u);
    EXPECT_EQ(Logger.Lines[0].Message,
              "Caller: Load failed a task - Exception: Tarn::Shared::AggregateException: One or "
              "more errors occurred. (boom) ---> (Inner Exception #0) " +
                  std::string(BoomText) + "<---");
}

TEST_F(ErrorCaptureTest, TypedFormsCountACancelledTaskAsAnError) {
    auto caught = WithExceptionCatching(FromCanceled<bool>(), Logger, "Load");
    // The default bool is false. Reading it does not throw, so the caught task completes normally
    // even though the task it awaited was cancelled.
    EXPECT_FALSE(caught.Result());
    ASSERT_EQ(Logger.Lines.size(), 1u);
    EXPECT_NE(Logger.Lines[0].Message.find("TaskCanceledException"), std::string::npos);
}

TEST_F(ErrorCaptureTest, CaughtFailuresLeaveNoUnobservedErrorLineBehind) {
    {
        // The inner block destroys the caught task before the logs are read, so a line written on
        // destruction would be seen by the checks below.
        auto caught =
            WithExceptionCatching(FromException(InvalidOperationException("boom")), Logger, "Save");
        EXPECT_FALSE(caught.Result());
    }
    EXPECT_EQ(Logger.Lines.size(), 1u);
    EXPECT_TRUE(World.Log.Lines().empty());
}

// The caller may drop its own pointer to the logger while the task still
// waits: the task keeps a logger given as a shared pointer alive until it has
// written its line, and lets it go once it has finished.
TEST_F(ErrorCaptureTest, AWaitingTaskKeepsASharedLoggerUntilItHasLogged) {
    using namespace std::chrono_literals;
    using Shared = std::shared_ptr<TaskTests::RecordingLogger>;
    struct Form {
        std::string Name;
        // Takes the shared pointer by reference, so the wrapper adds no owner of its own; what
        // outlives logger.reset() is the copy held by the task.
        std::function<Task<bool>(Task<>, const Shared&)> Start;
    };
    const std::vector<Form> forms = {
        {"LogExceptions", [](Task<> t, const Shared& l) { return LogExceptions(t, l, "Save"); }},
        {"WithExceptionCatching",
         [](Task<> t, const Shared& l) { return WithExceptionCatching(t, l, "Save"); }},
        {"WaitUntil",
         [](Task<> t, const Shared& l) {
             // The timeout is 0s, so one millisecond is enough to run it out. By the next pass the
             // condition is true and the time is over as well, and the timeout must win for the
             // result to be false.
             return WaitUntil([t] { return t.IsCompleted(); }, {}, 0s, l);
         }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.Name);
        TaskCompletionSource<> source;
        auto logger = std::make_shared<TaskTests::RecordingLogger>();
        std::weak_ptr<TaskTests::RecordingLogger> watch = logger;
        auto task = form.Start(source.GetTask(), logger);
        // Leaves the task as the only owner; watch is a weak pointer and keeps nothing alive.
        logger.reset();
        EXPECT_FALSE(watch.expired());
        // Matters to the WaitUntil form alone, which needs the clock to move and a pass to run;
        // the other two finish inside SetException.
        World.ClockNow->Advance(1ms);
        source.SetException(std::make_exception_ptr(InvalidOperationException("boom")));
        World.RunPass();
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_FALSE(task.Result());
        // Checked while the task handle is still in scope: the logger is released when the work
        // ends, not when the handle is destroyed.
        EXPECT_TRUE(watch.expired());
    }
}

}  // namespace
