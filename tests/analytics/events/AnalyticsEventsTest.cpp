/*
 * Checks the exact name, keys, key order and value types of the analytics events and player
 * properties as they reach the aggregation service. A recording service stands at the receiving
 * end, so each test calls a static event function and then reads back what was recorded. Most
 * tests share a fixture with a hand-driven clock, because the ad-load throttle depends on the time
 * and keeps its state between calls. The other rules covered are rounding, splitting long texts
 * into parts, thinning a driven path and sending an action's first use once per stored flag.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "analytics/events/Analytics.h"
#include "analytics/events/AnalyticsEvents.h"
#include "analytics/events/AnalyticsPlayerProperties.h"
#include "analytics/support/RecordingAggregationService.h"
#include "engine/settings/InMemorySettingsStore.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/time/Clock.h"
#include "support/RecordingLogSink.h"

namespace {

using AnalyticsTests::RecordingAggregationService;
using Engine::Vector3;
using Tarn::Services::AnalyticsEvents;
using Tarn::Services::AnalyticsPlayerProperties;
using Tarn::Services::ParameterMap;
using Tarn::Services::ParameterValue;
using Tarn::Services::PlayerPropertyValue;
using Tarn::Shared::DateTime;
using namespace std::chrono_literals;

// Keeps the map's own order, which the callers compare exactly. Values are left out, so a test can
// check the layout of an event without repeating its contents.
std::vector<std::string> Keys(const ParameterMap& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key);
    return keys;
}

// The clock is declared before scopedClock, which is initialised from it, and members are
// destroyed in reverse, so the scoped clock is gone before this fixture lets go of the clock it
// was given. Both throttle resets run while the scoped clock exists: the constructor body comes
// after the members are built, and the destructor body before they are destroyed.
class AnalyticsEventsTest : public testing::Test {
protected:
    // The throttle entries outlive a single test, so they are cleared on the way in and on the way
    // out. Otherwise an ad-load event sent by one test could hold back the same ad type in the
    // next.
    AnalyticsEventsTest() { AnalyticsEvents::ResetAdLoadThrottles(); }
    ~AnalyticsEventsTest() override { AnalyticsEvents::ResetAdLoadThrottles(); }

    std::shared_ptr<Tarn::Shared::ManualClock> clock =
        std::make_shared<Tarn::Shared::ManualClock>(DateTime::Utc(2026, 5, 1, 12));
    Tarn::Shared::ScopedClock scopedClock{clock};
    RecordingAggregationService service;
};

TEST_F(AnalyticsEventsTest, LevelEndedCarriesItsFourteenParametersInOrder) {
    // The arguments are not in the order of the map. The first bool, true, becomes
    // HasAlreadyClearedLevel in fourth place, and the one after the car becomes Victory in third.
    // Swapping the two would still compile, which is why the test gives them different values.
    AnalyticsEvents::LevelEnded(service, 4, true, "Volt Runner", false, 12.5s, 2, 88, 31, 420.5f, 3,
                                12.25f, 5, 900, 40);
    ASSERT_EQ(service.Events.size(), 1u);
    EXPECT_EQ(service.Events[0].Name, "LevelEnded");
    // The values are typed as well as ordered: distances stay floats, counts are integers, and the
    // 12.5 seconds arrive as the integer 12.
    const ParameterMap expected{{"LevelNumber", 4},
                                {"SelectedCar", std::string("Volt Runner")},
                                {"Victory", false},
                                {"HasAlreadyClearedLevel", true},
                                {"TimeSpent", 12},
                                {"TimesCarCrashed", 2},
                                {"TopSpeedKmh", 88},
                                {"AverageSpeedKmh", 31},
                                {"DistanceTraveledMeters", 420.5f},
                                {"TimesChangedToReverse", 3},
                                {"DistanceTraveledMetersInReverse", 12.25f},
                                {"DestructiblesHit", 5},
                                {"MayhemScore", 900},
                                {"ExtraCash", 40}};
    EXPECT_EQ(service.OnlyMap(), expected);
}

// Ties go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and 0.5 gives 0. Rounding halves
// upward would give 13 and 1 for the first and last of these.
TEST_F(AnalyticsEventsTest, DurationsRoundHalfToEven) {
    struct Case {
        std::chrono::duration<double> Spent;
        std::int32_t Seconds;
    };
    for (auto c : {Case{12.5s, 12}, Case{13.5s, 14}, Case{12.4s, 12}, Case{0.5s, 0}}) {
        // Clearing first leaves one event per case for OnlyMap to read.
        service.Events.clear();
        AnalyticsEvents::LevelEnded(service, 1, false, "Car", true, c.Spent, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0);
        EXPECT_EQ(*service.OnlyMap().Find("TimeSpent"), ParameterValue(c.Seconds));
    }
    service.Events.clear();
    // The load times are sent in milliseconds, not seconds, under the same tie rule, so 250.5
    // becomes 250.
    AnalyticsEvents::GameLoaded(service, std::chrono::duration<double, std::milli>(250.5));
    EXPECT_EQ(service.Events[0].Name, "GameLoaded");
    EXPECT_EQ(service.OnlyMap(), (ParameterMap{{"LoadTime", 250}}));
    service.Events.clear();
    // 1.2506 seconds are 1250.6 milliseconds, which round to 1251. Converting before rounding
    // matters, since whole seconds would have given 1000.
    AnalyticsEvents::QuitGameLoading(service, 1.2506s);
    EXPECT_EQ(service.OnlyMap(), (ParameterMap{{"LoadTime", 1251}}));
}

TEST_F(AnalyticsEventsTest, TimesBecomeEpochMilliseconds) {
    EXPECT_TRUE(AnalyticsEvents::PlayerAccountCreated(
        service, DateTime::FromUnixMilliseconds(1767225600250)));
    // The value is far beyond the range of 32 bits, so the parameter has to hold a 64-bit integer.
    EXPECT_EQ(service.OnlyMap(), (ParameterMap{{"TimeCreated", std::int64_t{1767225600250}}}));
    service.Events.clear();
    EXPECT_TRUE(AnalyticsEvents::ViewChanged(service, "MainMenuView", "ShopView",
                                             DateTime::FromUnixMilliseconds(1000),
                                             DateTime::FromUnixMilliseconds(3500)));
    // TimeSpent is worked out from the two times, 3500 - 1000 = 2500. It is expected as a plain
    // int, while the times themselves are 64-bit values.
    EXPECT_EQ(service.OnlyMap(), (ParameterMap{{"OriginWindow", std::string("MainMenuView")},
                                               {"TargetWindow", std::string("ShopView")},
                                               {"OpenTime", std::int64_t{1000}},
                                               {"CloseTime", std::int64_t{3500}},
                                               {"TimeSpent", 2500}}));
}

TEST_F(AnalyticsEventsTest, EventsWithoutParametersSendANullMapAndBooleanResultsPassThrough) {
    // The recorder still notes the events but reports failure, which shows that the caller
    // receives the service's own result.
    service.SendResult = false;
    EXPECT_FALSE(AnalyticsEvents::PlayerLoggedIn(service));
    AnalyticsEvents::PrivacyPolicyAccepted(service);
    ASSERT_EQ(service.Events.size(), 2u);
    EXPECT_EQ(service.Events[0].Name, "PlayerLoggedIn");
    // A null pointer, not an empty map: an event without parameters is told apart from one whose
    // map happens to hold nothing.
    EXPECT_EQ(service.Events[0].Parameters, nullptr);
    EXPECT_EQ(service.Events[1].Name, "PrivacyPolicyAccepted");
    EXPECT_EQ(service.Events[1].Parameters, nullptr);
}

// The blank is part of the key for the started and ended events, while the offered event uses the
// key without it. Trimming it would send the position under a different key, so the exact spelling
// is pinned here.
TEST_F(AnalyticsEventsTest, AdPositionKeyOfTheShowEventsEndsInABlank) {
    AnalyticsEvents::AdShowStarted(service, "Rewarded", "unit-1", "EndOfLevelRewardMultiplier");
    AnalyticsEvents::AdShowEnded(service, "Rewarded", "unit-1", "EndOfLevelRewardMultiplier", true,
                                 0.02, "");
    AnalyticsEvents::RewardedAdOffered(service, "unit-1", "EndOfLevelRewardMultiplier");
    EXPECT_EQ(Keys(*service.Events[0].Parameters),
              (std::vector<std::string>{"AdType", "PlacementId", "AdPosition "}));
    EXPECT_EQ(Keys(*service.Events[1].Parameters),
              (std::vector<std::string>{"AdType", "PlacementId", "AdPosition ", "WasSuccessful",
                                        "Revenue", "FailureReason"}));
    EXPECT_EQ(Keys(*service.Events[2].Parameters),
              (std::vector<std::string>{"PlacementId", "AdPosition"}));
    // The revenue is held as a double, and a float of the same literal would not compare equal.
    EXPECT_EQ(*service.Events[1].Parameters->Find("Revenue"), ParameterValue(0.02));
}

TEST_F(AnalyticsEventsTest, AdLoadEventsPassOncePerTenSecondsPerAdTypeEach) {
    AnalyticsEvents::AdLoadStarted(service, "Rewarded", "unit");
    // Ended right after Started is not held back by it.
    AnalyticsEvents::AdLoadEnded(service, "Rewarded", "unit", 1500ms, 1, true, "");
    // Another ad type has its own entry.
    AnalyticsEvents::AdLoadStarted(service, "Banner", "unit");
    // At 9.9 seconds both Rewarded calls are still held back, so the count stays at the three
    // events sent at the start.
    clock->AdvanceSeconds(9.9);
    AnalyticsEvents::AdLoadStarted(service, "Rewarded", "unit");
    AnalyticsEvents::AdLoadEnded(service, "Rewarded", "unit", 1500ms, 2, true, "");
    ASSERT_EQ(service.Events.size(), 3u);
    // Brings the total to 10.0 seconds, where both events pass again. The limit is inclusive:
    // exactly ten seconds is long enough.
    clock->AdvanceSeconds(0.1);
    AnalyticsEvents::AdLoadStarted(service, "Rewarded", "unit");
    AnalyticsEvents::AdLoadEnded(service, "Rewarded", "unit", 1500ms, 3, false, "NoFill");
    ASSERT_EQ(service.Events.size(), 5u);
    EXPECT_EQ(service.Events[3].Name, "AdLoadStarted");
    EXPECT_EQ(service.Events[4].Name, "AdLoadEnded");
    // SessionTotalAdLoadStarts is the 3 given by the caller, not a count of the events that got
    // through. The held-back call with 2 leaves no trace.
    EXPECT_EQ(*service.Events[4].Parameters,
              (ParameterMap{{"AdType", std::string("Rewarded")},
                            {"PlacementId", std::string("unit")},
                            {"LoadTime", 1500},
                            {"SessionTotalAdLoadStarts", 3},
                            {"WasSuccessful", false},
                            {"FailureReason", std::string("NoFill")}}));
}

TEST_F(AnalyticsEventsTest, FirstTimeEverIsSentOncePerInstallAcrossRestartsOfTheStore) {
    // A writable array and not a pointer to a literal, because mkdtemp replaces the X characters
    // in place with the name of the folder it creates.
    char pattern[] = "/tmp/curbside-firsttime-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    {
        // The inner scope destroys this store before the next one opens the same folder, so the
        // second has to read the flag from disk and cannot share memory with the first.
        Engine::SqliteSettingsStore store(folder);
        EXPECT_TRUE(AnalyticsEvents::FirstTimeEver(service, store, "ArrowLeft"));
        EXPECT_FALSE(AnalyticsEvents::FirstTimeEver(service, store, "ArrowLeft"));
        // The flag's key is the prefix "FirstTimeEver_" followed by the action, which gives each
        // action a flag of its own.
        EXPECT_EQ(store.GetInt("FirstTimeEver_ArrowLeft", 0), 1);
        store.Flush();
    }
    {
        Engine::SqliteSettingsStore restarted(folder);
        EXPECT_FALSE(AnalyticsEvents::FirstTimeEver(service, restarted, "ArrowLeft"));
        // Another action still counts as new in the same store, so the result depends on the
        // action's flag and not on the store having been used before.
        EXPECT_TRUE(AnalyticsEvents::FirstTimeEver(service, restarted, "Brake"));
    }
    std::filesystem::remove_all(folder);
    // Four calls lead to two events, one for each distinct action.
    ASSERT_EQ(service.Events.size(), 2u);
    EXPECT_EQ(*service.Events[0].Parameters, (ParameterMap{{"Action", std::string("ArrowLeft")}}));
    EXPECT_EQ(*service.Events[1].Parameters, (ParameterMap{{"Action", std::string("Brake")}}));
}

TEST_F(AnalyticsEventsTest, FirstTimeEverSetsTheFlagEvenWhenTheEventIsDropped) {
    Engine::InMemorySettingsStore store;
    service.SendResult = false;
    // False here because the service refused the event. The next call is false for another reason,
    // namely that the flag is set.
    EXPECT_FALSE(AnalyticsEvents::FirstTimeEver(service, store, "DiscordButton"));
    EXPECT_TRUE(store.HasKey("FirstTimeEver_DiscordButton"));
    EXPECT_FALSE(AnalyticsEvents::FirstTimeEver(service, store, "DiscordButton"));
    // A single recorded event tells the two false results apart: the second call never reached the
    // service. An event dropped the first time is therefore not tried again.
    EXPECT_EQ(service.Events.size(), 1u);
}

TEST_F(AnalyticsEventsTest, ReviewFeedbackIsCutIntoAtMostFivePartsOfAHundred) {
    struct Case {
        std::size_t Length;
        std::vector<std::size_t> Parts;
    };
    // A text of 650 fills five parts of 100 and its last 150 characters are not sent. 120 splits
    // into 100 and 20, exactly 100 makes no empty second part, and an empty text makes no part at
    // all.
    for (const auto& c : {Case{650, {100, 100, 100, 100, 100}}, Case{120, {100, 20}},
                          Case{100, {100}}, Case{0, {}}}) {
        service.Events.clear();
        AnalyticsEvents::ReviewFeedbackSubmitted(service, std::string(c.Length, 'f'), "Menu");
        const auto& map = service.OnlyMap();
        // One more than the parts, for the PopupSource entry. It is asserted because the loop
        // below indexes the map by position.
        ASSERT_EQ(map.Count(), c.Parts.size() + 1) << c.Length;
        for (std::size_t i = 0; i < c.Parts.size(); ++i) {
            EXPECT_EQ(map[i].first, "FeedbackPart" + std::to_string(i));
            EXPECT_EQ(std::get<std::string>(map[i].second).size(), c.Parts[i]);
        }
        // The source comes straight after the last part, so its position moves with the length of
        // the text and is first when there are no parts.
        EXPECT_EQ(map[c.Parts.size()], (ParameterMap::Entry{"PopupSource", std::string("Menu")}));
    }
}

TEST_F(AnalyticsEventsTest, ReviewFeedbackPartsNeverSplitACharacter) {
    // 99 ASCII letters then a character of two UTF-16 units: it goes whole
    // into the second part.
    const std::string emoji = "\xF0\x9F\x9A\x97";
    // 99 letters plus two units would make 101, over the limit of 100, so the first part closes at
    // 99. The second then holds the emoji and the "b", three units in all.
    AnalyticsEvents::ReviewFeedbackSubmitted(service, std::string(99, 'a') + emoji + "b", "Menu");
    const auto& map = service.OnlyMap();
    EXPECT_EQ(std::get<std::string>(map[0].second), std::string(99, 'a'));
    EXPECT_EQ(std::get<std::string>(map[1].second), emoji + "b");
}

TEST_F(AnalyticsEventsTest, UnsetReviewFeedbackRaisesTheArgumentError) {
    // An unset text is an error, unlike an empty one, which is sent with the PopupSource entry
    // alone.
    EXPECT_THROW(AnalyticsEvents::ReviewFeedbackSubmitted(service, std::nullopt, "Menu"),
                 Tarn::Shared::ArgumentNullException);
    // The error is raised before anything reaches the service, so no half-filled event is left
    // behind.
    EXPECT_TRUE(service.Events.empty());
}

TEST_F(AnalyticsEventsTest, LevelTrackingPacksTheExampleSamples) {
    TestSupport::CapturedLog log;
    // Distances are measured in 3D from the last sample (the origin at
    // first): 0 to 2 are within 0.1 of the origin, 4 to 6 within 0.1 of
    // sample 3; 3 and 7 are kept.
    const std::vector<Vector3> path = {{0.05f, 0, 0},          {0.02f, 0, 0.05f}, {0.06f, 0.05f, 0},
                                       {1.234f, 7, -5},        {1.25f, 7, -5},    {1.3f, 7, -5.05f},
                                       {1.24f, 7.05f, -4.95f}, {2.5f, 0, 0.006f}};
    EXPECT_TRUE(AnalyticsEvents::LevelTracking(service, 12, 0.5f, path));
    EXPECT_EQ(service.Events[0].Name, "LevelTracking");
    // The indexes refer to the original path, so 3 and 7 keep their places in time: multiplied by
    // the sampling delay they give 1.5 and 3.5 seconds. Coordinates are rounded to two decimals,
    // so 1.234 becomes 1.23 and 0.006 becomes 0.01.
    EXPECT_EQ(service.OnlyMap(), (ParameterMap{{"LevelNumber", 12},
                                               {"SamplingDelaySeconds", 0.5f},
                                               {"TrackingDataIndex_0", std::string("3;7")},
                                               {"TrackingDataX_0", std::string("1.23;2.50")},
                                               {"TrackingDataZ_0", std::string("-5.00;0.01")}}));
    ASSERT_EQ(log.Lines().size(), 1u);
    // Five counts the two numbers and the three text pieces, not the samples.
    EXPECT_EQ(log.Lines()[0].Text, "LevelTracking: Sending 5 parameters");
}

TEST_F(AnalyticsEventsTest, LevelTrackingKeepsTheLastHundredSamplesWithTheirIndexes) {
    std::vector<Vector3> path;
    // X grows by 1 for each sample, far above the thinning distance of 0.1, so no sample is
    // dropped as too close and the limit of one hundred is what shortens the path.
    for (int i = 0; i < 250; ++i)
        path.push_back({static_cast<float>(i + 1), 0, -1.5f});
    auto map = AnalyticsEvents::CreateLevelTrackingParameters(3, 0.25f, path);

    std::string indexes, xs, zs;
    for (const auto& [key, value] : *map) {
        // The first two entries hold numbers, and std::get for a string would throw on them. A
        // result of 0 from rfind with a start of 0 means that the key begins with the given text.
        const std::string text =
            key.rfind("Tracking", 0) == 0 ? std::get<std::string>(value) : std::string();
        if (key.rfind("TrackingDataIndex_", 0) == 0)
            indexes += text;
        if (key.rfind("TrackingDataX_", 0) == 0)
            xs += text;
        if (key.rfind("TrackingDataZ_", 0) == 0)
            zs += text;
        // No piece may exceed one hundred characters.
        EXPECT_LE(text.size(), 100u) << key;
    }
    std::string expectedIndexes, expectedXs, expectedZs;
    // Of the 250 samples, 150 to 249 remain. Their indexes are the original ones, and X runs from
    // 151.00 to 250.00 because each sample was given i + 1.
    for (int i = 150; i < 250; ++i) {
        const char* sep = i == 150 ? "" : ";";
        expectedIndexes += sep + std::to_string(i);
        expectedXs += sep + std::to_string(i + 1) + ".00";
        expectedZs += std::string(sep) + "-1.50";
    }
    // The pieces were joined with nothing between them, so a match proves that cutting the text
    // neither lost nor added a character, separators included.
    EXPECT_EQ(indexes, expectedIndexes);
    EXPECT_EQ(xs, expectedXs);
    EXPECT_EQ(zs, expectedZs);
    // Pieces are counted from 0 for each of the three texts, in that order.
    const auto keys = Keys(*map);
    EXPECT_EQ(keys[0], "LevelNumber");
    EXPECT_EQ(keys[1], "SamplingDelaySeconds");
    EXPECT_EQ(keys[2], "TrackingDataIndex_0");
    // Adding 99 before dividing rounds up to whole pieces. A hundred three-digit indexes and 99
    // separators make 399 characters, hence 4 pieces, and the first X key sits at position 6.
    EXPECT_EQ(keys[2 + (expectedIndexes.size() + 99) / 100], "TrackingDataX_0");
    // The Z text has 100 times 5 characters plus 99 separators, 599 in all. That makes 6 pieces,
    // so the last key is TrackingDataZ_5.
    EXPECT_EQ(keys.back(), "TrackingDataZ_" + std::to_string((expectedZs.size() + 99) / 100 - 1));
}

TEST_F(AnalyticsEventsTest, AnEmptyOrFullyThinnedPathSendsOnlyTheTwoNumbers) {
    // Both points lie within 0.1 of the origin, which is the reference until a sample is kept, so
    // thinning removes the whole path.
    const std::vector<Vector3> nearOrigin = {{0.01f, 0, 0}, {0, 0.05f, 0}};
    for (const auto& path : {std::vector<Vector3>{}, nearOrigin}) {
        service.Events.clear();
        AnalyticsEvents::LevelTracking(service, 2, 1.0f, path);
        // The tracking keys are left out altogether and not sent with empty texts.
        EXPECT_EQ(service.OnlyMap(),
                  (ParameterMap{{"LevelNumber", 2}, {"SamplingDelaySeconds", 1.0f}}));
    }
}

TEST_F(AnalyticsEventsTest, LevelTrackingNumbersIgnoreTheLocale) {
    // Switches the whole process to the locale of the environment and keeps the old one, which the
    // call returns.
    const std::locale previous = std::locale::global(std::locale(""));
    // A value above one thousand with a fraction would reveal both a grouping mark and a decimal
    // comma.
    const std::vector<Vector3> path = {{1234.5f, 0, -0.25f}};
    auto map = AnalyticsEvents::CreateLevelTrackingParameters(1, 0.1f, path);
    // Put back straight after the call, because the global locale would otherwise carry over into
    // later tests.
    std::locale::global(previous);
    EXPECT_EQ(*map->Find("TrackingDataX_0"), ParameterValue(std::string("1234.50")));
    EXPECT_EQ(*map->Find("TrackingDataZ_0"), ParameterValue(std::string("-0.25")));
}

TEST_F(AnalyticsEventsTest, ResourceAndPurchaseEventsUseTheirOwnKeyOrder) {
    using Tarn::Models::Analytics;
    // The resource is passed before the amount here, but the map lists the amount first. Each of
    // these events has its own order, so none can be taken as a pattern for another.
    AnalyticsEvents::ProductPurchasedWithInGameCurrency(service, "Volt Runner",
                                                        Analytics::Resource::Coin, 1200);
    AnalyticsEvents::ResourceSpent(service, Analytics::Resource::Coin, 1200, "Volt Runner",
                                   Analytics::ResourceOrigin::Purchased);
    AnalyticsEvents::ResourceGained(service, Analytics::Resource::Coin, 300,
                                    Analytics::Sources::LevelCompleted,
                                    Analytics::ResourceOrigin::Reward);
    AnalyticsEvents::Purchased(service, "starter_pack", 1.99f, "EUR");
    EXPECT_EQ(*service.Events[0].Parameters,
              (ParameterMap{{"ProductId", std::string("Volt Runner")},
                            {"Amount", 1200},
                            {"ResourceId", std::string("Coin")}}));
    EXPECT_EQ(*service.Events[1].Parameters,
              (ParameterMap{{"ResourceId", std::string("Coin")},
                            {"Amount", 1200},
                            {"SpendTarget", std::string("Volt Runner")},
                            {"Origin", std::string("Purchased")}}));
    EXPECT_EQ(*service.Events[2].Parameters,
              (ParameterMap{{"ResourceId", std::string("Coin")},
                            {"Amount", 300},
                            {"GainedSource", std::string("LevelCompleted")},
                            {"Origin", std::string("Reward")}}));
    // This event uses lower-case keys with underscores, unlike the others in this test, and sends
    // its price as a float.
    EXPECT_EQ(*service.Events[3].Parameters, (ParameterMap{{"item_id", std::string("starter_pack")},
                                                           {"price", 1.99f},
                                                           {"currency", std::string("EUR")}}));
}

TEST(AnalyticsConstantsTest, ValuesAreTheirOwnNames) {
    using Tarn::Models::Analytics;
    // These constants are used as parameter values, as the purchase test shows with Coin and
    // Purchased. Renaming one would therefore change the data that is sent, not just the code.
    EXPECT_EQ(Analytics::Ad::Interstitial::TypeName, "Interstitial");
    EXPECT_EQ(Analytics::Ad::Interstitial::Position::LevelCompleted, "LevelCompleted");
    EXPECT_EQ(Analytics::Ad::Interstitial::Position::LevelFailed, "LevelFailed");
    EXPECT_EQ(Analytics::Ad::Rewarded::TypeName, "Rewarded");
    EXPECT_EQ(Analytics::Ad::Rewarded::Position::EndOfLevelRewardMultiplier,
              "EndOfLevelRewardMultiplier");
    EXPECT_EQ(Analytics::Sources::LevelCompleted, "LevelCompleted");
    EXPECT_EQ(Analytics::Resource::Coin, "Coin");
    EXPECT_EQ(Analytics::ResourceOrigin::RewardedAd, "RewardedAd");
    EXPECT_EQ(Analytics::ResourceOrigin::Reward, "Reward");
    EXPECT_EQ(Analytics::ResourceOrigin::Purchased, "Purchased");
}

TEST(AnalyticsPlayerPropertiesTest, EachOperationSetsItsKeyWithItsType) {
    RecordingAggregationService service;
    // The calls follow the order of the expected table below, because the properties are compared
    // by position.
    AnalyticsPlayerProperties::SetRemainingFuel(service, 0.5f);
    AnalyticsPlayerProperties::SetRemainingCanisters(service, 2.0f);
    AnalyticsPlayerProperties::SetCurrentlySelectedCar(service, "Volt Runner");
    AnalyticsPlayerProperties::SetGraphicsSettings(service, "High");
    AnalyticsPlayerProperties::SetCurrentLevelUnlocked(service, 8);
    AnalyticsPlayerProperties::SetControllerSettings(service, "Joystick");
    AnalyticsPlayerProperties::SetRewardedAdsOffered(service, 3);
    AnalyticsPlayerProperties::SetRewardedAdsCompleted(service, 2);
    AnalyticsPlayerProperties::SetRewardedAdsTotalRevenue(service, 0.25);
    AnalyticsPlayerProperties::SetInterstitialAdsTotalRevenue(service, 0.5);
    AnalyticsPlayerProperties::SetTotalRevenue(service, 0.75);
    AnalyticsPlayerProperties::SetInterstitialAdsCompleted(service, 4);
    AnalyticsPlayerProperties::SetCurrentCoins(service, 1300);
    // Some keys differ from the names of their setters: the ad revenues are shortened to
    // RewAdsTotalRevenue and IntAdsTotalRevenue, and SetCurrentCoins writes CurrentCoin. The types
    // differ too: fuel and canisters are floats, revenues are doubles and counts are integers.
    const std::vector<std::pair<std::string, PlayerPropertyValue>> expected = {
        {"RemainingFuel", 0.5f},
        {"RemainingCanisters", 2.0f},
        {"CurrentlySelectedCar", std::string("Volt Runner")},
        {"GraphicsSettings", std::string("High")},
        {"CurrentLevelUnlocked", 8},
        {"ControllerSettings", std::string("Joystick")},
        {"RewardedAdsOffered", 3},
        {"RewardedAdsCompleted", 2},
        {"RewAdsTotalRevenue", 0.25},
        {"IntAdsTotalRevenue", 0.5},
        {"TotalRevenue", 0.75},
        {"InterstitialAdsCompleted", 4},
        {"CurrentCoin", 1300}};
    // Asserted before the loop, which indexes both lists with the same counter and would otherwise
    // read past the end of the shorter one.
    ASSERT_EQ(service.Properties.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(service.Properties[i].Key, expected[i].first);
        EXPECT_EQ(service.Properties[i].Value, expected[i].second) << expected[i].first;
    }
}

}  // namespace
