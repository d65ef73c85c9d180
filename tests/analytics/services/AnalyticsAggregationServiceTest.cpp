/*
 * Puts the aggregation service between fake backends, an in-memory settings store, a captured log
 * and a hand-moved clock, then checks what comes out on each side. An event has its parameters
 * checked and its name counted for spamming; it is then held until synchronization with a
 * non-empty identity, or goes straight to the backends if the service was made with force.
 * Synchronization connects the backends, stores the identity, releases the held events and starts
 * the loop that counts minutes played. That loop moves on when a test advances the clock and then
 * runs a scheduler pass. Tests that need other backends or the forced mode replace the fixture's
 * service before sending anything.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "analytics/services/AnalyticsAggregationService.h"
#include "analytics/support/FakeAnalyticsService.h"
#include "engine/settings/InMemorySettingsStore.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/TarnLogger.h"
#include "foundation/tasks/CancellationTokenSource.h"
#include "foundation/tasks/MainLoopScheduler.h"
#include "foundation/time/Clock.h"
#include "persistence/json/SerializationExtension.h"
#include "persistence/saving/SavingService.h"
#include "support/RecordingLogSink.h"

namespace {

using AnalyticsTests::FakeAnalyticsService;
using AnalyticsTests::OtherFakeAnalyticsService;
using Tarn::Models::AcquisitionSourceModel;
using Tarn::Models::AnalyticsModel;
using Tarn::Models::DeviceModel;
using Tarn::Services::AnalyticsAggregationService;
using Tarn::Services::ParameterMap;
using Tarn::Services::PlayerPropertyValue;
using Tarn::Shared::DateTime;
using Tarn::Shared::LogSeverity;
using ConnectMode = FakeAnalyticsService::ConnectMode;
using MinutesPlayedModel = AnalyticsAggregationService::MinutesPlayedModel;

// Log texts are compared with their colour tags, so these must match character for character. The
// closing tag is written out in each expected line.
const std::string Yellow = "<color=#d9cd2b>";
const std::string Blue = "<color=#30d6ff>";

// SendEvent takes a shared pointer to a const map. A null pointer is accepted too and reaches the
// backend as an empty map.
std::shared_ptr<const ParameterMap> Map(std::initializer_list<ParameterMap::Entry> entries) {
    return std::make_shared<const ParameterMap>(entries);
}

// One campaign text is unset and the next is empty on purpose: both must go out as "d_undefined",
// while "ad-7" goes out unchanged. The values are fixed, so tests can compare the stored model and
// its JSON text with a second call.
AnalyticsModel Identity() {
    return AnalyticsModel("0b6f2c1e-8a3d-4f5e-9c7b-1a2b3c4d5e6f",
                          AcquisitionSourceModel("Organic", std::nullopt, "", "ad-7"),
                          {DeviceModel("device-1", "Pixel", "Android 14")});
}

// Declaration order is also construction order. The initializer of the service calls Make, which
// reads the logger and the saving service, so those must stay declared above it.
class AnalyticsAggregationServiceTest : public testing::Test {
protected:
    // Members are destroyed in reverse: the scheduler (and any task frame
    // queued in it) goes before the service.
    TestSupport::CapturedLog log;
    // Time starts at a fixed instant and moves only when a test advances it, so the spam window
    // and the minutes loop never depend on how fast the test runs.
    std::shared_ptr<Tarn::Shared::ManualClock> clock =
        std::make_shared<Tarn::Shared::ManualClock>(DateTime::Utc(2026, 6, 1, 9));
    Tarn::Shared::ScopedClock scopedClock{clock};
    std::shared_ptr<Engine::InMemorySettingsStore> store =
        std::make_shared<Engine::InMemorySettingsStore>();
    std::shared_ptr<Tarn::Services::TarnLogger> logger =
        std::make_shared<Tarn::Services::TarnLogger>();
    // The name given here becomes the front of the store key: a saved MinutesPlayedModel is found
    // under "Curbside-MinutesPlayedModel".
    std::shared_ptr<Tarn::Services::SavingService> saving =
        std::make_shared<Tarn::Services::SavingService>(logger, "Curbside", store);
    std::shared_ptr<FakeAnalyticsService> backend = std::make_shared<FakeAnalyticsService>();
    // Made without force, so events sent through it are held until a test synchronizes.
    std::unique_ptr<AnalyticsAggregationService> service = Make({backend});
    // Its token goes into SynchronizeWithServers and ends the minutes loop when cancelled.
    Tarn::Shared::CancellationTokenSource quit;
    Tarn::Shared::ScopedMainLoopScheduler loop;

    // Returns a new service and leaves the current one alone; a test assigns the result to replace
    // it. The logger and the saving service are shared, so the replacement logs to the same sink
    // and sees the same saved record. With force set, the service counts as synchronized from
    // construction.
    std::unique_ptr<AnalyticsAggregationService> Make(
        std::vector<std::shared_ptr<Tarn::Services::IAnalyticsService>> backends,
        bool force = false) {
        return std::make_unique<AnalyticsAggregationService>(
            std::move(backends), DeviceModel("device-1", "Pixel", "Android 14"), logger, saving,
            force);
    }

    // Expects the task to be finished when the call returns, which holds only while each connect
    // ends at once. A test with a pending connect has to call SynchronizeWithServers itself and
    // run passes. The minutes loop does not hold this task open; it has its own task, seen through
    // MinutesTracking.
    bool Synchronize(AnalyticsModel identity = Identity(), bool isNewAccount = true) {
        auto task =
            service->SynchronizeWithServers(std::move(identity), isNewAccount, quit.Token());
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }

    // One second of play: the minutes loop's wait ends on the next pass.
    void PlayOneSecond() {
        // The clock has to move before the pass. The other way round, the pass would find the wait
        // still running and the second would be noticed one call late.
        clock->AdvanceSeconds(1.0);
        loop.RunPass();
    }

    // Matches plain substrings, so brackets in a fragment stand for themselves. Lines come back in
    // logging order, whatever their severity.
    std::vector<std::string> LinesWith(const std::string& fragment) const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) {
            if (line.Text.find(fragment) != std::string::npos)
                lines.push_back(line.Text);
        }
        return lines;
    }

    // Reads the record from the store itself and not through the saving service, so an assertion
    // sees what was really written. The model's first number is seconds, its second is minutes.
    MinutesPlayedModel StoredMinutes() {
        return Tarn::Shared::FromJsonWithType<MinutesPlayedModel>(
            store->GetString("Curbside-MinutesPlayedModel", ""));
    }

    // Gives the names in the log's own order, oldest first.
    std::vector<std::string> RecentNames() const {
        std::vector<std::string> names;
        for (const auto& e : service->GetRecentlySentEvents())
            names.push_back(e.Name);
        return names;
    }
};

TEST_F(AnalyticsAggregationServiceTest, ANullBackendIsRefusedAtConstruction) {
    // Caught by hand because the message matters as well as the type. FAIL covers the case where
    // construction succeeds.
    try {
        Make({backend, nullptr});
        FAIL() << "no error";
    } catch (const Tarn::Shared::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "One of the analytics services is null");
    }
}

TEST_F(AnalyticsAggregationServiceTest, EventsAreHeldUntilSynchronizationAndReleasedInOrder) {
    // False here means "not sent yet", not "lost": the event is in the queue and goes out later.
    EXPECT_FALSE(
        service->SendEvent("PlayerAccountCreated", Map({{"TimeCreated", std::int64_t{5}}})));
    EXPECT_FALSE(service->SendEvent("PlayerLoggedIn", nullptr));
    EXPECT_TRUE(backend->Events.empty());
    EXPECT_EQ(service->QueuedEvents().size(), 2u);
    EXPECT_FALSE(service->HasSynchronizedWithServer());

    EXPECT_TRUE(Synchronize());
    EXPECT_TRUE(service->HasSynchronizedWithServer());
    EXPECT_TRUE(service->QueuedEvents().empty());
    // MinutesPlayed comes last, which shows that the held events are released before minutes
    // tracking reports its starting value for the new account.
    EXPECT_EQ(backend->EventNames(), (std::vector<std::string>{"PlayerAccountCreated",
                                                               "PlayerLoggedIn", "MinutesPlayed"}));
    EXPECT_EQ(backend->Events[0].Parameters, *Map({{"TimeCreated", std::int64_t{5}}}));
    EXPECT_TRUE(backend->Events[1].Parameters.Empty());

    EXPECT_TRUE(service->SendEvent("LevelStarted", Map({{"LevelNumber", 1}})));
    EXPECT_EQ(backend->Events.back().Name, "LevelStarted");
}

TEST_F(AnalyticsAggregationServiceTest, AForcedServiceSendsFromTheStart) {
    service = Make({backend}, true);
    EXPECT_TRUE(service->HasSynchronizedWithServer());
    EXPECT_TRUE(service->SendEvent("GameLoaded", Map({{"LoadTime", 250}})));
    ASSERT_EQ(backend->Events.size(), 1u);
    EXPECT_EQ(LinesWith("Sending event"),
              (std::vector<std::string>{
                  R"([SendEvent]: Sending event - Name: GameLoaded Payload:{"LoadTime":250})"}));
}

// The quotes inside the car name need escaping, so a backend that got differently written text
// would show up here. Two types of fake are used to show that the text does not depend on the
// backend.
TEST_F(AnalyticsAggregationServiceTest, EveryBackendGetsTheJsonTextTheServiceLogged) {
    auto other = std::make_shared<OtherFakeAnalyticsService>();
    service = Make({backend, other}, true);
    const auto map = Map({{"SelectedCar", std::string("Volt \"R\"")}, {"TopSpeedKmh", 96}});
    EXPECT_TRUE(service->SendEvent("LevelEnded", map));
    const std::string json = R"({"SelectedCar":"Volt \"R\"","TopSpeedKmh":96})";
    EXPECT_EQ(LinesWith("Sending event"),
              (std::vector<std::string>{"[SendEvent]: Sending event - Name: LevelEnded Payload:" +
                                        json}));
    ASSERT_EQ(backend->Events.size(), 1u);
    ASSERT_EQ(other->Events.size(), 1u);
    EXPECT_EQ(backend->Events[0].ParametersJson, json);
    EXPECT_EQ(other->Events[0].ParametersJson, json);
}

// The map holds a null value, which would normally cause two warnings. The empty log shows that
// the name is looked at first and ends the call silently.
TEST_F(AnalyticsAggregationServiceTest, AnEmptyNameIsIgnoredEntirely) {
    service = Make({backend}, true);
    EXPECT_FALSE(service->SendEvent("", Map({{"K", nullptr}})));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(backend->Events.empty());
}

// Label becomes part of the generated test name, so it must be unique and contain only letters,
// digits or underscores. ValidationLine is the text after the "[ParametersAreValid]: " prefix.
struct InvalidCase {
    const char* Label;
    ParameterMap Map;
    std::string ValidationLine;
};

class InvalidParametersTest : public AnalyticsAggregationServiceTest,
                              public testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidParametersTest, TheEventIsDroppedWithExactlyTwoWarnings) {
    EXPECT_TRUE(Synchronize());
    // Synchronizing has already sent a MinutesPlayed event and logged lines of its own. Both
    // records are emptied so that the counts below cover the broken event alone.
    backend->Events.clear();
    log.Sink->Lines.clear();
    const auto& c = GetParam();
    EXPECT_FALSE(service->SendEvent("Broken", std::make_shared<const ParameterMap>(c.Map)));
    EXPECT_TRUE(backend->Events.empty());
    EXPECT_TRUE(service->QueuedEvents().empty());
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].Severity, LogSeverity::Warning);
    EXPECT_EQ(log.Lines()[0].Text, "[ParametersAreValid]: " + c.ValidationLine);
    EXPECT_EQ(log.Lines()[1].Severity, LogSeverity::Warning);
    EXPECT_EQ(log.Lines()[1].Text, "[SendEvent]: Analytics event Broken parameters are invalid");
}

// Two cases hold a second fault after the first, which fixes that the check stops at the first bad
// pair in map order. In NullInTheSecondPair the null in B is reported and the empty text in C is
// not; in EmptyText the empty Origin is reported and the null in C is not.
INSTANTIATE_TEST_SUITE_P(
    Validation, InvalidParametersTest,
    testing::Values(
        InvalidCase{"NullInTheSecondPair",
                    {{"A", 1}, {"B", nullptr}, {"C", std::string()}},
                    "Analytics event parameter has a null value or empty key"},
        InvalidCase{
            "EmptyKey", {{"", 1}}, "Analytics event parameter has a null value or empty key"},
        InvalidCase{"EmptyText",
                    {{"A", std::string("a")}, {"Origin", std::string()}, {"C", nullptr}},
                    "Analytics event parameter Origin has an empty string value"}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return std::string(info.param.Label); });

// Parameters are checked before an event is queued, so a broken event cannot wait in the queue and
// surface at synchronization.
TEST_F(AnalyticsAggregationServiceTest, InvalidEventsAreDroppedAlsoBeforeSynchronization) {
    EXPECT_FALSE(service->SendEvent("Broken", Map({{"A", nullptr}})));
    EXPECT_TRUE(service->QueuedEvents().empty());
}

// The limit is inclusive: counts 1 to 100 pass quietly and count 101 logs an error. The report is
// only a notice, so the send still returns true and the backend ends up with 101 events.
TEST_F(AnalyticsAggregationServiceTest, TheHundredAndFirstSendInAWindowIsReportedAndStillSent) {
    service = Make({backend}, true);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(service->SendEvent("Tick", nullptr));
    EXPECT_EQ(log.Sink->Count(LogSeverity::Error), 0u);
    EXPECT_TRUE(service->SendEvent("Tick", nullptr));
    EXPECT_EQ(backend->Events.size(), 101u);
    EXPECT_EQ(
        LinesWith("spamming"),
        (std::vector<std::string>{"[SendEvent]: Analytics event with name \"Tick\" is "
                                  "suspectedly spamming - please review and test the event"}));
    EXPECT_EQ(log.Sink->Count(LogSeverity::Error), 1u);
}

TEST_F(AnalyticsAggregationServiceTest, TheWindowRestartsOnlyOnASendWhoseOwnCountIsAtMostAHundred) {
    service = Make({backend}, true);
    // Takes the count to 101, one past the limit, which gives the first report.
    for (int i = 0; i < 101; ++i)
        service->SendEvent("Tick", nullptr);
    ASSERT_EQ(LinesWith("spamming").size(), 1u);

    // More than a minute later a name past 100 is still reported: its own
    // call does not look at the window.
    clock->AdvanceSeconds(61);
    service->SendEvent("Tick", nullptr);
    EXPECT_EQ(LinesWith("spamming").size(), 2u);

    // A send of another name (count 1) restarts the window and clears every
    // count, its own included.
    service->SendEvent("Other", nullptr);
    // After the restart these sends count from 1 to 100, so the total stays at two reports. The
    // send that follows is number 101 and adds the third.
    for (int i = 0; i < 100; ++i)
        service->SendEvent("Tick", nullptr);
    EXPECT_EQ(LinesWith("spamming").size(), 2u);
    service->SendEvent("Tick", nullptr);
    EXPECT_EQ(LinesWith("spamming").size(), 3u);
}

TEST_F(AnalyticsAggregationServiceTest, AtExactlyAMinuteTheWindowHasNotPassed) {
    service = Make({backend}, true);
    for (int i = 0; i < 60; ++i)
        service->SendEvent("Tick", nullptr);
    clock->AdvanceSeconds(60);
    service->SendEvent("Other", nullptr);  // not more than a minute: counts stay
    // 60 earlier sends and these 41 make 101, one past the limit. Had the window restarted at
    // exactly 60 seconds, the count would be 41 and nothing would be reported.
    for (int i = 0; i < 41; ++i)
        service->SendEvent("Tick", nullptr);
    EXPECT_EQ(LinesWith("spamming").size(), 1u);
}

// Counting does not wait for a backend: an event that is merely held counts as well. The reported
// one is queued like the others, hence 101 in the queue.
TEST_F(AnalyticsAggregationServiceTest, CountingHappensBeforeSynchronizationToo) {
    for (int i = 0; i < 101; ++i)
        service->SendEvent("Early", nullptr);
    EXPECT_EQ(LinesWith("spamming").size(), 1u);
    EXPECT_EQ(service->QueuedEvents().size(), 101u);
}

TEST_F(AnalyticsAggregationServiceTest, FiftyTwoSendsLeaveTheLastFiftyOneInTheLog) {
    service = Make({backend}, true);
    std::vector<std::string> expected;
    for (int i = 1; i <= 52; ++i) {
        service->SendEvent("E" + std::to_string(i), nullptr);
        // E1 is left out of the expectation: after 52 sends the log has let go of the oldest,
        // leaving E2 to E52, which is 51 names.
        if (i > 1)
            expected.push_back("E" + std::to_string(i));
    }
    EXPECT_EQ(RecentNames(), expected);
}

TEST_F(AnalyticsAggregationServiceTest, TheLogHoldsTheCallersMapItself) {
    service = Make({backend}, true);
    auto map = Map({{"A", 1}});
    service->SendEvent("Shared", map);
    // Compares the two pointers, not the contents, so a copy with equal pairs would fail here.
    EXPECT_EQ(service->GetRecentlySentEvents().back().Parameters, map);
}

// The rejecting backend sits in the middle, so the third one getting the event shows that the loop
// goes on after a failure. One rejection is enough to make the whole send return false. The
// warning names the backend by its type, which is why a second fake type is needed.
TEST_F(AnalyticsAggregationServiceTest, ABackendRejectingAnEventIsNamedAndTheOthersStillGetIt) {
    auto other = std::make_shared<OtherFakeAnalyticsService>();
    other->SendResult = false;
    auto third = std::make_shared<FakeAnalyticsService>();
    service = Make({backend, other, third}, true);
    EXPECT_FALSE(service->SendEvent("LevelEnded", Map({{"LevelNumber", 3}})));
    EXPECT_EQ(backend->Events.size(), 1u);
    EXPECT_EQ(other->Events.size(), 1u);
    EXPECT_EQ(third->Events.size(), 1u);
    EXPECT_EQ(LinesWith("Failed to send"),
              (std::vector<std::string>{
                  "[SendEvent]: OtherFakeAnalyticsService Failed to send an event LevelEnded"}));
    EXPECT_EQ(log.Sink->Count(LogSeverity::Warning), 1u);
    // It still counts as sent for the log.
    EXPECT_EQ(RecentNames(), (std::vector<std::string>{"LevelEnded"}));
}

// CaughtLines is the expected number of both the caught-exception line and the "Unable to
// initialize" line, since the two appear together.
struct ConnectCase {
    const char* Label;
    ConnectMode Mode;
    bool Succeeded;
    std::size_t CaughtLines;
};

class ConnectOutcomeTest : public AnalyticsAggregationServiceTest,
                           public testing::WithParamInterface<ConnectCase> {};

// A connect that completes with false is not treated as a failure; only an exception makes the
// result false. The summary line says 2 services in each case, because it counts the backends that
// were tried and not those that succeeded.
TEST_P(ConnectOutcomeTest, OnlyAConnectErrorMakesTheSynchronizationFail) {
    const auto& c = GetParam();
    auto healthy = std::make_shared<OtherFakeAnalyticsService>();
    backend->Mode = c.Mode;
    service = Make({backend, healthy});
    service->SendEvent("Held", nullptr);
    EXPECT_EQ(Synchronize(), c.Succeeded);
    EXPECT_EQ(backend->Connects, 1);
    EXPECT_EQ(healthy->Connects, 1);
    EXPECT_EQ(
        LinesWith("[WithExceptionCatching]: Caller: SynchronizeWithServers failed a task").size(),
        c.CaughtLines);
    EXPECT_EQ(LinesWith("Unable to initialize some of the analytics services").size(),
              c.CaughtLines);
    EXPECT_EQ(LinesWith("[SynchronizeWithServers]: Initialized 2 IAnalyticsService with success "
                        "result \"" +
                        std::string(c.Succeeded ? "True" : "False") + "\"")
                  .size(),
              1u);
    // Synchronization goes on either way: the held event is released.
    EXPECT_EQ(healthy->Events.front().Name, "Held");
}

// An exception can leave the connect call directly or arrive through the returned task. The last
// two cases require the same outcome for both ways.
INSTANTIATE_TEST_SUITE_P(
    Connects, ConnectOutcomeTest,
    testing::Values(ConnectCase{"ReturnsTrue", ConnectMode::True, true, 0},
                    ConnectCase{"ReturnsFalse", ConnectMode::False, true, 0},
                    ConnectCase{"TaskFails", ConnectMode::FailTask, false, 1},
                    ConnectCase{"RaisesAtTheCall", ConnectMode::RaiseAtCall, false, 1}),
    [](const testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.Label); });

// Calls the service directly, because the Synchronize helper expects a finished task and would
// fail while the connect is open.
TEST_F(AnalyticsAggregationServiceTest, SynchronizationWaitsForASlowConnect) {
    backend->Mode = ConnectMode::Pending;
    service->SendEvent("Held", nullptr);
    auto task = service->SynchronizeWithServers(Identity(), true, quit.Token());
    // Passes alone must not finish the task or release the held event; the connect has to be
    // settled first.
    loop.RunPass();
    loop.RunPass();
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_TRUE(backend->Events.empty());
    backend->PendingConnect.SetResult(true);
    // Gives the waiting synchronization its turn now that the connect has a result.
    loop.RunPass();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(backend->Events.front().Name, "Held");
}

// The result is false, yet the service counts as synchronized and keeps the identity. The queue is
// emptied although there is no backend to receive the held event.
TEST_F(AnalyticsAggregationServiceTest, WithoutBackendsSynchronizationStillStoresTheIdentity) {
    service = Make({});
    service->SendEvent("Held", nullptr);
    EXPECT_FALSE(Synchronize());
    EXPECT_EQ(LinesWith("[SynchronizeWithServers]: Did not initialize any IAnalyticsService "
                        "because none were defined")
                  .size(),
              1u);
    EXPECT_TRUE(service->HasSynchronizedWithServer());
    EXPECT_EQ(service->AnalyticsModel(), Identity());
    EXPECT_TRUE(service->QueuedEvents().empty());
}

TEST_F(AnalyticsAggregationServiceTest, IdentityPropertiesGoOutWithUnsetOrEmptyTextsUndefined) {
    EXPECT_TRUE(Synchronize());
    std::vector<std::pair<std::string, PlayerPropertyValue>> properties;
    for (const auto& p : backend->Properties)
        properties.emplace_back(p.Key, p.Value);
    ASSERT_GE(properties.size(), 5u);
    // The account is new, so a MinutesPlayed property follows the identity ones. Cutting the list
    // to five leaves just the identity properties, whose order is checked too.
    properties.resize(5);
    EXPECT_EQ(properties,
              (std::vector<std::pair<std::string, PlayerPropertyValue>>{
                  {"PlayerAnalyticsId", std::string("0b6f2c1e-8a3d-4f5e-9c7b-1a2b3c4d5e6f")},
                  {"AcquisitionPlatform", std::string("Organic")},
                  {"CampaignId", std::string("d_undefined")},
                  {"AdSetId", std::string("d_undefined")},
                  {"AdId", std::string("ad-7")}}));
    const auto green = LinesWith("Setting player properties: ");
    ASSERT_EQ(green.size(), 1u);
    EXPECT_EQ(green[0],
              "<color=#1ad94a>[SetAcquisitionPlayerProperties]: Setting player "
              "properties: " +
                  Tarn::Shared::ToJson(Identity()) + "</color>");
    EXPECT_EQ(
        LinesWith("Setting analytics player property CampaignId:d_undefined"),
        (std::vector<std::string>{Blue + "[SetPlayerProperty]: Setting analytics player property "
                                         "CampaignId:d_undefined</color>"}));
}

// Unlike events, properties are not queued: both backends have them although no synchronization
// has run.
TEST_F(AnalyticsAggregationServiceTest, PlayerPropertiesGoOutAtOnceAlsoBeforeSynchronization) {
    auto other = std::make_shared<OtherFakeAnalyticsService>();
    service = Make({backend, other});
    EXPECT_TRUE(service->SetPlayerProperty("CurrentCoin", 300));
    EXPECT_TRUE(service->SetPlayerProperty("TotalRevenue", 0.5));
    ASSERT_EQ(backend->Properties.size(), 2u);
    EXPECT_EQ(other->Properties.size(), 2u);
    EXPECT_EQ(backend->Properties[0].Value, PlayerPropertyValue(300));
    EXPECT_EQ(
        LinesWith("Setting analytics player property"),
        (std::vector<std::string>{
            Blue + "[SetPlayerProperty]: Setting analytics player property CurrentCoin:300</color>",
            Blue + "[SetPlayerProperty]: Setting analytics player property "
                   "TotalRevenue:0.5</color>"}));
}

// A default-made model stands for "no analytics". The service then stays unsynchronized, so the
// event held earlier and the one sent afterwards both remain in the queue.
TEST_F(AnalyticsAggregationServiceTest, AnEmptyIdentityDisablesAnalyticsAndKeepsEventsHeld) {
    service->SendEvent("Held", nullptr);
    EXPECT_FALSE(Synchronize(AnalyticsModel()));
    EXPECT_EQ(
        LinesWith("Not collecting analytics because they are disabled"),
        (std::vector<std::string>{Yellow + "[SynchronizeWithServers]: Not collecting analytics "
                                           "because they are disabled</color>"}));
    EXPECT_FALSE(service->ShouldCollectAnalytics());
    EXPECT_FALSE(service->HasSynchronizedWithServer());
    EXPECT_EQ(service->QueuedEvents().size(), 1u);
    EXPECT_FALSE(service->SendEvent("Later", nullptr));
    EXPECT_EQ(service->QueuedEvents().size(), 2u);
    EXPECT_TRUE(backend->Events.empty());
    // No minutes are counted.
    EXPECT_FALSE(service->MinutesTracking().IsValid());
    // 61 seconds is more than a full minute, so a running loop would have saved a record by now.
    for (int i = 0; i < 61; ++i)
        PlayOneSecond();
    EXPECT_FALSE(store->HasKey("Curbside-MinutesPlayedModel"));
}

// Here a synchronization had succeeded before the identity was cleared, and a send is refused
// outright. That differs from a service that never had an identity, which goes on holding events.
TEST_F(AnalyticsAggregationServiceTest, SendingAfterTheIdentityWasClearedIsRefusedWithAWarning) {
    EXPECT_TRUE(Synchronize());
    quit.Cancel();  // end the first run's minutes loop
    backend->Events.clear();
    EXPECT_FALSE(Synchronize(AnalyticsModel()));
    log.Sink->Lines.clear();
    EXPECT_FALSE(service->SendEvent("LevelStarted", nullptr));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Severity, LogSeverity::Warning);
    EXPECT_EQ(log.Lines()[0].Text, "[SendEvent]: Not sending analytics because they are disabled");
    EXPECT_TRUE(backend->Events.empty());
    EXPECT_TRUE(service->QueuedEvents().empty());
}

TEST_F(AnalyticsAggregationServiceTest, WhileDisabledTheHeldEventsAreBoundedKeepingTheNewest) {
    EXPECT_FALSE(Synchronize(AnalyticsModel()));
    const std::size_t bound = AnalyticsAggregationService::MaxQueuedEventsWhileDisabled;
    // Five events more than the bound push out E0 to E4, so the queue runs from E5 to the last one
    // sent. Five are dropped but the warning is logged once.
    for (std::size_t i = 0; i < bound + 5; ++i) {
        // Distinct names keep the spam watch quiet.
        service->SendEvent("E" + std::to_string(i), nullptr);
    }
    EXPECT_EQ(service->QueuedEvents().size(), bound);
    EXPECT_EQ(service->QueuedEvents().front().Name, "E5");
    EXPECT_EQ(service->QueuedEvents().back().Name, "E" + std::to_string(bound + 4));
    EXPECT_EQ(LinesWith("dropping the oldest held events").size(), 1u);
}

// Sends the same number as the test above, but with no synchronization attempted. Nothing may be
// dropped, since the coming synchronization would still release these events.
TEST_F(AnalyticsAggregationServiceTest, BeforeSynchronizationHeldEventsHaveNoBound) {
    const std::size_t count = AnalyticsAggregationService::MaxQueuedEventsWhileDisabled + 5;
    for (std::size_t i = 0; i < count; ++i)
        service->SendEvent("E" + std::to_string(i), nullptr);
    EXPECT_EQ(service->QueuedEvents().size(), count);
}

TEST_F(AnalyticsAggregationServiceTest, CreateAnalyticsModelGivesARandomVersionFourUuid) {
    const AcquisitionSourceModel source("Organic", std::nullopt, std::nullopt, std::nullopt);
    auto first = service->CreateAnalyticsModel(source);
    auto second = service->CreateAnalyticsModel(source);
    ASSERT_TRUE(first.IsCompleted());
    const AnalyticsModel model = first.Result();
    // The third group must start with 4, the version, and the fourth with 8, 9, a or b, the
    // variant of a standard UUID. Upper-case digits are not accepted.
    const std::regex canonical(
        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    ASSERT_TRUE(model.PlayerAnalyticsId.has_value());
    EXPECT_TRUE(std::regex_match(*model.PlayerAnalyticsId, canonical)) << *model.PlayerAnalyticsId;
    EXPECT_NE(model.PlayerAnalyticsId, second.Result().PlayerAnalyticsId);
    EXPECT_EQ(model.AcquisitionSourceModel, source);
    // The device comes from the service's constructor; the caller passes just the acquisition
    // source.
    EXPECT_EQ(model.DeviceInfo,
              (std::vector<DeviceModel>{DeviceModel("device-1", "Pixel", "Android 14")}));
}

TEST_F(AnalyticsAggregationServiceTest, ANewAccountStartsAtZeroSavedAtOnceWithAForcedWrite) {
    // Flushes are compared with this starting count, so requests made while the fixture was built
    // do not matter.
    const int flushesBefore = store->FlushRequests();
    EXPECT_TRUE(Synchronize(Identity(), true));
    EXPECT_EQ(backend->EventNames(), (std::vector<std::string>{"MinutesPlayed"}));
    EXPECT_EQ(backend->Events[0].Parameters, *Map({{"MinutesPlayed", 0}}));
    EXPECT_EQ(backend->Properties.back().Key, "MinutesPlayed");
    EXPECT_EQ(backend->Properties.back().Value, PlayerPropertyValue(0));
    EXPECT_TRUE(store->HasKey("Curbside-MinutesPlayedModel"));
    EXPECT_EQ(StoredMinutes(), MinutesPlayedModel(0, 0));
    EXPECT_EQ(store->FlushRequests(), flushesBefore + 1);
    EXPECT_EQ(LinesWith("Starting to track minutes played starting from "),
              (std::vector<std::string>{"[TrackMinutesPlayed]: Starting to track minutes played "
                                        "starting from " +
                                        Tarn::Shared::ToJson(MinutesPlayedModel(0, 0))}));

    // Every second is saved without a flush; minute 1 comes after 60 seconds.
    PlayOneSecond();
    EXPECT_EQ(StoredMinutes(), MinutesPlayedModel(1, 0));
    // One second is already played, so these 58 bring the total to 59 and no new event may appear.
    // The next second is the 60th: it reports minute 1 and puts the seconds back to 0.
    for (int i = 0; i < 58; ++i)
        PlayOneSecond();
    EXPECT_EQ(backend->EventNames().size(), 1u);
    PlayOneSecond();
    EXPECT_EQ(backend->EventNames(), (std::vector<std::string>{"MinutesPlayed", "MinutesPlayed"}));
    EXPECT_EQ(backend->Events[1].Parameters, *Map({{"MinutesPlayed", 1}}));
    EXPECT_EQ(backend->Properties.back().Value, PlayerPropertyValue(1));
    EXPECT_EQ(StoredMinutes(), MinutesPlayedModel(0, 1));
    // 60 further saves have happened, but the only flush is still the one for the starting record.
    EXPECT_EQ(store->FlushRequests(), flushesBefore + 1);
}

TEST_F(AnalyticsAggregationServiceTest,
       AnExistingAccountAtFiftyNineSecondsReportsMinuteFourAfterASecond) {
    // Result is read so that the save is finished before synchronization loads the record.
    saving->SaveData(MinutesPlayedModel(59, 3)).Result();
    EXPECT_TRUE(Synchronize(Identity(), false));
    // With a saved record there is no starting event. The first report comes when a minute fills:
    // 59 + 1 seconds gives minute 3 + 1 = 4.
    EXPECT_TRUE(backend->Events.empty());
    PlayOneSecond();
    EXPECT_EQ(backend->EventNames(), (std::vector<std::string>{"MinutesPlayed"}));
    EXPECT_EQ(backend->Events[0].Parameters, *Map({{"MinutesPlayed", 4}}));
    EXPECT_EQ(backend->Properties.back().Key, "MinutesPlayed");
    EXPECT_EQ(backend->Properties.back().Value, PlayerPropertyValue(4));
    EXPECT_EQ(StoredMinutes(), MinutesPlayedModel(0, 4));
}

// A record written by the loop holds less than 60 seconds, but a loaded one may not. The rollover
// is checked before the first wait, so minute 7 becomes 8 without a second being played.
TEST_F(AnalyticsAggregationServiceTest, ARestoredRecordAtSixtySecondsRollsOverAtOnce) {
    saving->SaveData(MinutesPlayedModel(60, 7)).Result();
    EXPECT_TRUE(Synchronize(Identity(), false));
    EXPECT_EQ(backend->EventNames(), (std::vector<std::string>{"MinutesPlayed"}));
    EXPECT_EQ(backend->Events[0].Parameters, *Map({{"MinutesPlayed", 8}}));
}

TEST_F(AnalyticsAggregationServiceTest, AnExistingAccountWithoutARecordStartsFromZeroWithAWarning) {
    EXPECT_TRUE(Synchronize(Identity(), false));
    EXPECT_EQ(LinesWith("Existing account did not have minutes played saved locally"),
              (std::vector<std::string>{
                  "[SynchronizeWithServers]: Existing account did not have minutes played saved "
                  "locally - this should not happen because it skews minute retention - consider "
                  "adding minutes played to backend"}));
    EXPECT_EQ(backend->EventNames(), (std::vector<std::string>{"MinutesPlayed"}));
    EXPECT_EQ(backend->Events[0].Parameters, *Map({{"MinutesPlayed", 0}}));
    // Unlike a new account, this path reports minute 0 without saving it. The record first appears
    // after one second of play.
    EXPECT_FALSE(store->HasKey("Curbside-MinutesPlayedModel"));
    PlayOneSecond();
    EXPECT_EQ(StoredMinutes(), MinutesPlayedModel(1, 0));
}

TEST_F(AnalyticsAggregationServiceTest, SettingTheTokenEndsMinutesTracking) {
    EXPECT_TRUE(Synchronize());
    PlayOneSecond();
    quit.Cancel();
    // 120 more seconds would have filled two minutes. The record staying at one second shows that
    // the loop has ended; it ends as cancelled, without an error in the log.
    for (int i = 0; i < 120; ++i)
        PlayOneSecond();
    EXPECT_EQ(StoredMinutes(), MinutesPlayedModel(1, 0));
    EXPECT_TRUE(service->MinutesTracking().IsCompleted());
    EXPECT_TRUE(service->MinutesTracking().IsCanceled());
    EXPECT_EQ(log.Sink->Count(LogSeverity::Error), 0u);
}

TEST_F(AnalyticsAggregationServiceTest, TrackingStopsTouchingAServiceThatIsGone) {
    EXPECT_TRUE(Synchronize());
    // Destroys the service while its loop is still waiting in the scheduler. The passes below
    // resume that loop, which must notice the loss and neither save nor send; the backend can
    // still be read because the fixture holds it too.
    service.reset();
    for (int i = 0; i < 61; ++i)
        PlayOneSecond();
    EXPECT_EQ(StoredMinutes(), MinutesPlayedModel(0, 0));
    EXPECT_EQ(backend->EventNames(), (std::vector<std::string>{"MinutesPlayed"}));
}

// Shutting down during start-up: the service and every other holder of its
// logger go while a connect is still pending. The failed connect is then still
// logged (the wait keeps the logger), and synchronization ends without
// touching the service.
TEST_F(AnalyticsAggregationServiceTest, AConnectFailingAfterTheServiceWentIsStillLogged) {
    backend->Mode = ConnectMode::Pending;
    auto task = service->SynchronizeWithServers(Identity(), true, quit.Token());
    // Runs one pass with the connect still open, so the teardown below happens in the middle of
    // the wait.
    loop.RunPass();
    // A weak pointer, so that watching the logger does not itself keep it alive.
    std::weak_ptr<Tarn::Services::TarnLogger> watch = logger;
    service.reset();
    saving.reset();
    logger.reset();
    // The fixture and the objects it held have let go of the logger, so what keeps it alive now is
    // the pending wait.
    EXPECT_FALSE(watch.expired());
    backend->PendingConnect.SetException(
        std::make_exception_ptr(Tarn::Shared::InvalidOperationException("offline")));
    loop.RunPass();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    EXPECT_EQ(
        LinesWith("[WithExceptionCatching]: Caller: SynchronizeWithServers failed a task").size(),
        1u);
    // With the task finished the last holder is gone; a logger still alive here would mean that
    // the wait leaked it.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
