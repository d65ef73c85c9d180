/*
 * Checks how attribution data travels from an SDK callback, through the receiver's stored maps and
 * completion source, into the acquisition record that the service returns. Each test builds its
 * own AttributionWorld, choosing what the SDK answers and after how many seconds, and moves the
 * engine forward by hand. The receiver tests mostly call the callbacks directly, while the flow
 * tests start Synchronize, pump game time and read the finished task. Two logs are involved:
 * world.Log.Sink holds the engine-side lines, and world.Logger holds the lines the service writes.
 * A record can be settled by data, by a failure, by the time-out or by the loss of the receiver,
 * and the expected log lines tell these endings apart.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/attribution/AppsFlyerReceiver.h"
#include "analytics/support/AttributionTestWorld.h"
#include "engine/core/Lifetime.h"
#include "engine/loop/Time.h"

namespace {

using AttributionTests::AttributionWorld;
using Sdk::AttributionAnswer;
using Tarn::Models::AcquisitionSourceModel;
using Tarn::Services::AppsFlyerReceiver;
using Tarn::Shared::LogSeverity;
using Text = std::optional<std::string>;

// Returns copies of the matching texts in the order they were logged, so a caller can check both
// how many lines matched and what they said. No match gives an empty vector, and an empty fragment
// would match each line.
std::vector<std::string> Fragments(const TestSupport::RecordingLogSink& sink,
                                   const std::string& fragment) {
    std::vector<std::string> out;
    for (const auto& line : sink.Lines)
        if (line.Text.find(fragment) != std::string::npos)
            out.push_back(line.Text);
    return out;
}

TEST(AppsFlyerReceiver, TheFirstReceiverIsTheInstanceAndALaterOneDestroysItself) {
    AttributionWorld world;
    // Held as a Ref and not as a plain reference, because the test later asks whether the
    // component is still alive, and a Ref turns false once its component has been destroyed.
    Engine::Ref<AppsFlyerReceiver> first = AppsFlyerReceiver::Instance;
    ASSERT_TRUE(first);
    EXPECT_EQ(world.Log.Sink->Count("[Awake]: Apssflyer instance is set"), 1u);
    EXPECT_EQ(world.Log.Sink->Count("#d9cd2b"), 1u) << "written in yellow";

    Engine::Ref<AppsFlyerReceiver> second;
    // The callback captures the outer variable by reference, so the component made while the scene
    // loads can still be examined after it is gone.
    world.World.LoadScene(1, "Later", [&second](Engine::Scene& scene) {
        second = scene.CreateGameObject("Attribution").AddComponent<AppsFlyerReceiver>();
    });
    // The frames let the scene load and the duplicate's own destruction take effect. Without them
    // the checks below would look at a state that has not settled yet.
    world.World.Pump(2);

    EXPECT_FALSE(second);
    EXPECT_TRUE(first) << "the first one survived the scene change";
    EXPECT_EQ(AppsFlyerReceiver::Instance, first);
    EXPECT_EQ(world.Log.Sink->Count("[Awake]: Apssflyer instance already exists, destroying this"),
              1u);
    // Still one after the second receiver has come and gone, so the later one took the destroying
    // branch and never announced itself as the instance.
    EXPECT_EQ(world.Log.Sink->Count("[Awake]: Apssflyer instance is set"), 1u);
}

TEST(AppsFlyerReceiver, StartInitialisesTheSdkWithTheConfiguredKeys) {
    // The Never answer keeps the SDK silent, so what is checked here comes from the start-up alone
    // and not from a callback.
    AttributionWorld world(AttributionWorld::Answer(AttributionAnswer::Never, 0));
    Sdk::LocalAttributionSdk* sdk = world.Receiver().AttributionSdk();
    ASSERT_NE(sdk, nullptr);
    EXPECT_TRUE(sdk->IsStarted());
    EXPECT_EQ(sdk->AppId(), "curbside.test");
    // Reading the answer mode back shows that the options given to the world reached the SDK
    // object which the receiver owns or uses.
    EXPECT_EQ(sdk->Options().Answer, AttributionAnswer::Never);
}

TEST(AppsFlyerReceiver, CallbacksStoreTheirDataAndCompleteTheSourceOnce) {
    // With a silent SDK, the callbacks made by hand below are the only ones, which is what makes
    // the exact lists of lines and results predictable.
    AttributionWorld world(AttributionWorld::Answer(AttributionAnswer::Never, 0));
    AppsFlyerReceiver& receiver = world.Receiver();
    // The task is taken before any callback, so this test covers a waiter who came first. The
    // failure test below takes it after the callback and covers the late one.
    auto received = receiver.ConversionDataReceivedTaskCompletionSource.GetTask();

    receiver.onConversionDataSuccess(R"({"is_first_launch":true,"af_status":"Organic"})");
    ASSERT_TRUE(received.IsCompleted());
    // Comparing the dumped text also checks the key order: is_first_launch stays ahead of
    // af_status, as in the incoming text, and is not sorted behind it.
    EXPECT_EQ(received.Result()->dump(), R"({"is_first_launch":true,"af_status":"Organic"})");
    EXPECT_EQ(receiver.ConversionDataResult, received.Result().value());
    EXPECT_EQ(world.Log.Sink->Count(
                  R"(Conversion Data received: {"is_first_launch":true,"af_status":"Organic"})"),
              1u);

    // A later callback replaces the stored map only.
    receiver.onConversionDataSuccess(R"({"is_first_launch":false})");
    EXPECT_EQ(receiver.ConversionDataResult.dump(), R"({"is_first_launch":false})");
    // The task keeps the first map because a completion source is settled once. Code that awaited
    // it must therefore not expect later data to show up there.
    EXPECT_EQ(received.Result()->dump(), R"({"is_first_launch":true,"af_status":"Organic"})");
    receiver.onConversionDataFail("late failure");
    // A failure clears the stored map even though good data came earlier, while the settled task
    // still holds its two keys.
    EXPECT_TRUE(receiver.ConversionDataResult.empty());
    EXPECT_EQ(received.Result()->size(), 2u);

    // The SDK's debug lines record all three callbacks in call order, including the two that came
    // after the source was completed.
    EXPECT_EQ(
        receiver.AttributionSdk()->DebugLines(),
        (std::vector<std::string>{
            R"(AttributionSdk onConversionDataSuccess: {"is_first_launch":true,"af_status":"Organic"})",
            R"(AttributionSdk onConversionDataSuccess: {"is_first_launch":false})",
            "AttributionSdk onConversionDataFail: late failure"}));
}

TEST(AppsFlyerReceiver, AFailureCallbackGivesAnEmptyMapAndAWarning) {
    AttributionWorld world(AttributionWorld::Answer(AttributionAnswer::Never, 0));
    AppsFlyerReceiver& receiver = world.Receiver();
    receiver.onConversionDataFail("no network");
    auto received = receiver.ConversionDataReceivedTaskCompletionSource.GetTask();
    ASSERT_TRUE(received.IsCompleted());
    // A failure completes the task with a map that is present but empty. That differs from text
    // which cannot be read as a map, where the service later logs a blank in place of the count.
    ASSERT_TRUE(received.Result().has_value());
    EXPECT_TRUE(received.Result()->empty());
    auto lines = Fragments(*world.Log.Sink, "no network");
    ASSERT_EQ(lines.size(), 1u);
    // The check reads the last line of the sink, so it also requires that nothing is logged after
    // the warning.
    EXPECT_EQ(world.Log.Sink->Lines.back().Severity, LogSeverity::Warning);

    receiver.onConversionDataFail("");  // an empty error text still logs a (blank) warning
    EXPECT_EQ(world.Log.Sink->Lines.back().Severity, LogSeverity::Warning);
}

TEST(AppsFlyerReceiver, AppOpenAttributionIsStoredApart) {
    AttributionWorld world(AttributionWorld::Answer(AttributionAnswer::Never, 0));
    AppsFlyerReceiver& receiver = world.Receiver();
    receiver.onAppOpenAttribution(R"({"deep_link":"x"})");
    EXPECT_EQ(receiver.AttributionDataResult.dump(), R"({"deep_link":"x"})");
    EXPECT_EQ(world.Log.Sink->Count(R"(Attribution Data received: {"deep_link":"x"})"), 1u);
    // The two kinds of data have separate storage. An app-open callback must neither fill the
    // conversion map nor complete the source, or a waiting service would take a deep link for the
    // answer to its request.
    EXPECT_TRUE(receiver.ConversionDataResult.empty());
    EXPECT_FALSE(receiver.ConversionDataReceivedTaskCompletionSource.GetTask().IsCompleted());

    receiver.onAppOpenAttributionFailure("gone");
    // Failure clears this map in the same way as the conversion failure clears its own.
    EXPECT_TRUE(receiver.AttributionDataResult.empty());
    EXPECT_EQ(world.Log.Sink->Lines.back().Severity, LogSeverity::Warning);
}

TEST(AttributionFlow, DataArrivingAfterOneSecondGivesAFilledRecord) {
    // Five keys, which is the number expected in the first service line, "Conversion Data: 5".
    // Four of them feed the record and the flag decides whether there is a record to fill.
    Sdk::ConversionData data = {{"is_first_launch", true},
                                {"media_source", "adnet"},
                                {"campaign", "spring"},
                                {"adset", "set-1"},
                                {"adgroup", "ad-7"}};
    AttributionWorld world(AttributionWorld::Answer(AttributionAnswer::ConversionData, 1.0, data));
    auto task = world.Synchronize();
    // 0.95 seconds stops just short of the answer at 1.0, and the further 0.2 goes to about 1.15.
    // The margins leave room for time moving in whole frames.
    world.World.PumpSeconds(0.95);
    EXPECT_FALSE(task.IsCompleted());
    world.World.PumpSeconds(0.2);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(),
              AcquisitionSourceModel(Text("adnet"), Text("spring"), Text("set-1"), Text("ad-7")));
    // Asserted before the lines are indexed, so that a missing line ends the test here instead of
    // reading past the end of the vector.
    ASSERT_EQ(world.Logger->Lines.size(), 3u);
    EXPECT_EQ(world.Logger->Lines[0].Message, "Conversion Data: 5");
    EXPECT_EQ(world.Logger->Lines[1].Message, data.dump());
    // Only a fragment is matched, so the rest of the record's text form can change without
    // touching this test.
    EXPECT_NE(world.Logger->Lines[2].Message.find(R"("AcquisitionPlatform":"adnet")"),
              std::string::npos);
    for (const auto& line : world.Logger->Lines) {
        EXPECT_EQ(line.Level, Tarn::Shared::LoggingLevel::Message);
        EXPECT_EQ(line.Caller, "SynchronizeWithServers");
    }

    // A second call in the same run answers at once with the same record.
    world.Logger->Lines.clear();
    // No frame is pumped between this call and the check, so the answer must already be complete
    // when the call returns.
    auto again = world.Synchronize();
    ASSERT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(again.Result(), task.Result());
}

TEST(AttributionFlow, TheTimeOutEndsTheWaitAtFiveSecondsOfGameTime) {
    AttributionWorld world(AttributionWorld::Answer(AttributionAnswer::Never, 0));
    world.World.PumpSeconds(2);  // time before the request does not count
    auto task = world.Synchronize();
    // Taken right after the request, so the two seconds pumped earlier drop out of the differences
    // computed below.
    double asked = Engine::Time::TimeSinceStart();

    // Stopped game time holds the time-out back.
    Engine::Time::SetTimeScale(0);
    // Ten pumped seconds are twice the limit, yet at a time scale of zero they add nothing to game
    // time. A time-out measured by the real clock or by pumped time would end the task here.
    world.World.PumpSeconds(10);
    EXPECT_FALSE(task.IsCompleted());
    Engine::Time::SetTimeScale(1);

    // Stops on the first frame at which 4.9 seconds of game time have passed since the request,
    // just before the limit.
    world.World.PumpUntil([&] { return Engine::Time::TimeSinceStart() - asked >= 4.9; });
    EXPECT_FALSE(task.IsCompleted());
    world.World.PumpUntil([&] { return task.IsCompleted(); }, 30);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    // The end must fall from 5.0 up to but not including 5.1 seconds. The wait is checked frame by
    // frame, so it may run slightly over the limit but may not end early.
    EXPECT_GE(Engine::Time::TimeSinceStart() - asked, 5.0);
    EXPECT_LT(Engine::Time::TimeSinceStart() - asked, 5.1);
    EXPECT_EQ(task.Result(), AcquisitionSourceModel());

    auto timeouts =
        Fragments(*world.Log.Sink, "Timeout while waiting for AppsFlyer conversion data.");
    ASSERT_EQ(timeouts.size(), 1u);
    // The service logs a count of 0 here, so a time-out hands it an empty map and not a missing
    // one. The error line then follows as the second entry.
    EXPECT_EQ(world.ServiceLines(),
              (std::vector<std::string>{"Conversion Data: 0",
                                        "Conversion data result was null or empty"}));
    EXPECT_EQ(world.Logger->Lines[1].Level, Tarn::Shared::LoggingLevel::Error);
}

TEST(AttributionFlow, DataAfterSixSecondsOnlyUpdatesTheStoredMap) {
    // The answer at 6.0 seconds comes after the five-second limit, so the time-out settles the
    // record first.
    AttributionWorld world(AttributionWorld::Answer(AttributionAnswer::ConversionData, 6.0));
    auto task = world.Synchronize();
    world.World.PumpSeconds(5.5);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), AcquisitionSourceModel());
    EXPECT_TRUE(world.Receiver().ConversionDataResult.empty());

    // Brings the total to 6.5 seconds, past the SDK's answer at 6.0.
    world.World.PumpSeconds(1);
    EXPECT_EQ(world.Receiver().ConversionDataResult,
              Sdk::AttributionSdkOptions::DefaultConversionData());
    // The finished task is not rewritten by the late callback.
    EXPECT_EQ(task.Result(), AcquisitionSourceModel());
    // Nothing else was told about the late data.
    EXPECT_EQ(world.ServiceLines().size(), 2u);
    // The receiver now holds usable data, but the service repeats the empty record it gave before.
    // The outcome is settled once per run, not looked up again on each call.
    auto again = world.Synchronize();
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.Result(), AcquisitionSourceModel());
}

TEST(AttributionFlow, TheDefaultAnswerIsAnOrganicFirstLaunch) {
    AttributionWorld world;
    auto task = world.Synchronize();
    world.World.PumpSeconds(1);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), AcquisitionSourceModel::Organic());
}

TEST(AttributionFlow, EndsInTheEmptyRecord) {
    struct Case {
        const char* Name;
        Sdk::AttributionSdkOptions Sdk;
        std::vector<std::string> Lines;
    };
    // Built apart from the table because its message has to be set after Answer has made the
    // options.
    Sdk::AttributionSdkOptions failing = AttributionWorld::Answer(AttributionAnswer::Failure, 0.3);
    failing.FailureMessage = "attribution server unreachable";
    // The expected lines separate two reasons for the same empty record. Data that is empty or
    // failed ends with the "null or empty" line, while data that was read first has its text
    // logged and is then turned down because of its flag.
    const std::vector<Case> cases = {
        {"failure callback",
         failing,
         {"Conversion Data: 0", "Conversion data result was null or empty"}},
        {"not a first launch",
         AttributionWorld::Answer(AttributionAnswer::ConversionData, 0.3,
                                  {{"is_first_launch", false}, {"af_status", "Organic"}}),
         {"Conversion Data: 2", R"({"is_first_launch":false,"af_status":"Organic"})"}},
        {"no first-launch flag",
         AttributionWorld::Answer(AttributionAnswer::ConversionData, 0.3,
                                  {{"af_status", "Organic"}}),
         {"Conversion Data: 1", R"({"af_status":"Organic"})",
          "First launch not detected in conversion data. This should not happen."}},
        {"empty data",
         AttributionWorld::Answer(AttributionAnswer::ConversionData, 0.3,
                                  Sdk::ConversionData::object()),
         {"Conversion Data: 0", "Conversion data result was null or empty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh world for each case, because a service that has answered once repeats that
        // answer and would carry the first case into the next.
        AttributionWorld world(c.Sdk);
        auto task = world.Synchronize();
        world.World.PumpSeconds(1);
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(task.Result(), AcquisitionSourceModel());
        EXPECT_EQ(world.ServiceLines(), c.Lines);
        // The answers come at 0.3 seconds and the pump stops at 1, so the records must result from
        // the answers and not from the five-second limit.
        EXPECT_EQ(world.Log.Sink->Count("Timeout while waiting"), 0u);
    }
}

TEST(AttributionFlow, SdkTextThatIsNoMapCountsAsMissingData) {
    AttributionWorld world(AttributionWorld::Answer(AttributionAnswer::Never, 0));
    auto task = world.Synchronize();
    // The callback is made by hand after the request has started waiting. The text cannot be read
    // as a map, so the source is completed without one.
    world.Receiver().onConversionDataSuccess("not a map");
    // One frame lets the waiting service notice the completed source and finish its task.
    world.World.Frame();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), AcquisitionSourceModel());
    // Nothing follows the colon because there is no map to count, whereas an empty map gives "0".
    EXPECT_EQ(world.ServiceLines(),
              (std::vector<std::string>{"Conversion Data: ",
                                        "Conversion data result was null or empty"}));
    EXPECT_TRUE(world.Receiver().ConversionDataResult.empty());
}

TEST(AttributionFlow, TheEditorAndAMissingReceiverGiveTheEmptyRecordAtOnce) {
    {
        // The editor case is decided before any waiting: no frame is pumped, and the single logger
        // line shows that no "Conversion Data" line was written.
        AttributionWorld world({}, /*isEditor=*/true);
        auto task = world.Synchronize();
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(task.Result(), AcquisitionSourceModel());
        ASSERT_EQ(world.Logger->Lines.size(), 1u);
        EXPECT_EQ(world.Logger->Lines[0].Message, "AppsFlyer not supported in Editor.");
        EXPECT_EQ(world.Logger->Lines[0].Level, Tarn::Shared::LoggingLevel::Warning);
        EXPECT_EQ(world.Logger->Lines[0].Caller, "SynchronizeWithServers");
    }
    {
        AttributionWorld world;
        Engine::Destroy(world.Receiver());
        // The frame carries out the destruction before the request is made, so the service finds
        // no receiver from the start. The test after this one covers a receiver lost during the
        // wait.
        world.World.Frame();
        auto task = world.Synchronize();
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(task.Result(), AcquisitionSourceModel());
        ASSERT_EQ(world.Logger->Lines.size(), 1u);
        EXPECT_EQ(world.Logger->Lines[0].Level, Tarn::Shared::LoggingLevel::Error);
        EXPECT_EQ(world.Logger->Lines[0].Caller, "SynchronizeWithServers");
        EXPECT_NE(world.Logger->Lines[0].Message.find("does not exist"), std::string::npos);
    }
}

// A receiver that goes while the service waits can no longer answer; the
// wait ends with the empty record instead of holding start-up for ever.
TEST(AttributionFlow, AReceiverDestroyedDuringTheWaitEndsIt) {
    AttributionWorld world(AttributionWorld::Answer(AttributionAnswer::Never, 0));
    auto task = world.Synchronize();
    // A few frames put the service well into its wait before the receiver is taken away.
    world.World.Pump(3);
    Engine::Destroy(world.Receiver());
    world.World.Pump(2);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), AcquisitionSourceModel());
    // The blank count matches the case of unreadable text: the wait ended without a map, not with
    // an empty one.
    EXPECT_EQ(world.ServiceLines(),
              (std::vector<std::string>{"Conversion Data: ",
                                        "Conversion data result was null or empty"}));
}

TEST(AttributionFlow, TheKeysAreNeverLogged) {
    AttributionWorld world;
    auto task = world.Synchronize();
    // Six seconds cover both the default answer and the five-second limit, so lines from either
    // ending would be in the logs by now.
    world.World.PumpSeconds(6);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(world.Log.Sink->Count("dev-key-not-for-logs"), 0u);
    // The service's lines go to a separate logger, so searching the sink alone would miss them.
    for (const auto& line : world.ServiceLines())
        EXPECT_EQ(line.find("dev-key-not-for-logs"), std::string::npos);
}

}  // namespace
