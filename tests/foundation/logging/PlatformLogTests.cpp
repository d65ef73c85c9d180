/*
 * Covers the lowest logging layer: turning colour mark-up into terminal escapes, writing lines to
 * a stream, and swapping the active sink. The stream checks read a temporary file back, and the
 * nesting check relies on CapturedLog objects ending in reverse order of creation.
 */
#include "foundation/logging/PlatformLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/RecordingLogSink.h"

namespace {

using Tarn::Shared::LogSeverity;
using Tarn::Shared::PlatformLog;
using namespace std::string_literals;

TEST(PlatformLog, ColourMarkupBecomesTerminalColour) {
    struct Case {
        const char* Line;
        const char* Shown;
    };
    // The six hex digits become decimal red, green and blue: 30, d6 and ff give 48;214;255.
    // Upper-case digits work too, and a space or sign among the digits makes the tag malformed.
    const Case cases[] = {
        {"<color=#30d6ff>[A]: b</color>", "\x1b[38;2;48;214;255m[A]: b\x1b[0m"},
        {"<color=#F53B3B>x</color> y", "\x1b[38;2;245;59;59mx\x1b[0m y"},
        {"plain [A]: b", "plain [A]: b"},
        // Malformed mark-up is printed as it stands.
        {"<color=# 12345>x", "<color=# 12345>x"},
        {"<color=#-12345>x", "<color=#-12345>x"},
        {"<color=#12345g>x", "<color=#12345g>x"},
        {"<color=red>x</color", "<color=red>x</color"},
        {"<color=#1ad94a", "<color=#1ad94a"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlatformLog::ToTerminalColours(c.Line), c.Shown) << c.Line;
    }
}

std::string WrittenBy(bool colour) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    auto sink = PlatformLog::StreamSink(file, colour);
    sink->Write(LogSeverity::Information, "<color=#1ad94a>[A]: ok</color>");
    sink->Write(LogSeverity::Warning, "[B]: careful");
    // The s suffix keeps the length of the literal, so the zero byte and the b after it reach the
    // sink.
    sink->Write(LogSeverity::Error, "[C]: a\0b"s);
    // Moves back to the start, and is also the positioning call that C requires between writing
    // and reading the same stream.
    std::rewind(file);
    std::string text;
    char buffer[256];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Appending by count keeps the zero byte, at which a C string would end.
        text.append(buffer, read);
    }
    std::fclose(file);
    return text;
}

TEST(PlatformLog, StreamSinkWritesOneLineEachWithSeverityPrefix) {
    EXPECT_EQ(WrittenBy(false),
              "<color=#1ad94a>[A]: ok</color>\n"
              "warning: [B]: careful\n"
              "error: [C]: a\0b\n"s);
    EXPECT_EQ(WrittenBy(true),
              "\x1b[38;2;26;217;74m[A]: ok\x1b[0m\n"
              "warning: [B]: careful\n"
              "error: [C]: a\0b\n"s);
}

TEST(PlatformLog, ScopedSinksNestAndRestore) {
    TestSupport::CapturedLog outer;
    {
        // While this capture lives it receives the lines instead of the outer one; its destruction
        // puts the outer one back.
        TestSupport::CapturedLog inner;
        PlatformLog::Info("to inner");
        EXPECT_EQ(inner.Lines().size(), 1u);
    }
    PlatformLog::Warning("to outer");
    PlatformLog::Error("also outer");
    ASSERT_EQ(outer.Lines().size(), 2u);
    EXPECT_EQ(outer.Lines()[0].Severity, LogSeverity::Warning);
    EXPECT_EQ(outer.Lines()[1].Severity, LogSeverity::Error);
}

}  // namespace
