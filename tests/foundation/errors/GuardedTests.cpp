/*
 * Pins how a caught error turns into a log line and how a guarded call stops it from reaching the
 * caller. CaughtErrorLine is given stored exceptions directly, while Guarded runs a throwing
 * callable and its effect is read back from a CapturedLog created beforehand.
 */
#include "foundation/errors/Guarded.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "foundation/errors/Exceptions.h"
#include "support/RecordingLogSink.h"

namespace {

using Tarn::Shared::CaughtErrorLine;
using Tarn::Shared::Guarded;
using Tarn::Shared::LogSeverity;

// Lets the case table hold errors as values: std::current_exception keeps the thrown object alive
// after the handler ends. A callable that returns normally gives a null pointer.
std::exception_ptr Thrown(auto&& raise) {
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(Guarded, CaughtErrorsAreWrittenAsOneLineInOneForm) {
    struct Case {
        const char* Name;
        std::exception_ptr Error;
        const char* Line;
    };
    // The line is context, namespace-qualified type and message; a thrown int has neither type nor
    // text to show and becomes "Unknown error". Line breaks and tabs turn into two-character
    // escapes, but a backslash already in the message stays single.
    const Case cases[] = {
        {"a standard error", Thrown([] { throw std::runtime_error("boom"); }),
         "Exception in tween OnUpdate: std::runtime_error: boom"},
        {"a system error", Thrown([] { throw Tarn::Shared::InvalidOperationException("no"); }),
         "Exception in tween OnUpdate: Tarn::Shared::InvalidOperationException: no"},
        {"something that is not an exception", Thrown([] { throw 7; }),
         "Exception in tween OnUpdate: Unknown error"},
        {"line breaks in the message stay on the line",
         Thrown([] { throw std::runtime_error("two\nlines\r\tand a \\"); }),
         "Exception in tween OnUpdate: std::runtime_error: two\\nlines\\r\\tand a \\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaughtErrorLine("Exception in tween OnUpdate", c.Error), c.Line) << c.Name;
}

TEST(Guarded, AnErrorIsLoggedOnceAndGoesNoFurther) {
    TestSupport::CapturedLog log;
    bool ran = false;
    EXPECT_FALSE(Guarded("Exception in a quit listener", [&] {
        ran = true;
        throw std::logic_error("bad\nstate");
    }));
    EXPECT_TRUE(ran);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Severity, LogSeverity::Error);
    EXPECT_EQ(log.Lines()[0].Text, "Exception in a quit listener: std::logic_error: bad\\nstate");
}

TEST(Guarded, AContextCallableIsOnlyBuiltForAnError) {
    TestSupport::CapturedLog log;
    int built = 0;
    auto context = [&] {
        ++built;
        return std::string("Exception in Car.Update on 'Player'");
    };
    int calls = 0;
    // The guarded callable returns nothing; true only says that it finished without throwing.
    EXPECT_TRUE(Guarded(context, [&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_FALSE(Guarded(context, [] { throw std::runtime_error("x"); }));
    EXPECT_EQ(built, 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text, "Exception in Car.Update on 'Player': std::runtime_error: x");
}

}  // namespace
