/*
 * These tests pin down how RecordingAnalyticsBackend sorts incoming calls: accepted ones go into
 * its event and property lists, ones that break a limit are refused with an error line, and ones
 * made while collection is off are dropped and counted apart. Collection starts off, so tests that
 * expect records switch it on first. CapturedLog objects are set up before the backend so the
 * number of log lines can be checked beside the counters. Dependency status names and the two
 * crash reporting switches are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tasks/MainLoopScheduler.h"
#include "sdk/analytics/AnalyticsBackendLimits.h"
#include "sdk/analytics/RecordingAnalyticsBackend.h"
#include "support/RecordingLogSink.h"

namespace {

using Sdk::AnalyticsBackendLimits;
using Sdk::AnalyticsParameter;
using Sdk::DependencyStatus;
using Sdk::RecordingAnalyticsBackend;
using Tarn::Shared::LogSeverity;

// Counts pieces, not bytes: Repeat(EAcute, 40) gives 40 characters in 80 bytes, which lets a case
// tell a byte limit from a character limit.
std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

const std::string Emoji = "\xF0\x9F\x9A\x97";  // one code point, two UTF-16 units
const std::string EAcute = "\xC3\xA9";         // one code point, one unit

TEST(DependencyStatusTest, NamesReadBackAsTheSameStatus) {
    const std::vector<DependencyStatus> all = {DependencyStatus::Available,
                                               DependencyStatus::UnavailableDisabled,
                                               DependencyStatus::UnavailableInvalid,
                                               DependencyStatus::UnavailableMissing,
                                               DependencyStatus::UnavailablePermission,
                                               DependencyStatus::UnavailableUpdateRequired,
                                               DependencyStatus::UnavailableUpdating,
                                               DependencyStatus::UnavailableOther};
    for (auto status : all) {
        DependencyStatus read = DependencyStatus::Available;
        // The return value has to be asserted too: read starts as Available, so for the first
        // status a parse that wrote nothing would still compare equal.
        ASSERT_TRUE(Sdk::TryParseDependencyStatus(Sdk::DependencyStatusName(status), read));
        EXPECT_EQ(read, status);
    }
    EXPECT_EQ(Sdk::DependencyStatusName(DependencyStatus::UnavailableMissing),
              "UnavailableMissing");
    // Starts from a value other than Available, so a failed parse that wrote the status or a
    // default into its output would show. The lower-case text also proves that matching is
    // case-sensitive.
    DependencyStatus unchanged = DependencyStatus::UnavailableOther;
    EXPECT_FALSE(Sdk::TryParseDependencyStatus("available", unchanged));
    EXPECT_EQ(unchanged, DependencyStatus::UnavailableOther);
}

TEST(AnalyticsBackendTest, DependencyCheckReportsTheConfiguredStatus) {
    Tarn::Shared::ScopedMainLoopScheduler loop;
    RecordingAnalyticsBackend backend(DependencyStatus::UnavailableUpdateRequired);
    auto task = backend.CheckAndFixDependenciesAsync();
    // Nothing runs the scheduler between the call and this check, so the task must already be
    // complete when it is returned.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), DependencyStatus::UnavailableUpdateRequired);
    backend.SetDependencyStatus(DependencyStatus::Available);
    EXPECT_EQ(backend.CheckAndFixDependenciesAsync().Result(), DependencyStatus::Available);
    EXPECT_EQ(backend.DependencyChecks(), 2);
}

// Label becomes the suffix of the generated test name, so it must be unique and made of letters,
// digits or underscores, as GoogleTest requires.
struct EventCase {
    const char* Label;
    std::string Name;
    std::vector<AnalyticsParameter> Parameters;
    bool Accepted;
};

class BackendEventLimitTest : public testing::TestWithParam<EventCase> {};

TEST_P(BackendEventLimitTest, RefusesOnlyWhatBreaksALimit) {
    TestSupport::CapturedLog log;
    RecordingAnalyticsBackend backend;
    backend.SetAnalyticsCollectionEnabled(true);
    const auto& c = GetParam();
    backend.LogEvent(c.Name, c.Parameters);
    // One call is made per case, so the three counts are 1, 0, 0 when it is accepted and 0, 1, 1
    // when it is refused. A refusal that logged nothing, or logged twice, fails here.
    EXPECT_EQ(backend.Events().size(), c.Accepted ? 1u : 0u);
    EXPECT_EQ(backend.RefusedCount(), c.Accepted ? 0u : 1u);
    EXPECT_EQ(log.Sink->Count(LogSeverity::Error), c.Accepted ? 0u : 1u);
    // A refused case leaves the list empty, so indexing it is kept behind this check.
    if (c.Accepted) {
        EXPECT_EQ(backend.Events()[0].Name, c.Name);
        EXPECT_EQ(backend.Events()[0].Parameters, c.Parameters);
    }
}

// The pairs sit on both sides of a limit: 40 units pass and 41 fail for names and keys, 100 pass
// and 101 fail for texts. Lengths are in UTF-16 units: 20 emoji plus "a" are just 21 code points
// but 41 units, so that name is refused, while 50 emoji are exactly 100 units and pass. Numbers
// have no length limit.
INSTANTIATE_TEST_SUITE_P(
    Limits, BackendEventLimitTest,
    testing::Values(
        EventCase{"NameAtLimit", std::string(40, 'a'), {}, true},
        EventCase{"NameOverLimit", std::string(41, 'a'), {}, false},
        EventCase{"NameOfTwoByteCharactersAtLimit", Repeat(EAcute, 40), {}, true},
        EventCase{"NameOfSurrogatePairsOverLimit", Repeat(Emoji, 20) + "a", {}, false},
        EventCase{"EmptyName", "", {}, false},
        EventCase{"KeyAtLimit", "E", {{std::string(40, 'k'), std::int64_t{1}}}, true},
        EventCase{"KeyOverLimit", "E", {{std::string(41, 'k'), std::int64_t{1}}}, false},
        EventCase{"TextAtLimit", "E", {{"K", Repeat(Emoji, 50)}}, true},
        EventCase{"TextOverLimit", "E", {{"K", std::string(101, 'v')}}, false},
        EventCase{"LongNumbersAreFine", "E", {{"K", 1e300}, {"L", std::int64_t{-1}}}, true}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.Label); });

TEST(AnalyticsBackendTest, UserPropertyLimitsAndLastValueWins) {
    TestSupport::CapturedLog log;
    RecordingAnalyticsBackend backend;
    backend.SetAnalyticsCollectionEnabled(true);
    backend.SetUserProperty(std::string(24, 'k'), std::string(36, 'v'));
    backend.SetUserProperty(std::string(25, 'k'), "v");
    backend.SetUserProperty("Key", std::string(37, 'v'));
    backend.SetUserProperty("Key", "first");
    backend.SetUserProperty("Key", "");
    // The two refusals are the 25-character name and the 37-character value. The other three calls
    // reach the history, including both settings of "Key".
    EXPECT_EQ(backend.RefusedCount(), 2u);
    EXPECT_EQ(log.Sink->Count(LogSeverity::Error), 2u);
    ASSERT_EQ(backend.UserPropertyHistory().size(), 3u);
    // An empty value is a legal setting that replaces "first"; it neither removes the entry nor
    // counts as a refusal.
    EXPECT_EQ(backend.UserProperties().at("Key"), "");
    EXPECT_EQ(backend.UserProperties().at(std::string(24, 'k')), std::string(36, 'v'));
}

TEST(AnalyticsBackendTest, NothingIsRecordedWhileCollectionIsOff) {
    TestSupport::CapturedLog log;
    RecordingAnalyticsBackend backend;
    backend.LogEvent("Early", {});
    backend.SetUserProperty("Key", "v");
    EXPECT_TRUE(backend.Events().empty());
    EXPECT_TRUE(backend.UserPropertyHistory().empty());
    // Events and properties share this counter, yet the log gets a single warning for both drops.
    EXPECT_EQ(backend.DroppedWhileDisabledCount(), 2u);
    EXPECT_EQ(log.Sink->Count(LogSeverity::Warning), 1u);

    backend.SetAnalyticsCollectionEnabled(true);
    backend.LogEvent("Late", {});
    // Switching collection on does not bring back "Early": what was dropped stays dropped.
    ASSERT_EQ(backend.Events().size(), 1u);
    EXPECT_EQ(backend.Events()[0].Name, "Late");
}

TEST(AnalyticsBackendTest, FatalCrashReportingNeedsBothSwitches) {
    RecordingAnalyticsBackend backend;
    backend.SetReportUncaughtExceptionsAsFatal(true);
    EXPECT_FALSE(backend.FatalCrashReportingOn());
    backend.SetCrashCollectionEnabled(true);
    EXPECT_TRUE(backend.FatalCrashReportingOn());
    backend.SetReportUncaughtExceptionsAsFatal(false);
    EXPECT_FALSE(backend.FatalCrashReportingOn());
}

}  // namespace
