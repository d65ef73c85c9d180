/*
 * Checks when and how often the local attribution SDK answers: in game time, from a later frame
 * than StartSDK, and at most once per SDK object. The fixture builds options, then initialises and
 * starts an SDK with one shared callback recorder. Pumping the world's frames moves game time on,
 * and the tests read the recorder and the captured platform log to see what arrived. InitSDK has
 * to come before StartSDK, and an SDK has to stay alive until its answer is due.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/Time.h"
#include "sdk/attribution/LocalAttributionSdk.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"

namespace {

using Sdk::AttributionAnswer;
using Sdk::AttributionSdkOptions;
using Sdk::LocalAttributionSdk;

struct RecordingCallbacks final : Sdk::IConversionDataCallbacks {
    struct Call {
        std::string Name;
        std::string Text;
        double GameTime;
    };
    void onConversionDataSuccess(const std::string& data) override { Add("success", data); }
    void onConversionDataFail(const std::string& error) override { Add("fail", error); }
    void onAppOpenAttribution(const std::string& data) override { Add("open", data); }
    void onAppOpenAttributionFailure(const std::string& error) override { Add("openFail", error); }
    // All four callbacks end here, so one list keeps their order across kinds, each stamped with
    // the game time at which it arrived.
    void Add(const char* name, const std::string& text) {
        Calls.push_back({name, text, Engine::Time::TimeSinceStart()});
    }
    std::vector<Call> Calls;
};

class LocalAttributionSdkTest : public ::testing::Test {
protected:
    // Sets only the answer and the delay. The success text expected in the first test is therefore
    // the default of AttributionSdkOptions.
    AttributionSdkOptions Options(AttributionAnswer answer, double delay) {
        AttributionSdkOptions options;
        options.Answer = answer;
        options.DelaySeconds = delay;
        return options;
    }
    // Hands the SDK a plain pointer to the fixture's recorder, which outlives every SDK declared
    // in a test body.
    void Start(LocalAttributionSdk& sdk, std::string devKey = "secret-key-123",
               std::string appId = "app") {
        sdk.InitSDK(std::move(devKey), std::move(appId), &callbacks);
        sdk.StartSDK();
    }

    // Declared before the world, so the sink is in place while the world is built and until after
    // it is torn down.
    TestSupport::CapturedLog log;
    TestSupport::TestWorld world;
    RecordingCallbacks callbacks;
};

TEST_F(LocalAttributionSdkTest, AnswersWithTheConfiguredDataAfterTheDelayInGameTime) {
    LocalAttributionSdk sdk(Options(AttributionAnswer::ConversionData, 1.0));
    // Moves game time on first, so that the later difference measures from StartSDK and not from
    // the world's beginning.
    world.Pump(3);
    double started = Engine::Time::TimeSinceStart();
    Start(sdk);
    EXPECT_TRUE(callbacks.Calls.empty()) << "never inside StartSDK";

    world.PumpSeconds(0.9);
    EXPECT_TRUE(callbacks.Calls.empty());
    // At 60 frames a second this makes 54 + 12 = 66 frames, about 1.1 s, just past the 1 s delay.
    world.PumpSeconds(0.2);
    ASSERT_EQ(callbacks.Calls.size(), 1u);
    EXPECT_EQ(callbacks.Calls[0].Name, "success");
    EXPECT_EQ(callbacks.Calls[0].Text, R"({"is_first_launch":true,"af_status":"Organic"})");
    EXPECT_GE(callbacks.Calls[0].GameTime - started, 1.0);

    world.PumpSeconds(10);
    EXPECT_EQ(callbacks.Calls.size(), 1u) << "answers once";
}

TEST_F(LocalAttributionSdkTest, TheDelayStandsStillWhileGameTimeIsStopped) {
    LocalAttributionSdk sdk(Options(AttributionAnswer::ConversionData, 0.5));
    Start(sdk);
    Engine::Time::SetTimeScale(0);
    // PumpSeconds counts unscaled time, so 300 frames run here while game time stands still.
    world.PumpSeconds(5);
    EXPECT_TRUE(callbacks.Calls.empty());
    Engine::Time::SetTimeScale(1);
    world.PumpSeconds(0.6);
    EXPECT_EQ(callbacks.Calls.size(), 1u);
}

TEST_F(LocalAttributionSdkTest, ZeroDelayAnswersOnTheNextPass) {
    LocalAttributionSdk sdk(Options(AttributionAnswer::ConversionData, 0));
    Start(sdk);
    EXPECT_TRUE(callbacks.Calls.empty());
    world.Frame();
    EXPECT_EQ(callbacks.Calls.size(), 1u);
}

TEST_F(LocalAttributionSdkTest, FailureAndNeverAnswers) {
    AttributionSdkOptions failing = Options(AttributionAnswer::Failure, 0.2);
    failing.FailureMessage = "network down";
    LocalAttributionSdk failingSdk(failing);
    Start(failingSdk);
    world.PumpSeconds(0.3);
    ASSERT_EQ(callbacks.Calls.size(), 1u);
    EXPECT_EQ(callbacks.Calls[0].Name, "fail");
    EXPECT_EQ(callbacks.Calls[0].Text, "network down");

    // The first SDK is still alive and shares this recorder, so a second answer from it would also
    // break the final check.
    callbacks.Calls.clear();
    LocalAttributionSdk silent(Options(AttributionAnswer::Never, 0));
    Start(silent);
    world.PumpSeconds(60);
    EXPECT_TRUE(callbacks.Calls.empty());
}

TEST_F(LocalAttributionSdkTest, MissingKeysFailWithoutWritingTheKey) {
    struct Case {
        const char* DevKey;
        const char* AppId;
        const char* Expected;
    };
    for (const Case& c :
         {Case{"", "app", "The attribution SDK has no developer key"},
          Case{"secret-key-123", "", "The attribution SDK has no application id"}}) {
        callbacks.Calls.clear();
        // One frame is far shorter than the 3 s delay, so a missing key has to be reported without
        // waiting for it.
        LocalAttributionSdk sdk(Options(AttributionAnswer::ConversionData, 3));
        Start(sdk, c.DevKey, c.AppId);
        world.Frame();
        ASSERT_EQ(callbacks.Calls.size(), 1u) << c.Expected;
        EXPECT_EQ(callbacks.Calls[0].Name, "fail");
        EXPECT_EQ(callbacks.Calls[0].Text, c.Expected);
    }
    // The second case does pass this key, so the count covers a failure where the SDK had it in
    // hand.
    EXPECT_EQ(log.Sink->Count("secret-key-123"), 0u);
}

TEST_F(LocalAttributionSdkTest, AnAnswerStillDueIsDroppedWithTheSdk) {
    {
        LocalAttributionSdk sdk(Options(AttributionAnswer::ConversionData, 0.1));
        // The SDK is destroyed with its answer 0.1 s away; the second pumped afterwards would
        // deliver it if it were still pending.
        Start(sdk);
    }
    world.PumpSeconds(1);
    EXPECT_TRUE(callbacks.Calls.empty());
}

TEST_F(LocalAttributionSdkTest, StartingTwiceOrUninitialisedAnswersNoMoreThanOnce) {
    LocalAttributionSdk uninitialised;
    uninitialised.StartSDK();
    EXPECT_EQ(log.Sink->Count("Attribution SDK: started before it was initialised"), 1u);

    LocalAttributionSdk sdk(Options(AttributionAnswer::ConversionData, 0));
    Start(sdk);
    // With no delay both starts would be due within the pumped second, so a single call shows that
    // the second start added none.
    sdk.StartSDK();
    world.PumpSeconds(1);
    EXPECT_EQ(callbacks.Calls.size(), 1u);
}

TEST_F(LocalAttributionSdkTest, DebugLinesAreKeptAndEchoedOnlyWhenAskedFor) {
    LocalAttributionSdk quiet;
    quiet.SendDebugLog("onConversionDataSuccess", "{}");
    EXPECT_EQ(quiet.DebugLines(),
              std::vector<std::string>{"AttributionSdk onConversionDataSuccess: {}"});
    EXPECT_EQ(log.Sink->Count("AttributionSdk onConversionDataSuccess"), 0u);

    AttributionSdkOptions loud;
    loud.DebugLog = true;
    LocalAttributionSdk echoing(loud);
    echoing.SendDebugLog("onConversionDataFail", "down");
    EXPECT_EQ(log.Sink->Count("AttributionSdk onConversionDataFail: down"), 1u);
}

}  // namespace
