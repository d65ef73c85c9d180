// The debug-only operations in a build without DEBUG: they must vanish
// together with the evaluation of their arguments.
#undef DEBUG

#include <gtest/gtest.h>

#include <string>

#include "foundation/logging/TarnLogger.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "support/RecordingLogSink.h"

namespace {

using Tarn::Services::TarnLogger;

// Counts calls of the helpers below, so an argument that is evaluated shows up even when nothing
// is logged.
int evaluations = 0;

std::string CountedText() {
    ++evaluations;
    return "expensive";
}

nlohmann::ordered_json CountedObject() {
    ++evaluations;
    return nlohmann::ordered_json{{"a", 1}};
}

TarnLogger& CountedLogger(TarnLogger& logger) {
    ++evaluations;
    return logger;
}

TEST(DebugCompiledOut, DebugOperationsWriteNothingAndEvaluateNothing) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    // The counter outlives a single test run, so it has to start from zero here for the check at
    // the end to mean anything.
    evaluations = 0;
    int onlyUsedInDebug = 3;  // no unused-variable warning in builds without DEBUG

    // The logger expression is counted as well as the text: a macro that dropped only the message
    // would still raise the counter.
    TARN_LOG_DEBUG(CountedLogger(logger), CountedText());
    TARN_LOG_DEBUG(logger, CountedObject());
    TARN_LOG_DEBUG(logger, std::to_string(onlyUsedInDebug));
    TARN_LOG_BREADCRUMBS(CountedLogger(logger), &logger);
    TARN_LOG_DEBUG_AS(logger, CountedText(), "x");

    EXPECT_EQ(evaluations, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(DebugCompiledOut, ColouredDebugOperationsStillWrite) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    // This is an ordinary function rather than a macro, so undefining DEBUG in this file does not
    // remove the call.
    Tarn::Services::TarnLoggerExtensions::LogDebugYellow(logger, "still here", "Update");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text, "<color=#d9cd2b>[Update]: still here</color>");
}

}  // namespace
