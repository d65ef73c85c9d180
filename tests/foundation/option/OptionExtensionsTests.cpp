/*
 * Tests the helpers around Option: ToOption, which decides whether a plain value counts as
 * present, and the TryGetValue form that logs an error when there is nothing to hand out. The
 * latter needs a logger and names both the caller and the value's type in its message, so the
 * captured text is compared in full or in part.
 */
#include "foundation/option/OptionExtensions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "foundation/logging/Caller.h"
#include "foundation/logging/TarnLogger.h"
#include "support/RecordingLogSink.h"

namespace Tarn::Models {
// Lives in a namespace so that the expected message can show the type named without it.
struct AnalyticsModel {
    std::optional<std::string> PlayerAnalyticsId;
    // Equality lets a record be compared with a default-constructed one, which is how a record
    // with nothing set is recognised as empty.
    bool operator==(const AnalyticsModel&) const = default;
};
}  // namespace Tarn::Models

namespace {

using Tarn::Shared::Option;
namespace OptionExtensions = Tarn::Shared::OptionExtensions;

TEST(ToOption, EmptyAndNullTextsGiveNone) {
    struct Case {
        const char* Name;
        bool HasValue;
        bool Expected;
    };
    // The options have different types, so each row stores just the HasValue result. Empty text
    // gives none here, whereas an Option<std::string> constructed directly from "" holds a value.
    // The cast on the null row makes it a const char* rather than a bare nullptr.
    const Case cases[] = {
        {"empty text", OptionExtensions::ToOption(std::string()).HasValue(), false},
        {"text a", OptionExtensions::ToOption(std::string("a")).HasValue(), true},
        {"empty literal", OptionExtensions::ToOption("").HasValue(), false},
        {"null C text", OptionExtensions::ToOption(static_cast<const char*>(nullptr)).HasValue(),
         false},
        {"literal a", OptionExtensions::ToOption("a").HasValue(), true},
        {"unset optional", OptionExtensions::ToOption(std::optional<std::string>()).HasValue(),
         false},
        {"empty optional", OptionExtensions::ToOption(std::optional<std::string>("")).HasValue(),
         false},
        {"optional a", OptionExtensions::ToOption(std::optional<std::string>("a")).HasValue(),
         true},
        {"int 0", OptionExtensions::ToOption(0).HasValue(), false},
        {"int 3", OptionExtensions::ToOption(3).HasValue(), true},
        {"default record", OptionExtensions::ToOption(Tarn::Models::AnalyticsModel{}).HasValue(),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.HasValue, c.Expected) << c.Name;
    }
    EXPECT_TRUE(OptionExtensions::ToOption(std::string("a")).IsValueEqual("a"));
}

class TryGetValueWithLogger : public testing::Test {
protected:
    TestSupport::CapturedLog _log;
    Tarn::Services::TarnLogger _logger;
};

TEST_F(TryGetValueWithLogger, ValuePresentWritesNothing) {
    std::string value;
    EXPECT_TRUE(
        OptionExtensions::TryGetValue(Option<std::string>("x"), _logger, value, "m", TARN_CALLER));
    EXPECT_EQ(value, "x");
    EXPECT_TRUE(_log.Lines().empty());
}

// The tag is always TryGetValue, and the caller passed in appears inside the sentence instead.
TEST_F(TryGetValueWithLogger, EmptyOptionWritesOneErrorTaggedTryGetValue) {
    struct Case {
        std::string_view Extra;
        const char* Line;
    };
    // Without extra text the "Message:" part disappears, but the space after the full stop stays.
    // An empty and a default string_view give the same line.
    const Case cases[] = {
        {"no save",
         "[TryGetValue]: Caller Load tried to get value of type AnalyticsModel from option but it "
         "was empty. Message: no save"},
        {"",
         "[TryGetValue]: Caller Load tried to get value of type AnalyticsModel from option but it "
         "was empty. "},
        {std::string_view(),
         "[TryGetValue]: Caller Load tried to get value of type AnalyticsModel from option but it "
         "was empty. "},
    };
    for (const auto& c : cases) {
        _log.Sink->Lines.clear();
        // Starts with content so that the later comparison proves the output was reset to the
        // default, not merely left alone.
        Tarn::Models::AnalyticsModel value{"previous"};
        EXPECT_FALSE(OptionExtensions::TryGetValue(Option<Tarn::Models::AnalyticsModel>(), _logger,
                                                   value, c.Extra, "Load"));
        EXPECT_EQ(value, Tarn::Models::AnalyticsModel{});
        ASSERT_EQ(_log.Lines().size(), 1u);
        EXPECT_EQ(_log.Lines()[0].Text, c.Line);
        EXPECT_EQ(_log.Lines()[0].Severity, Tarn::Shared::LogSeverity::Error);
    }
}

TEST_F(TryGetValueWithLogger, TextAndListTypesAreNamedShortly) {
    std::string text;
    std::vector<std::string> keys;
    // The empty braces stand for an empty extra message. The type is expected as plain "string",
    // not as the underlying library template.
    OptionExtensions::TryGetValue(Option<std::string>(), _logger, text, {}, TARN_CALLER);
    OptionExtensions::TryGetValue(Option<std::vector<std::string>>(), _logger, keys, {}, "Keys");
    ASSERT_EQ(_log.Lines().size(), 2u);
    EXPECT_EQ(_log.Lines()[0].Text,
              "[TryGetValue]: Caller TestBody tried to get value of type string from option but "
              "it was empty. ");
    // Only the container is named; the element type is left out.
    EXPECT_NE(_log.Lines()[1].Text.find("of type vector from"), std::string::npos);
}

}  // namespace
