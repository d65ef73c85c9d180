/*
 * Drives the Firebase adapter against a recording backend and compares both what arrives there and
 * the exact log lines. The fixture wires the log, the main loop, the backend and the adapter
 * together, so a test makes one call and then reads the backend and the log. SendEvent converts
 * and cuts a parameter map, SetUserProperty turns a value into cut text, and Connect switches
 * collection on if the dependencies allow it. Lengths are counted in UTF-16 units: 40 for event
 * names and parameter keys, 100 for text values, 24 for property keys and 36 for property values.
 * Log texts are matched whole, so a changed wording in the adapter fails here too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/firebase/FirebaseAnalyticsService.h"
#include "foundation/logging/TarnLogger.h"
#include "foundation/tasks/MainLoopScheduler.h"
#include "sdk/analytics/RecordingAnalyticsBackend.h"
#include "support/RecordingLogSink.h"

namespace {

using Sdk::AnalyticsParameter;
using Sdk::DependencyStatus;
using Sdk::RecordingAnalyticsBackend;
using Tarn::Services::FirebaseAnalyticsService;
using Tarn::Services::ParameterMap;
using Tarn::Services::PlayerPropertyValue;
using Tarn::Shared::LogSeverity;

// The string constructor that repeats can only repeat a single char, so characters of several
// bytes need this loop. Zero times gives an empty string.
std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// It takes four bytes in UTF-8 but is one character, so a cut that counted bytes or characters
// instead of units would give a different result in the tests below.
const std::string Emoji = "\xF0\x9F\x9A\x97";  // two UTF-16 units
// Opens the colour tag around the adapter's ordinary lines, and the expected texts close it with
// "</color>". Warnings and errors carry no tag.
const std::string Blue = "<color=#30d6ff>";

// Members are built in the order they are declared: the log captures before the adapter exists,
// and the backend must come before the service, whose initializer uses it.
class FirebaseAnalyticsServiceTest : public testing::Test {
protected:
    // Most tests send without calling Connect, so collection is switched on directly. The body
    // runs after the member initializers, so the backend already exists.
    FirebaseAnalyticsServiceTest() { backend->SetAnalyticsCollectionEnabled(true); }

    TestSupport::CapturedLog log;
    Tarn::Shared::ScopedMainLoopScheduler loop;
    std::shared_ptr<RecordingAnalyticsBackend> backend =
        std::make_shared<RecordingAnalyticsBackend>();
    FirebaseAnalyticsService service{std::make_shared<Tarn::Services::TarnLogger>(), backend};

    // The size check records a failure but does not stop, so at() is used: with no event it
    // throws, which fails the test, where operator[] would be undefined behaviour. The reference
    // points into the backend's own list, so read it before sending another event.
    const RecordingAnalyticsBackend::Event& OnlyEvent() {
        EXPECT_EQ(backend->Events().size(), 1u);
        return backend->Events().at(0);
    }
};

TEST_F(FirebaseAnalyticsServiceTest, ConnectSwitchesEverythingOnWhenDependenciesAreAvailable) {
    auto connect = service.Connect();
    // Checked first, so that Result is read only from a finished task.
    ASSERT_TRUE(connect.IsCompleted());
    EXPECT_TRUE(connect.Result());
    EXPECT_TRUE(backend->IsAnalyticsCollectionEnabled());
    EXPECT_TRUE(backend->IsCrashCollectionEnabled());
    EXPECT_TRUE(backend->ReportsUncaughtExceptionsAsFatal());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FirebaseAnalyticsServiceTest, ConnectWithAnUnavailableDependencyEnablesNothing) {
    // Undoes what the fixture's constructor switched on. Otherwise the expectation below would see
    // that setting and not the effect of Connect.
    backend->SetAnalyticsCollectionEnabled(false);
    backend->SetDependencyStatus(DependencyStatus::UnavailableMissing);
    auto connect = service.Connect();
    ASSERT_TRUE(connect.IsCompleted());
    EXPECT_FALSE(connect.Result());
    EXPECT_FALSE(backend->IsAnalyticsCollectionEnabled());
    EXPECT_FALSE(backend->IsCrashCollectionEnabled());
    // The failure is reported twice, as a false result for the caller and as a single error line
    // that names the status.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Severity, LogSeverity::Error);
    EXPECT_EQ(log.Lines()[0].Text,
              "[Connect]: Could not resolve all Firebase dependencies: UnavailableMissing");
}

// Texts and doubles pass through, a float is widened to double, and both the 32-bit integer and
// the bools become 64-bit integers. The shift by 40 gives a value too large for 32 bits, so a
// narrowing on the way would show.
TEST_F(FirebaseAnalyticsServiceTest, ValuesAreConvertedByType) {
    ParameterMap map{{"Text", std::string("Volt")},
                     {"Double", 2.5},
                     {"Float", 0.1f},
                     {"Long", std::int64_t{1} << 40},
                     {"Int", std::int32_t{7}},
                     {"True", true},
                     {"False", false}};
    EXPECT_TRUE(service.SendEvent("Kinds", map));
    const auto& event = OnlyEvent();
    // The parameters are expected in the order in which the map was filled, which is not
    // alphabetical. The index used for the float further down relies on that.
    const std::vector<AnalyticsParameter> expected = {
        {"Text", std::string("Volt")},
        {"Double", 2.5},
        // The double nearest to the float 0.1, not to 0.1 itself.
        {"Float", static_cast<double>(0.1f)},
        {"Long", std::int64_t{1} << 40},
        {"Int", std::int64_t{7}},
        {"True", std::int64_t{1}},
        {"False", std::int64_t{0}}};
    EXPECT_EQ(event.Parameters, expected);
    // Widening keeps the float's rounding error: 0.1f becomes about 0.1000000015, which no longer
    // equals the double 0.1.
    EXPECT_NE(std::get<double>(event.Parameters[2].Value), 0.1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text, Blue + "[SendEvent]: Sending event to Firebase: Kinds : " +
                                       map.ToJson() + "</color>");
}

TEST_F(FirebaseAnalyticsServiceTest, TheLineShowsTheJsonTextItIsHandedInsteadOfMakingItAgain) {
    // Spaced differently from what ToJson makes, so a text made again would show.
    const ParameterMap map{{"LevelNumber", 3}};
    EXPECT_TRUE(service.SendEvent("LevelStarted", map, R"({ "LevelNumber": 3 })"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text,
              Blue +
                  R"([SendEvent]: Sending event to Firebase: LevelStarted : { "LevelNumber": 3 })" +
                  "</color>");
    // A text handed over for the log leaves the conversion as it is: the int 3 still arrives as a
    // 64-bit integer.
    EXPECT_EQ(OnlyEvent().Parameters,
              (std::vector<AnalyticsParameter>{{"LevelNumber", std::int64_t{3}}}));
}

TEST_F(FirebaseAnalyticsServiceTest, AnEmptyMapSendsTheEventWithNoParameters) {
    EXPECT_TRUE(service.SendEvent("PlayerLoggedIn", ParameterMap()));
    EXPECT_TRUE(OnlyEvent().Parameters.empty());
}

TEST_F(FirebaseAnalyticsServiceTest, AnUnconvertibleValueRefusesTheWholeEventAfterOneWarning) {
    // Two convertible values stand before the null one, so an adapter that sent what it had
    // converted so far would be caught by the empty event list. The single log line also shows
    // that refusal comes before the "Sending event" line.
    ParameterMap map{{"A", std::int32_t{1}}, {"B", std::string("b")}, {"C", nullptr}};
    EXPECT_FALSE(service.SendEvent("Broken", map));
    EXPECT_TRUE(backend->Events().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Severity, LogSeverity::Warning);
    EXPECT_EQ(log.Lines()[0].Text,
              "[SendEvent]: FirebaseAnalytics Failed to to convert parameter  to Firebase "
              "Parameter class.");
}

TEST_F(FirebaseAnalyticsServiceTest, AnOverLongNameIsCutAndTheLogShowsTheCutNameAndTheUncutMap) {
    // 45 units, of which the last five are "Extra", so a cut at 40 leaves exactly the run of N.
    const std::string name = std::string(40, 'N') + "Extra";
    const std::string longKey = std::string(45, 'k');
    const std::string longText = std::string(120, 'v');
    // The single entry breaks both limits, key and value, and so causes two separate errors.
    ParameterMap map{{longKey, longText}};
    EXPECT_TRUE(service.SendEvent(name, map));
    const auto& event = OnlyEvent();
    EXPECT_EQ(event.Name, std::string(40, 'N'));
    ASSERT_EQ(event.Parameters.size(), 1u);
    EXPECT_EQ(event.Parameters[0].Name, std::string(40, 'k'));
    EXPECT_EQ(std::get<std::string>(event.Parameters[0].Value), std::string(100, 'v'));
    EXPECT_EQ(map.ToJson(), "{\"" + longKey + "\":\"" + longText + "\"}");  // unchanged

    // The order is fixed: event name, parameter key, text value, then the sending line. Each error
    // quotes the text as it was before its cut.
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0].Text,
              "[SendEvent]: Event name " + name + " is over character limit 40. Truncating...");
    EXPECT_EQ(log.Lines()[1].Text, "[SendEvent]: Event parameter with key " + longKey +
                                       " is over character limit 40. Truncating...");
    EXPECT_EQ(log.Lines()[2].Text, "[SendEvent]: Event parameter with string value " + longText +
                                       " is over character limit 100. Truncating...");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(log.Lines()[i].Severity, LogSeverity::Error);
    EXPECT_EQ(log.Lines()[3].Text, Blue + "[SendEvent]: Sending event to Firebase: " +
                                       std::string(40, 'N') + " : " + map.ToJson() + "</color>");
}

TEST_F(FirebaseAnalyticsServiceTest, KeysThatMeetAfterTheCutKeepTheFirstWithOneErrorNamingBoth) {
    const std::string stem(40, 'k');
    // Three keys end up as the same 40 characters: two by being cut from 45 and 46, the last
    // because it is that long already. The value 1 stays in its place before "Other", the values 3
    // and 4 are dropped, and the event is still sent.
    ParameterMap map{{stem + "First", std::int32_t{1}},
                     {"Other", std::int32_t{2}},
                     {stem + "Second", std::int32_t{3}},
                     {stem, std::int32_t{4}}};
    EXPECT_TRUE(service.SendEvent("Cut", map));
    EXPECT_EQ(OnlyEvent().Parameters, (std::vector<AnalyticsParameter>{
                                          {stem, std::int64_t{1}}, {"Other", std::int64_t{2}}}));

    // The key that was kept is named in its uncut form in both messages; only the dropped key
    // differs.
    const auto same = [&](const std::string& dropped) {
        return "[SendEvent]: Event parameters with keys " + stem + "First and " + dropped +
               " are the same after truncating to 40 characters. Keeping the first...";
    };
    std::vector<std::string> errors;
    // The two longer keys also log an error for being cut, so the lines are filtered down to those
    // about the clash.
    for (const auto& line : log.Lines()) {
        if (line.Severity == LogSeverity::Error &&
            line.Text.find("are the same") != std::string::npos)
            errors.push_back(line.Text);
    }
    EXPECT_EQ(errors, (std::vector<std::string>{same(stem + "Second"), same(stem)}));
}

// Label becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. A case where Text equals Expected states that nothing is cut.
struct CutCase {
    const char* Label;
    std::string Text;
    std::size_t Limit;
    std::string Expected;
};

// Cuts count UTF-16 units and never split a character: the results stay valid UTF-8.
class AdapterCutTest : public FirebaseAnalyticsServiceTest,
                       public testing::WithParamInterface<CutCase> {};

TEST_P(AdapterCutTest, TextValuesAreCutOnCharacterBoundaries) {
    const auto& c = GetParam();
    // Limit is not passed to the adapter. The assertion stops a case written for another limit
    // from being checked against the wrong one.
    ASSERT_EQ(c.Limit, 100u);
    EXPECT_TRUE(service.SendEvent("Cut", ParameterMap{{"K", c.Text}}));
    EXPECT_EQ(std::get<std::string>(OnlyEvent().Parameters[0].Value), c.Expected);
    // The number of errors follows from the case itself: one if the text had to change, none if it
    // fitted.
    EXPECT_EQ(log.Sink->Count(LogSeverity::Error), c.Text == c.Expected ? 0u : 1u);
}

// In the last case 1 + 50 * 2 gives 101 units. The fiftieth pair would take units 100 and 101, so
// it goes as a whole and 1 + 49 * 2 = 99 units remain, one fewer than allowed. The 101 two-byte
// characters are 202 bytes but 101 units, so just one is removed.
INSTANTIATE_TEST_SUITE_P(
    Utf16, AdapterCutTest,
    testing::Values(CutCase{"AsciiAtLimit", std::string(100, 'a'), 100, std::string(100, 'a')},
                    CutCase{"TwoByteCharactersCountOne", Repeat("\xC3\xA9", 101), 100,
                            Repeat("\xC3\xA9", 100)},
                    CutCase{"ThreeByteCharactersCountOne", Repeat("\xE2\x82\xAC", 100), 100,
                            Repeat("\xE2\x82\xAC", 100)},
                    CutCase{"PairsAtLimit", Repeat(Emoji, 50), 100, Repeat(Emoji, 50)},
                    CutCase{"PairAcrossTheLimitGoesWhole", "a" + Repeat(Emoji, 50), 100,
                            "a" + Repeat(Emoji, 49)}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.Label); });

TEST_F(FirebaseAnalyticsServiceTest, AnEventNameOfPairsIsCutToWholeCharacters) {
    // 1 + 20 * 2 is 41 units, one over the limit for names. Dropping the last pair leaves 39,
    // since 40 would split it.
    EXPECT_TRUE(service.SendEvent("x" + Repeat(Emoji, 20), ParameterMap()));
    EXPECT_EQ(OnlyEvent().Name, "x" + Repeat(Emoji, 19));
}

// ErrorLines holds the expected errors in order, without the "[SetUserProperty]: " prefix. The
// closing line about the property being set is not listed, since each case expects it.
struct PropertyCase {
    const char* Label;
    std::string Key;
    PlayerPropertyValue Value;
    std::string SentKey;
    std::string SentValue;
    std::vector<std::string> ErrorLines;
};

class AdapterPropertyTest : public FirebaseAnalyticsServiceTest,
                            public testing::WithParamInterface<PropertyCase> {};

TEST_P(AdapterPropertyTest, PropertiesAreSetAsCutText) {
    const auto& c = GetParam();
    EXPECT_TRUE(service.SetUserProperty(c.Key, c.Value));
    ASSERT_EQ(backend->UserPropertyHistory().size(), 1u);
    EXPECT_EQ(backend->UserPropertyHistory()[0].Name, c.SentKey);
    EXPECT_EQ(backend->UserPropertyHistory()[0].Value, c.SentValue);
    // The extra one is the closing line. This is an assertion because the loop below indexes the
    // log by the number of expected errors.
    ASSERT_EQ(log.Lines().size(), c.ErrorLines.size() + 1);
    for (std::size_t i = 0; i < c.ErrorLines.size(); ++i) {
        EXPECT_EQ(log.Lines()[i].Severity, LogSeverity::Error);
        EXPECT_EQ(log.Lines()[i].Text, "[SetUserProperty]: " + c.ErrorLines[i]);
    }
    EXPECT_EQ(log.Lines().back().Text, Blue + "[SetUserProperty]: Set Firebase user property " +
                                           c.SentKey + " : " + c.SentValue + "</color>");
}

// In the last case the key is cut first, from 30 to 24, and the error about the 37-unit value then
// names the cut key. The value limit of 36 is the length of a canonical UUID text, so a player id
// just fits, without room for a prefix.
INSTANTIATE_TEST_SUITE_P(
    Properties, AdapterPropertyTest,
    testing::Values(
        PropertyCase{"ZeroIsValid", "MinutesPlayed", 0, "MinutesPlayed", "0", {}},
        PropertyCase{"NegativeInteger", "CurrentCoin", -12, "CurrentCoin", "-12", {}},
        PropertyCase{"Double", "TotalRevenue", 0.125, "TotalRevenue", "0.125", {}},
        PropertyCase{"EmptyTextIsValid", "AdId", std::string(), "AdId", "", {}},
        PropertyCase{"KeyOf24IsNotCut", std::string(24, 'k'), 1, std::string(24, 'k'), "1", {}},
        PropertyCase{"KeyOf25IsCut",
                     std::string(25, 'k'),
                     1,
                     std::string(24, 'k'),
                     "1",
                     {"UserProperty key " + std::string(25, 'k') +
                      " is over character limit 24. Truncating..."}},
        PropertyCase{"ValueOf40IsCutTo36",
                     "PlayerAnalyticsId",
                     std::string(40, 'v'),
                     "PlayerAnalyticsId",
                     std::string(36, 'v'),
                     {"UserProperty PlayerAnalyticsId with value " + std::string(40, 'v') +
                      " is over character limit 36. Truncating..."}},
        PropertyCase{"BothCutTheValueLineNamesTheCutKey",
                     std::string(30, 'k'),
                     std::string(37, 'v'),
                     std::string(24, 'k'),
                     std::string(36, 'v'),
                     {"UserProperty key " + std::string(30, 'k') +
                          " is over character limit 24. Truncating...",
                      "UserProperty " + std::string(24, 'k') + " with value " +
                          std::string(37, 'v') + " is over character limit 36. Truncating..."}}),
    [](const testing::TestParamInfo<PropertyCase>& info) { return std::string(info.param.Label); });

// Only an unset text counts as invalid. Zero and the empty text are real values, such as no
// minutes played yet, and must get through. A refused property returns false and leaves one error,
// without the closing line and without a call recorded by the backend.
TEST_F(FirebaseAnalyticsServiceTest, AnUnsetTextPropertyIsRefused) {
    EXPECT_TRUE(FirebaseAnalyticsService::IsInvalidUserPropertyValue(nullptr));
    EXPECT_FALSE(FirebaseAnalyticsService::IsInvalidUserPropertyValue(std::string()));
    EXPECT_FALSE(FirebaseAnalyticsService::IsInvalidUserPropertyValue(0));
    EXPECT_FALSE(FirebaseAnalyticsService::IsInvalidUserPropertyValue(0.0f));
    EXPECT_FALSE(service.SetUserProperty("CampaignId", nullptr));
    EXPECT_TRUE(backend->UserPropertyHistory().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Severity, LogSeverity::Error);
    EXPECT_EQ(log.Lines()[0].Text,
              "[SetUserProperty]: Trying to set player property CampaignId with invalid value");
}

}  // namespace
