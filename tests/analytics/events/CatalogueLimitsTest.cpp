// Every event name, parameter key and property key the catalogue and the
// aggregation service can produce must fit the backend's limits, so that no
// report is ever cut or refused in the field. The catalogue is driven through
// the whole pipeline (service, adapter, backend) with arguments that give
// the largest maps it can build.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analytics/events/Analytics.h"
#include "analytics/events/AnalyticsEvents.h"
#include "analytics/events/AnalyticsPlayerProperties.h"
#include "analytics/firebase/FirebaseAnalyticsService.h"
#include "analytics/services/AnalyticsAggregationService.h"
#include "engine/settings/InMemorySettingsStore.h"
#include "foundation/logging/TarnLogger.h"
#include "foundation/tasks/CancellationTokenSource.h"
#include "foundation/tasks/MainLoopScheduler.h"
#include "foundation/time/Clock.h"
#include "foundation/util/Utf16.h"
#include "persistence/saving/SavingService.h"
#include "sdk/analytics/AnalyticsBackendLimits.h"
#include "sdk/analytics/RecordingAnalyticsBackend.h"
#include "support/RecordingLogSink.h"

namespace {

using namespace std::chrono_literals;
using Tarn::Models::Analytics;
using Tarn::Services::AnalyticsEvents;
using Tarn::Services::AnalyticsPlayerProperties;

// One run feeds all the checks: the calls fill the recording backend, and the loops after them
// read back what it holds. The sets of names and keys are compared for equality, so a new event or
// property needs both a call here and an entry in its set. Either one without the other fails the
// test.
TEST(CatalogueLimitsTest, EveryNameAndKeyFitsTheBackendLimits) {
    // Declared first, so it captures lines from the construction of everything below and, since
    // locals are destroyed in reverse order, is also the last to go.
    TestSupport::CapturedLog log;
    Tarn::Shared::ScopedClock clock(
        std::make_shared<Tarn::Shared::ManualClock>(Tarn::Shared::DateTime::Utc(2026, 7, 1)));
    auto logger = std::make_shared<Tarn::Services::TarnLogger>();
    // The same store backs the saving service and is handed to FirstTimeEver below. It is new for
    // this test, so it carries no mark from an earlier run that could hold that event back.
    auto store = std::make_shared<Engine::InMemorySettingsStore>();
    auto saving = std::make_shared<Tarn::Services::SavingService>(logger, "Curbside", store);
    // The test keeps its own shared pointer to the backend, because the adapter offers nothing
    // here for reading back what was sent. With this adapter as the service's only one, everything
    // recorded came through it.
    auto backend = std::make_shared<Sdk::RecordingAnalyticsBackend>();
    auto adapter = std::make_shared<Tarn::Services::FirebaseAnalyticsService>(logger, backend);
    Tarn::Services::AnalyticsAggregationService service(
        {adapter}, Tarn::Models::DeviceModel("device", "hardware", "os"), logger, saving, false);
    Tarn::Shared::CancellationTokenSource quit;
    Tarn::Shared::ScopedMainLoopScheduler loop;
    // The throttles are reached without an object, so their state outlives a single test. Without
    // this reset, ad loads reported by an earlier test in the same process could hold back
    // AdLoadStarted or AdLoadEnded, and the set of names would come up short.
    AnalyticsEvents::ResetAdLoadThrottles();

    // All four attribution texts are set because the adapter refuses an unset text. A source such
    // as Organic, which has just the platform, could not give the keys CampaignId, AdSetId and
    // AdId expected at the end.
    auto identity = service.CreateAnalyticsModel(Tarn::Models::AcquisitionSourceModel(
        "DevelopmentPlatform", "DeveloperCampaign", "DeveloperAdSet", "DeveloperAd"));
    // An assertion rather than an expectation: if synchronization fails, the checks below would
    // only report its after-effects.
    ASSERT_TRUE(service.SynchronizeWithServers(identity.Result(), true, quit.Token()).Result());

    // A long path far from the origin: the most pieces LevelTracking builds.
    std::vector<Engine::Vector3> path;
    // x runs from -12345.67 to about -13344.67 and z from -98765.43 to about -99764.43. Both keep
    // a minus sign and five digits before the point for all 1000 points, so their text stays long
    // along the whole path, and no two points are equal.
    for (int i = 0; i < 1000; ++i) {
        path.push_back(
            {-12345.67f - static_cast<float>(i), 0.0f, -98765.43f - static_cast<float>(i)});
    }
    // The adapter cuts a text value at 100 UTF-16 units, so 650 would fill six and a half values.
    // It must be divided or shortened before it gets to the adapter, or the count of "over
    // character limit" lines below is no longer zero.
    const std::string longText(650, 'x');

    AnalyticsEvents::ReviewPopupShown(service, "MainMenu");
    AnalyticsEvents::GameLiked(service, true, "MainMenu");
    AnalyticsEvents::ReviewLinkPressed(service, false, "MainMenu");
    AnalyticsEvents::ReviewFeedbackSubmitted(service, longText, "MainMenu");
    AnalyticsEvents::ReviewFeedbackNotSubmitted(service, "MainMenu");
    AnalyticsEvents::MinutesPlayed(service, 3);
    AnalyticsEvents::PrivacyPolicyAccepted(service);
    AnalyticsEvents::AdLoadStarted(service, Analytics::Ad::Rewarded::TypeName, "unit");
    AnalyticsEvents::AdLoadEnded(service, Analytics::Ad::Rewarded::TypeName, "unit", 800ms, 2,
                                 false, "NoFill");
    AnalyticsEvents::AdShowStarted(service, Analytics::Ad::Rewarded::TypeName, "unit",
                                   Analytics::Ad::Rewarded::Position::EndOfLevelRewardMultiplier);
    AnalyticsEvents::RewardedAdOffered(
        service, "unit", Analytics::Ad::Rewarded::Position::EndOfLevelRewardMultiplier);
    AnalyticsEvents::LevelStarted(service, 12, "Volt Runner");
    AnalyticsEvents::PerformanceEvent(service, 12, 59.5f, 31.0f, 42.0f);
    // The call with the most arguments, fourteen besides the service, which makes it the one to
    // watch when a parameter is added to a level event.
    AnalyticsEvents::LevelEnded(service, 12, false, "Volt Runner", true, 74s, 1, 90, 40, 800.0f, 2,
                                10.0f, 4, 700, 30);
    AnalyticsEvents::AdShowEnded(service, Analytics::Ad::Interstitial::TypeName, "unit",
                                 Analytics::Ad::Interstitial::Position::LevelCompleted, false, 0.01,
                                 "Closed");
    AnalyticsEvents::AdsInitialized(service, true);
    AnalyticsEvents::GameLoaded(service, 2500ms);
    AnalyticsEvents::QuitGameLoading(service, 1200ms);
    AnalyticsEvents::PlayerLoggedIn(service);
    AnalyticsEvents::PlayerAccountCreated(service, Tarn::Shared::Clock::UtcNow());
    AnalyticsEvents::Purchased(service, "item", 1.99f, "EUR");
    AnalyticsEvents::SessionStarted(service, Tarn::Shared::Clock::UtcNow());
    AnalyticsEvents::ProductPurchasedWithInGameCurrency(service, "Volt Runner",
                                                        Analytics::Resource::Coin, 1200);
    AnalyticsEvents::ResourceSpent(service, Analytics::Resource::Coin, 1200, "Volt Runner",
                                   Analytics::ResourceOrigin::Purchased);
    AnalyticsEvents::ResourceGained(service, Analytics::Resource::Coin, 300,
                                    Analytics::Sources::LevelCompleted,
                                    Analytics::ResourceOrigin::RewardedAd);
    AnalyticsEvents::LeaveCoreToMenu(service, 12, "PauseMenu");
    AnalyticsEvents::FirstTimeEver(service, *store, "DismissTutorialPanel");
    AnalyticsEvents::LevelTracking(service, 12, 0.5f, path);
    AnalyticsEvents::ViewChanged(service, "MainMenuView", "ShopView", Tarn::Shared::Clock::UtcNow(),
                                 Tarn::Shared::Clock::UtcNow());
    AnalyticsEvents::MergeItemDiscovered(service, "item-type");

    // These thirteen setters account for thirteen of the nineteen keys expected at the end. The
    // other six, PlayerAnalyticsId, the four attribution keys and MinutesPlayed, have no setter
    // call here and come from the calls above.
    AnalyticsPlayerProperties::SetRemainingFuel(service, 0.5f);
    AnalyticsPlayerProperties::SetRemainingCanisters(service, 1.0f);
    AnalyticsPlayerProperties::SetCurrentlySelectedCar(service, "Volt Runner");
    AnalyticsPlayerProperties::SetGraphicsSettings(service, "High");
    AnalyticsPlayerProperties::SetCurrentLevelUnlocked(service, 13);
    AnalyticsPlayerProperties::SetControllerSettings(service, "Joystick");
    AnalyticsPlayerProperties::SetRewardedAdsOffered(service, 1);
    AnalyticsPlayerProperties::SetRewardedAdsCompleted(service, 1);
    AnalyticsPlayerProperties::SetRewardedAdsTotalRevenue(service, 0.1);
    AnalyticsPlayerProperties::SetInterstitialAdsTotalRevenue(service, 0.1);
    AnalyticsPlayerProperties::SetTotalRevenue(service, 0.2);
    AnalyticsPlayerProperties::SetInterstitialAdsCompleted(service, 1);
    AnalyticsPlayerProperties::SetCurrentCoins(service, 1500);

    // The length checks below cannot find an overlong name by themselves: the adapter cuts before
    // it sends, so what the backend holds already fits. The adapter's error lines for event names,
    // parameter keys, text values and user properties share this phrase, so a count of zero shows
    // that nothing was cut on the way.
    EXPECT_EQ(log.Sink->Count("over character limit"), 0u);
    EXPECT_EQ(log.Sink->Count("parameters are invalid"), 0u);
    EXPECT_EQ(backend->RefusedCount(), 0u);

    // A set, since one call may send several events with the same name. An event that the adapter
    // refuses by itself, for example over a null value, does not get to the backend, so its loss
    // shows as a name missing here.
    std::set<std::string> names;
    for (const auto& event : backend->Events()) {
        names.insert(event.Name);
        EXPECT_LE(Tarn::Shared::Utf16Length(event.Name), Sdk::AnalyticsBackendLimits::EventName)
            << event.Name;
        for (const auto& parameter : event.Parameters) {
            EXPECT_LE(Tarn::Shared::Utf16Length(parameter.Name),
                      Sdk::AnalyticsBackendLimits::ParameterKey)
                << event.Name << " " << parameter.Name;
            // Only texts have a length limit. For a parameter that holds a number, get_if gives
            // null and the value is passed over.
            if (const auto* text = std::get_if<std::string>(&parameter.Value)) {
                EXPECT_LE(Tarn::Shared::Utf16Length(*text),
                          Sdk::AnalyticsBackendLimits::ParameterTextValue)
                    << event.Name << " " << parameter.Name;
            }
        }
    }
    // Every event of the catalogue reached the backend (none was lost on the way).
    EXPECT_EQ(names, (std::set<std::string>{"ReviewPopupShown",
                                            "GameLiked",
                                            "ReviewLinkPressed",
                                            "ReviewFeedbackSubmitted",
                                            "ReviewFeedbackNotSubmitted",
                                            "MinutesPlayed",
                                            "PrivacyPolicyAccepted",
                                            "AdLoadStarted",
                                            "AdLoadEnded",
                                            "AdShowStarted",
                                            "RewardedAdOffered",
                                            "LevelStarted",
                                            "PerformanceEvent",
                                            "LevelEnded",
                                            "AdShowEnded",
                                            "AdsInitialized",
                                            "GameLoaded",
                                            "QuitGameLoading",
                                            "PlayerLoggedIn",
                                            "PlayerAccountCreated",
                                            "Purchased",
                                            "SessionStarted",
                                            "ProductPurchasedWithInGameCurrency",
                                            "ResourceSpent",
                                            "ResourceGained",
                                            "LeaveCoreToMenu",
                                            "FirstTimeEver",
                                            "LevelTracking",
                                            "ViewChanged",
                                            "MergeItemDiscovered"}));

    // Only the keys are measured here. A value that was too long would have been cut with an "over
    // character limit" line, which the count above covers.
    std::set<std::string> keys;
    for (const auto& [key, value] : backend->UserProperties()) {
        keys.insert(key);
        EXPECT_LE(Tarn::Shared::Utf16Length(key), Sdk::AnalyticsBackendLimits::UserPropertyKey)
            << key;
    }
    // The keys do not always follow the setter names: SetInterstitialAdsTotalRevenue sends
    // IntAdsTotalRevenue, because the full name has 27 letters and a key may have 24.
    // InterstitialAdsCompleted has exactly 24, so it could not grow by one letter.
    EXPECT_EQ(keys, (std::set<std::string>{
                        "PlayerAnalyticsId", "AcquisitionPlatform", "CampaignId", "AdSetId", "AdId",
                        "MinutesPlayed", "RemainingFuel", "RemainingCanisters",
                        "CurrentlySelectedCar", "GraphicsSettings", "CurrentLevelUnlocked",
                        "ControllerSettings", "RewardedAdsOffered", "RewardedAdsCompleted",
                        "RewAdsTotalRevenue", "IntAdsTotalRevenue", "TotalRevenue",
                        "InterstitialAdsCompleted", "CurrentCoin"}));
    // Cancels the token given to SynchronizeWithServers while the loop and the service still
    // exist, so that work watching it hears of the end before they are destroyed.
    quit.Cancel();
    // Leaves the shared throttles empty for whichever test runs next in this process.
    AnalyticsEvents::ResetAdLoadThrottles();
}

}  // namespace
