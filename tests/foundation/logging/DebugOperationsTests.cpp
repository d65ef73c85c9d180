// The debug-only operations as they behave in builds with DEBUG; the symbol
// is set here so that these run in every build type.
#ifndef DEBUG
#define DEBUG
#endif

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "foundation/logging/TarnLogger.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "support/RecordingLogSink.h"

namespace Tarn::Services {

// A class in a namespace, to show that the tag uses the bare class name.
class GameManager {
public:
    // Having a virtual function makes the class polymorphic, which is what lets a base reference
    // reveal its dynamic type at run time.
    virtual ~GameManager() = default;
    // The macro sits inside a member function so that the line carries that function's name,
    // giving "[GameManager - Start]".
    void Start(TarnLogger& logger) { TARN_LOG_BREADCRUMBS(logger, this); }
};

}  // namespace Tarn::Services

namespace {

using Tarn::Services::TarnLogger;
using Tarn::Shared::LogSeverity;

struct Point {
    int X = 0;
    int Y = 0;
};
// Found by argument-dependent lookup when the JSON library converts a Point, so it has to stay in
// the same namespace as the struct. The ordered type keeps X before Y in the output.
void to_json(nlohmann::ordered_json& json, const Point& point) {
    json = nlohmann::ordered_json{{"X", point.X}, {"Y", point.Y}};
}

class Derived final : public Tarn::Services::GameManager {};

TEST(DebugOperations, LogDebugWritesTextAndObjectsAtInformation) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    std::string text = "loaded";
    const char* cText = "c text";
    std::optional<std::string> optionalText = "set";
    Point point{1, 2};
    auto sharedPoint = std::make_shared<Point>(Point{3, 4});

    TARN_LOG_DEBUG(logger, "literal");
    TARN_LOG_DEBUG(logger, text);
    TARN_LOG_DEBUG(logger, cText);
    TARN_LOG_DEBUG(logger, optionalText);
    TARN_LOG_DEBUG(logger, point);
    TARN_LOG_DEBUG(logger, sharedPoint);
    // The commas inside these braces split the macro's arguments, because the preprocessor groups
    // only by parentheses; the macro therefore has to accept a variable number of arguments.
    TARN_LOG_DEBUG(logger, nlohmann::ordered_json{{"b", true}, {"a", nullptr}});
    TARN_LOG_DEBUG_AS(logger, "Explicit", "tagged");

    ASSERT_EQ(log.Lines().size(), 8u);
    // TestBody is the member function GoogleTest generates around a test's body, hence the tag.
    // Objects are written as compact JSON, and the shared pointer is written as the Point it
    // holds.
    const char* expected[] = {
        "[TestBody]: literal",
        "[TestBody]: loaded",
        "[TestBody]: c text",
        "[TestBody]: set",
        R"([TestBody]: {"X":1,"Y":2})",
        R"([TestBody]: {"X":3,"Y":4})",
        R"([TestBody]: {"b":true,"a":null})",
        "[Explicit]: tagged",
    };
    for (std::size_t i = 0; i < log.Lines().size(); ++i) {
        EXPECT_EQ(log.Lines()[i].Text, expected[i]);
        EXPECT_EQ(log.Lines()[i].Severity, LogSeverity::Information);
    }
}

// Empty text, null C text, an unset optional, a null pointer and a null JSON value are all dropped
// without even a tag being written.
TEST(DebugOperations, LogDebugSkipsEmptyTextAndNullObjects) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    const char* nullText = nullptr;
    std::optional<std::string> unset;
    std::shared_ptr<Point> nullPoint;

    TARN_LOG_DEBUG(logger, "");
    TARN_LOG_DEBUG(logger, std::string());
    TARN_LOG_DEBUG(logger, nullText);
    TARN_LOG_DEBUG(logger, unset);
    TARN_LOG_DEBUG(logger, nullPoint);
    TARN_LOG_DEBUG(logger, nlohmann::ordered_json());

    EXPECT_TRUE(log.Lines().empty());
}

TEST(DebugOperations, BreadcrumbsTagTheShortClassNameAndTheCaller) {
    TestSupport::CapturedLog log;
    TarnLogger logger;
    Tarn::Services::GameManager manager;
    Derived derived;
    Tarn::Services::GameManager* none = nullptr;

    manager.Start(logger);
    // The static type here is the base class, so the name Derived in the output can only come from
    // the object itself.
    TARN_LOG_BREADCRUMBS(logger, static_cast<Tarn::Services::GameManager&>(derived));
    // A null object writes nothing and does not fail, which is why two lines are expected from
    // three calls.
    TARN_LOG_BREADCRUMBS(logger, none);

    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].Text, "[GameManager - Start]: Breadcrumbs");
    EXPECT_EQ(log.Lines()[0].Severity, LogSeverity::Information);
    // The dynamic type names the line.
    EXPECT_EQ(log.Lines()[1].Text, "[Derived - TestBody]: Breadcrumbs");
}

}  // namespace
