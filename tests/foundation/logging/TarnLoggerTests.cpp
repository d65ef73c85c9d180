/*
 * Tests the logger class itself, below the helpers that filter and decorate messages. Plain,
 * coloured and object lines are sent through it at each level and read back from a CapturedLog.
 * The remaining tests cover empty input, invalid levels, serialisation errors, and the static
 * Instance pointer that construction and destruction change.
 */
#include "foundation/logging/TarnLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/errors/Exceptions.h"
#include "support/RecordingLogSink.h"

namespace {

using Tarn::Services::TarnLogger;
using Tarn::Shared::ITarnLogger;
using Tarn::Shared::LoggingLevel;
using Tarn::Shared::LogSeverity;

struct LevelCase {
    LoggingLevel Level;
    LogSeverity Severity;
};

class TarnLoggerLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(TarnLoggerLevels, PlainColouredAndObjectLinesGoOutAtTheLevelsSeverity) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    const auto& c = GetParam();

    // The placeholder is kept as it stands, since the message is not treated as a format string.
    logger.Log(c.Level, "saved {0} items", "SaveData");
    logger.LogColor(c.Level, "Level:3", "#30d6ff", "SetPlayerProperty");
    // The ordered JSON type keeps insertion order, so "b" is expected before "a".
    logger.LogObject(c.Level, nlohmann::ordered_json{{"b", 1}, {"a", "x"}}, "Dump");

    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].Text, "[SaveData]: saved {0} items");
    EXPECT_EQ(log.Lines()[1].Text, "<color=#30d6ff>[SetPlayerProperty]: Level:3</color>");
    EXPECT_EQ(log.Lines()[2].Text, R"([Dump]: {"b":1,"a":"x"})");
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.Severity, c.Severity) << line.Text;
    }
}

// Debug and Message both arrive as Information, so the severity alone cannot tell them apart
// afterwards.
INSTANTIATE_TEST_SUITE_P(AllLevels, TarnLoggerLevels,
                         testing::Values(LevelCase{LoggingLevel::Debug, LogSeverity::Information},
                                         LevelCase{LoggingLevel::Message, LogSeverity::Information},
                                         LevelCase{LoggingLevel::Warning, LogSeverity::Warning},
                                         LevelCase{LoggingLevel::Error, LogSeverity::Error}));

// The logger does no filtering: empty text still gives a line, and a missing caller leaves empty
// brackets. Skipping empty messages is left to the helpers that call it.
TEST(TarnLogger, InterfaceWritesEmptyMessagesAndEmptyCallers) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    ITarnLogger& asInterface = logger;

    asInterface.Log(LoggingLevel::Message, "", "X");
    asInterface.Log(LoggingLevel::Message, "no tag");
    asInterface.LogColor(LoggingLevel::Debug, "", "#f53b3b", "");
    // nullptr converts to a JSON null, which is written as the word null.
    asInterface.LogObject(LoggingLevel::Message, nullptr, "Null");

    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0].Text, "[X]: ");
    EXPECT_EQ(log.Lines()[1].Text, "[]: no tag");
    EXPECT_EQ(log.Lines()[2].Text, "<color=#f53b3b>[]: </color>");
    EXPECT_EQ(log.Lines()[3].Text, "[Null]: null");
}

TEST(TarnLogger, LevelOutsideTheEnumerationRaisesAndWritesNothing) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    // Both values lie outside the enumeration, one on each side. The exception reports them as
    // decimal text, "4" and "-1", under the parameter name "level".
    for (int raw : {4, -1}) {
        auto level = static_cast<LoggingLevel>(raw);
        try {
            logger.Log(level, "text", "Caller");
            ADD_FAILURE() << "no error for level " << raw;
        } catch (const Tarn::Shared::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "level");
            EXPECT_EQ(e.ActualValue(), std::to_string(raw));
        }
        // The coloured and object forms check the level as well, and the empty capture at the end
        // shows that none of the calls wrote before raising.
        EXPECT_THROW(logger.LogColor(level, "text", "#1ad94a", "Caller"),
                     Tarn::Shared::ArgumentOutOfRangeException);
        EXPECT_THROW(logger.LogObject(level, 1, "Caller"),
                     Tarn::Shared::ArgumentOutOfRangeException);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(TarnLogger, SerializerErrorsReachTheCallerOfLogObject) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    // These bytes are not valid UTF-8. Storing them in a JSON value succeeds; the error comes only
    // when the value is turned into text, so it is raised inside LogObject, before a line is
    // written.
    nlohmann::ordered_json invalidText = std::string("\xff\xfe");
    EXPECT_THROW(logger.LogObject(LoggingLevel::Message, invalidText, "Dump"),
                 nlohmann::json::type_error);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(TarnLogger, TheMostRecentlyConstructedLoggerIsTheInstance) {
    TarnLogger first;
    EXPECT_EQ(ITarnLogger::Instance(), &first);
    {
        TarnLogger second;
        EXPECT_EQ(ITarnLogger::Instance(), &second);
        // Copying counts as construction, so the copy takes over as the instance although its
        // source is older.
        TarnLogger copy(first);
        EXPECT_EQ(ITarnLogger::Instance(), &copy);
    }
    // The destroyed instance does not stay behind as a dangling pointer.
    EXPECT_EQ(ITarnLogger::Instance(), nullptr);
    // Leaving the block did not bring back first, although it still exists: destroying the current
    // instance clears the pointer, and only a newly built logger sets it again.
    auto shared = std::make_shared<TarnLogger>();
    EXPECT_EQ(ITarnLogger::Instance(), shared.get());
}

}  // namespace
