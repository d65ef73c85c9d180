/*
 * Exercises the free logging functions that sit on top of a TarnLogger: plain and coloured text,
 * cancellations, exceptions and load times. Each test creates a CapturedLog, calls the functions
 * and compares text and severity of the captured lines. The load-time tests also replace the
 * current clock with a manual one, so that start, end and duration are exact.
 */
#include "foundation/logging/TarnLoggerExtensions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/logging/TarnLogger.h"
#include "foundation/time/Clock.h"
#include "support/RecordingLogSink.h"

namespace {

namespace Ext = Tarn::Services::TarnLoggerExtensions;
using Tarn::Services::TarnLogger;
using Tarn::Shared::DateTime;
using Tarn::Shared::LoggerRef;
using Tarn::Shared::LogSeverity;

using TextOperation = void (*)(LoggerRef, std::string_view, std::string_view);

// One row for each operation sharing the TextOperation signature. Calls through a function pointer
// cannot use default arguments, so the caller tag is passed explicitly.
struct TextCase {
    const char* Name;
    TextOperation Operation;
    const char* Line;  // for the message "x" from SaveData
    LogSeverity Severity;
};

// Colour does not affect severity: coloured rows go out at Information, and the Warning and Error
// rows are plain. The LogDebug rows are functions and so need no DEBUG symbol.
const TextCase textCases[] = {
    {"LogMessage", Ext::LogMessage, "[SaveData]: x", LogSeverity::Information},
    {"LogWarning", Ext::LogWarning, "[SaveData]: x", LogSeverity::Warning},
    {"LogError", Ext::LogError, "[SaveData]: x", LogSeverity::Error},
    {"LogMessageRed", Ext::LogMessageRed, "<color=#f53b3b>[SaveData]: x</color>",
     LogSeverity::Information},
    {"LogMessageGreen", Ext::LogMessageGreen, "<color=#1ad94a>[SaveData]: x</color>",
     LogSeverity::Information},
    {"LogMessageBlue", Ext::LogMessageBlue, "<color=#30d6ff>[SaveData]: x</color>",
     LogSeverity::Information},
    {"LogMessageYellow", Ext::LogMessageYellow, "<color=#d9cd2b>[SaveData]: x</color>",
     LogSeverity::Information},
    {"LogDebugGreen", Ext::LogDebugGreen, "<color=#1ad94a>[SaveData]: x</color>",
     LogSeverity::Information},
    {"LogDebugBlue", Ext::LogDebugBlue, "<color=#30d6ff>[SaveData]: x</color>",
     LogSeverity::Information},
    {"LogDebugYellow", Ext::LogDebugYellow, "<color=#d9cd2b>[SaveData]: x</color>",
     LogSeverity::Information},
    {"LogDebugRed", Ext::LogDebugRed, "<color=#f53b3b>[SaveData]: x</color>",
     LogSeverity::Information},
};

class TextOperations : public testing::TestWithParam<TextCase> {};

TEST_P(TextOperations, WriteTheLineAtItsSeverityAndSkipEmptyText) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    const auto& c = GetParam();

    c.Operation(logger, "", "SaveData");
    // A default string_view has a null data pointer, unlike the empty literal before it; both
    // count as empty text and are skipped.
    c.Operation(logger, std::string_view(), "SaveData");
    EXPECT_TRUE(log.Lines().empty());

    c.Operation(logger, "x", "SaveData");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text, c.Line);
    EXPECT_EQ(log.Lines()[0].Severity, c.Severity);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so a new row's Name has to keep to that.
INSTANTIATE_TEST_SUITE_P(AllTextOperations, TextOperations, testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TarnLoggerExtensions, CallerTagComesFromTheCallSiteAndMessagesAreLiteral) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    // The tag is taken before the lambda runs, so the line names TestBody although the logging
    // call is made inside the lambda. The braces in the message are text, not placeholders, and
    // come out unchanged.
    auto caller = TARN_CALLER;
    [&] { Ext::LogWarning(logger, "{0} and {1:G}", caller); }();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text, "[TestBody]: {0} and {1:G}");
}

TEST(TarnLoggerExtensions, AcceptsLoggerPointersAndRefusesANullOne) {
    TestSupport::CapturedLog log;
    auto shared = std::make_shared<TarnLogger>();
    // Shared pointers to the class and to the interface, and a raw pointer, all convert to the
    // LoggerRef parameter.
    std::shared_ptr<Tarn::Shared::ITarnLogger> asInterface = shared;
    Ext::LogMessage(shared, "a", "A");
    Ext::LogMessage(asInterface, "b", "B");
    Ext::LogMessage(shared.get(), "c", "C");
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[2].Text, "[C]: c");

    std::shared_ptr<TarnLogger> none;
    // A null logger is refused with an exception instead of the message being dropped. The try
    // block is there so that the reported parameter name can be checked too.
    try {
        Ext::LogMessage(none, "d", "D");
        ADD_FAILURE() << "a null logger was accepted";
    } catch (const Tarn::Shared::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "logger");
    }
}

TEST(TarnLoggerExtensions, LogCancelWritesYellowAtInformation) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    Ext::LogCancel(logger, "Loading", "Initialize");
    // Unlike the text operations, an empty name is not skipped: the line is still written, with
    // two spaces where the name would be.
    Ext::LogCancel(logger, "", "Initialize");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].Text, "<color=#d9cd2b>[Initialize]: Loading was cancelled</color>");
    EXPECT_EQ(log.Lines()[0].Severity, LogSeverity::Information);
    EXPECT_EQ(log.Lines()[1].Text, "<color=#d9cd2b>[Initialize]:  was cancelled</color>");
}

// Only the message is written, without the exception's type. A thrown int has no message and gives
// "Unknown exception", while a null exception_ptr still produces an Error line, with empty text.
TEST(TarnLoggerExtensions, LogExceptionWritesTheMessageAtErrorAndReturnsTrue) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    EXPECT_TRUE(Ext::LogException(logger, std::runtime_error("boom"), "Connect"));
    EXPECT_TRUE(Ext::LogException(logger, std::make_exception_ptr(std::logic_error("bad")), "A"));
    EXPECT_TRUE(Ext::LogException(logger, std::make_exception_ptr(42), "B"));
    EXPECT_TRUE(Ext::LogException(logger, std::exception_ptr(), "C"));

    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0].Text, "[Connect]: boom");
    EXPECT_EQ(log.Lines()[1].Text, "[A]: bad");
    EXPECT_EQ(log.Lines()[2].Text, "[B]: Unknown exception");
    EXPECT_EQ(log.Lines()[3].Text, "[C]: ");
    EXPECT_EQ(log.Sink->Count(LogSeverity::Error), 4u);
}

// Holds the time at 09:05:58 UTC on 7 March 2026 until a test moves it. Members are initialised in
// declaration order, so _clock has to stay above _scope, which is built from it.
class LoadTiming : public testing::Test {
protected:
    std::shared_ptr<Tarn::Shared::ManualClock> _clock =
        std::make_shared<Tarn::Shared::ManualClock>(DateTime::Utc(2026, 3, 7, 9, 5, 58));
    Tarn::Shared::ScopedClock _scope{_clock};
    TestSupport::CapturedLog _log;
    TarnLogger _logger;
};

TEST_F(LoadTiming, StartLoadWritesBlueLineAndReturnsTheUtcTime) {
    DateTime start = Ext::LogStartLoad(_logger, "Initialize");
    EXPECT_EQ(start, DateTime::Utc(2026, 3, 7, 9, 5, 58));
    ASSERT_EQ(_log.Lines().size(), 1u);
    EXPECT_EQ(_log.Lines()[0].Text,
              "<color=#30d6ff>[Initialize]: Initialize Start Load Time: 03/07/2026 "
              "09:05:58</color>");
    EXPECT_EQ(_log.Lines()[0].Severity, LogSeverity::Information);
}

TEST_F(LoadTiming, LoadTimeWritesGreenLineTaggedLogLoadTime) {
    struct Case {
        std::chrono::microseconds Elapsed;
        const char* Seconds;
    };
    // Seconds are shown with two decimals and halves round up: 2345 ms gives 2.35 and 5000 µs
    // gives 0.01, while 4999 µs gives 0.00. There is no change to minutes at 61 seconds, and a
    // clock that moved backwards gives a negative time.
    const Case cases[] = {
        {std::chrono::milliseconds(1500), "1.50"},   {std::chrono::milliseconds(2345), "2.35"},
        {std::chrono::microseconds(4999), "0.00"},   {std::chrono::microseconds(5000), "0.01"},
        {std::chrono::seconds(0), "0.00"},           {std::chrono::seconds(61), "61.00"},
        {std::chrono::milliseconds(-1500), "-1.50"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, since the size check below expects exactly one line.
        _log.Sink->Lines.clear();
        // The clock is not reset between cases and keeps the sum of earlier steps, so the start is
        // read afresh and the expected times are built from the clock.
        DateTime start = _clock->UtcNow();
        _clock->Advance(c.Elapsed);
        Ext::LogLoadTime(_logger, start, "Initialize");
        ASSERT_EQ(_log.Lines().size(), 1u);
        EXPECT_EQ(_log.Lines()[0].Text,
                  "<color=#1ad94a>[LogLoadTime]: Initialize Load Time: " + std::string(c.Seconds) +
                      "s - Start time: " + start.ToGeneralString() +
                      " - End time: " + _clock->UtcNow().ToGeneralString() + "</color>");
    }
}

TEST_F(LoadTiming, StartAndEndBracketALoad) {
    DateTime start = Ext::LogStartLoad(_logger, "Initialize");
    // From 09:05:58 this reaches 09:05:59.5; the duration shows 1.50s, but the end time prints as
    // 09:05:59 because whole seconds are shown without rounding.
    _clock->AdvanceSeconds(1.5);
    Ext::LogLoadTime(_logger, start, "Initialize");
    ASSERT_EQ(_log.Lines().size(), 2u);
    EXPECT_EQ(_log.Lines()[1].Text,
              "<color=#1ad94a>[LogLoadTime]: Initialize Load Time: 1.50s - Start time: "
              "03/07/2026 09:05:58 - End time: 03/07/2026 09:05:59</color>");
}

TEST_F(LoadTiming, LocalStartTimeIsMeasuredAsTheSameInstant) {
    _clock->SetLocalOffset(std::chrono::hours(2));
    // Same instant, shown two hours later as 11:05:58. Subtracting the clock readings without
    // regard to the offset would give -7199.75 seconds instead of 0.25.
    DateTime localStart = _clock->UtcNow().ToLocalTime();
    _clock->Advance(std::chrono::milliseconds(250));
    Ext::LogLoadTime(_logger, localStart, "Boot");
    ASSERT_EQ(_log.Lines().size(), 1u);
    EXPECT_NE(_log.Lines()[0].Text.find("Boot Load Time: 0.25s - Start time: 03/07/2026 11:05:58"),
              std::string::npos)
        << _log.Lines()[0].Text;
}

}  // namespace
