/*
 * Checks the service's mapping from conversion data to an acquisition record, together with its
 * refusal to be built without a logger. Each table row is parsed as JSON and passed to a fresh
 * service, and then the return value, the record and the logged lines are compared. No waiting,
 * receiver or scene takes part.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/attribution/AppsFlyerService.h"
#include "support/RecordingLogger.h"

namespace {

using Tarn::Models::AcquisitionSourceModel;
using Tarn::Services::AppsFlyerService;
using Tarn::Shared::LoggingLevel;

// The mapping from conversion data to the record; no engine needed.
TEST(TryCreateAcquisitionSourceModel, MapsTheConversionDataKeys) {
    using Text = std::optional<std::string>;
    struct Case {
        const char* Data;
        bool Result;
        AcquisitionSourceModel Expected;
        bool ErrorLine;
    };
    // An absent or null first-launch flag is refused with an error line, while a flag of false is
    // refused silently, as that is simply a later launch. For the platform, "media_source" goes
    // before "af_status": with "net" and "Non-organic" both given, the record says "net".
    const Case cases[] = {
        {R"({})", false, {}, true},
        {R"({"is_first_launch": null, "af_status": "Organic"})", false, {}, true},
        {R"({"is_first_launch": false, "media_source": "net"})", false, {}, false},
        {R"({"is_first_launch": true, "af_status": "Organic"})",
         true,
         {Text("Organic"), {}, {}, {}},
         false},
        {R"({"is_first_launch": true, "media_source": "net", "af_status": "Non-organic"})",
         true,
         {Text("net"), {}, {}, {}},
         false},
        {R"({"is_first_launch": true, "media_source": "net", "campaign": "c1", "adset": "s1",
             "adgroup": "a1"})",
         true,
         {Text("net"), Text("c1"), Text("s1"), Text("a1")},
         false},
        // A key present with no value leaves its field unset, and a platform
        // key present that way still wins over "af_status".
        {R"({"is_first_launch": true, "media_source": null, "af_status": "Organic",
             "campaign": null})",
         true,
         {},
         false},
        // Any first-launch value but the boolean false counts as a first launch.
        {R"({"is_first_launch": "false", "af_status": "Organic"})",
         true,
         {Text("Organic"), {}, {}, {}},
         false},
        {R"({"is_first_launch": 1})", true, {}, false},
        // Values that are not texts are kept as their JSON text.
        {R"({"is_first_launch": true, "campaign": 123, "adset": true})",
         true,
         {{}, Text("123"), Text("true"), {}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Data);
        // A new logger for each row keeps the line counts independent of the rows before it.
        auto logger = std::make_shared<TestSupport::RecordingLogger>();
        AppsFlyerService service(logger);
        // The record starts with a text in each of its four fields, so a field the mapping forgot
        // to clear would show as "stale". This holds for refused data too: the record must come
        // back empty even when the result is false.
        AcquisitionSourceModel model(Text("stale"), Text("stale"), Text("stale"), Text("stale"));
        EXPECT_EQ(
            service.TryCreateAcquisitionSourceModel(nlohmann::ordered_json::parse(c.Data), model),
            c.Result);
        EXPECT_EQ(model, c.Expected);
        if (c.ErrorLine) {
            ASSERT_EQ(logger->Lines.size(), 1u);
            EXPECT_EQ(logger->Lines[0].Level, LoggingLevel::Error);
            EXPECT_EQ(logger->Lines[0].Message,
                      "First launch not detected in conversion data. This should not happen.");
            EXPECT_EQ(logger->Lines[0].Caller, "TryCreateAcquisitionSourceModel");
        } else {
            // Covers successful rows as well as the silent refusal of a flag that is false.
            EXPECT_TRUE(logger->Lines.empty());
        }
    }
}

TEST(AppsFlyerService, RefusesAMissingLogger) {
    // The check belongs to the constructor, so a service that exists has a logger and its methods
    // need not test for one.
    EXPECT_THROW(AppsFlyerService(nullptr), Tarn::Shared::ArgumentNullException);
}

}  // namespace
