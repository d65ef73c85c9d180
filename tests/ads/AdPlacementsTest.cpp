/*
 * Drives the app-open, banner and rewarded placements against an ad network whose latency, fill
 * rate and failures the tests set. A fixture test gets a fresh world with the three placements on
 * one object, pumps it by frames or seconds, and compares log lines, held ads, load counts and the
 * game time scale with what it expects. Most log checks take a mark first and look only at the
 * lines written after it. Network options have to be set before the load or show they are meant to
 * affect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdPlacements.h"
#include "ads/GoogleAppOpenAdsManager.h"
#include "ads/GoogleBannerAdsManager.h"
#include "ads/GoogleRewardedAdsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/loop/Time.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/FullScreenAd.h"
#include "support/AdTestWorld.h"

namespace {

using Engine::Time;
using Sdk::Ads::AdFormat;
using Sdk::Ads::AdNetworkOptions;
using Sdk::Ads::AdUnitIds;
using Sdk::Ads::AdWidgetNames::Close;
using Tarn::Shared::LogSeverity;

// The three placements on one object, as the host carries them.
class AdPlacementsTest : public ::testing::Test {
protected:
    explicit AdPlacementsTest(AdNetworkOptions options = {}) : ads(options) {}

    // No frame is run here, so a test can still change the network options or the placements'
    // references before the first loads are asked for.
    void SetUp() override {
        auto& host = ads.World().ActiveScene().CreateGameObject("Host");
        AdPlacements placements = AddAdPlacements(host, AdUnitIds{});
        EXPECT_TRUE(host.GetComponent<AdManager>());
        appOpen = placements.AppOpen.Get();
        banner = placements.Banner.Get();
        rewarded = placements.Rewarded.Get();
    }

    // Log lines from the placements since the mark, in order.
    std::vector<std::string> LinesSince(std::size_t mark) const {
        std::vector<std::string> out;
        const auto& lines = ads.Log().Lines();
        for (std::size_t i = mark; i < lines.size(); ++i)
            out.push_back(lines[i].Text);
        return out;
    }
    std::size_t Mark() const { return ads.Log().Lines().size(); }
    // Searches the whole log, not just the lines since a mark, and gives the severity of the
    // earliest match. Without a match the test is marked as failed, and the returned Warning only
    // completes the function.
    LogSeverity SeverityOf(const std::string& prefix) const {
        // rfind from position 0 can match only at the start of the line, which makes it a prefix
        // test. It is case-sensitive.
        for (const auto& l : ads.Log().Lines())
            if (l.Text.rfind(prefix, 0) == 0)
                return l.Severity;
        ADD_FAILURE() << "no line starts with '" << prefix << "'";
        return LogSeverity::Warning;
    }
    // Starts the placements and lets every first load land.
    void StartAndLoad() { ads.World().PumpSeconds(0.7); }
    // The placement must hold an ad or view of this format, because the held pointer is followed
    // without a check.
    std::string Response(AdFormat format) const {
        switch (format) {
            case AdFormat::AppOpen:
                return appOpen->HeldAd()->GetResponseInfo().ToString();
            case AdFormat::Rewarded:
                return rewarded->HeldAd()->GetResponseInfo().ToString();
            case AdFormat::Banner:
                break;
        }
        return banner->HeldBannerView()->GetResponseInfo().ToString();
    }

    TestSupport::AdTestWorld ads;
    // Borrowed pointers to components on the host object. A test that destroys the host must not
    // use them afterwards.
    GoogleAppOpenAdsManager* appOpen = nullptr;
    GoogleBannerAdsManager* banner = nullptr;
    GoogleRewardedAdsManager* rewarded = nullptr;
};

// The first frame covers initialisation and the order of the load requests; the pump after it
// covers the order in which the results land.
TEST_F(AdPlacementsTest, StartingTheSdkLoadsBannerRewardedAndAppOpenInThatOrder) {
    // Start asks, and the SDK answers later in the frame, on the main loop.
    ads.World().Frame();
    // From mark 0 the whole log is compared, so an extra line in the first frame fails the test
    // too.
    EXPECT_EQ(LinesSince(0), (std::vector<std::string>{
                                 "Initialize Initialize Initialize",
                                 "FINISH Initialize FINISH Initialize FINISH Initialize",
                                 "Creating banner view",
                                 "Loading banner ad.",
                                 "Loading the rewarded ad.",
                                 "Loading the app open ad.",
                             }));
    std::size_t mark = Mark();
    mark = Mark();
    ads.World().PumpSeconds(0.6);
    // These are assertions that stop the test, because Response() below follows the same pointers.
    ASSERT_TRUE(banner->HeldBannerView());
    ASSERT_TRUE(rewarded->HeldAd());
    ASSERT_TRUE(appOpen->HeldAd());
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{
                                    "Banner view loaded an ad with response : " +
                                        Response(AdFormat::Banner),
                                    "Rewarded ad loaded with response : " +
                                        Response(AdFormat::Rewarded),
                                    "App open ad loaded with response : " +
                                        Response(AdFormat::AppOpen),
                                    "Banner view recorded an impression.",
                                    "Banner view paid 1000 USD.",
                                }));
    EXPECT_FALSE(Response(AdFormat::Banner).empty());
    for (const auto& l : ads.Log().Lines())
        EXPECT_EQ(l.Severity, LogSeverity::Information) << l.Text;
    EXPECT_TRUE(appOpen->IsAdAvailable());
    EXPECT_TRUE(rewarded->AdReadyToShow());
    // This flag turns true when a show is asked for before the ad has arrived, and nothing has
    // asked yet.
    EXPECT_FALSE(appOpen->PassFirstTrigger);
    EXPECT_FALSE(ads.Network().IsShowingFullScreenAd()) << "the host asks for the app-open ad";
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// The time scale goes from 1 to 0 while the ad is open and back to 1 on closing. Unlike a rewarded
// ad, a closed app-open ad starts no new load: two seconds later the request count is still 1.
TEST_F(AdPlacementsTest, TheAppOpenAdShowsWhenAskedOnceLoaded) {
    StartAndLoad();
    std::size_t mark = Mark();
    appOpen->ShowAppOpenAd();
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"Showing app open ad."});
    EXPECT_EQ(ads.Network().ShowingFormat(), AdFormat::AppOpen);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    ASSERT_TRUE(ads.Press(Close));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    ads.World().PumpSeconds(2);
    EXPECT_TRUE(appOpen->IsAdAvailable()) << "held, not reloaded";
    EXPECT_EQ(ads.Network().LoadRequests(AdFormat::AppOpen), 1);
}

TEST_F(AdPlacementsTest, AnAppOpenAdThatArrivesLateIsShownTheMomentItDoes) {
    // Three seconds outlasts the 0.7 that StartAndLoad pumps, so the ad is still on its way when
    // the show is asked for.
    ads.Network().Options().AppOpen.LoadLatencySeconds = 3;
    StartAndLoad();
    std::size_t mark = Mark();
    appOpen->ShowAppOpenAd();
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"App open ad is not ready yet."});
    EXPECT_EQ(SeverityOf("App open ad is not ready yet."), LogSeverity::Error);
    // The early request leaves this flag set, and the ad then opens on arrival without a second
    // call.
    EXPECT_TRUE(appOpen->PassFirstTrigger);
    EXPECT_FALSE(ads.Network().IsShowingFullScreenAd());
    mark = Mark();
    ASSERT_TRUE(ads.World().PumpUntil([&] { return ads.Network().IsShowingFullScreenAd(); }, 400));
    EXPECT_EQ(LinesSince(mark),
              (std::vector<std::string>{
                  "App open ad loaded with response : " + Response(AdFormat::AppOpen),
                  "Showing app open ad."}));
    EXPECT_EQ(ads.Network().ShowingFormat(), AdFormat::AppOpen);
    ASSERT_TRUE(ads.Press(Close));
    EXPECT_TRUE(appOpen->PassFirstTrigger) << "never cleared";
}

TEST_F(AdPlacementsTest, AnAppOpenAdOverAStoppedScreenLeavesItStopped) {
    ads.Network().Options().AppOpen.LoadLatencySeconds = 1;
    ads.World().Pump(2);
    // The show is asked for while the 1-second load is still running; about half of that latency
    // is left when game time stops.
    appOpen->ShowAppOpenAd();
    ads.World().PumpSeconds(0.5);
    // The story screen stops game time before the ad arrives: the load waits
    // for game time, so the ad comes once the story is closed.
    Time::SetTimeScale(0);
    // At scale 1 these three seconds would cover the 1-second latency with room to spare; at scale
    // 0 none of it passes.
    ads.World().PumpSeconds(3);
    EXPECT_FALSE(ads.Network().IsShowingFullScreenAd());
    Time::SetTimeScale(1);
    ASSERT_TRUE(ads.World().PumpUntil([&] { return ads.Network().IsShowingFullScreenAd(); }, 60));
    ASSERT_TRUE(ads.Press(Close));
    // Closing gives back the scale in force when the ad opened, which was 1 because the ad arrived
    // after time was running again.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(AdPlacementsTest, AFailedAppOpenLoadMeansNoAppOpenAdThisRun) {
    ads.Network().Options().AppOpen.LoadFails = true;
    StartAndLoad();
    EXPECT_EQ(ads.Count("app open ad failed to load an ad with error : Code 0: Internal error."),
              1u);
    EXPECT_EQ(SeverityOf("app open ad failed to load"), LogSeverity::Error);
    // Asking to show after a failed load does not start another one: ten seconds later the request
    // count is still 1.
    appOpen->ShowAppOpenAd();
    ads.World().PumpSeconds(10);
    EXPECT_FALSE(ads.Network().IsShowingFullScreenAd());
    EXPECT_EQ(ads.Network().LoadRequests(AdFormat::AppOpen), 1) << "no retry";
    EXPECT_FALSE(appOpen->IsAdAvailable());
}

TEST_F(AdPlacementsTest, AWatchedRewardedAdRewardsOnceAndReloads) {
    StartAndLoad();
    // Keeps a handle on the first ad so that it can be examined after the placement has moved on
    // to the next.
    auto first = rewarded->HeldAd();
    ASSERT_TRUE(rewarded->AdReadyToShow());
    int watched = 0;
    rewarded->ShowRewardedAd([&] { ++watched; });
    EXPECT_EQ(ads.Network().ShowingFormat(), AdFormat::Rewarded);
    EXPECT_FALSE(rewarded->AdReadyToShow());
    // The reward falls due between 4.8 and 5.1 seconds of showing: this pump passes that point,
    // and the test of an early close stops just short of it.
    ads.World().PumpSeconds(5.1);
    EXPECT_EQ(watched, 1);
    std::size_t mark = Mark();
    ASSERT_TRUE(ads.Press(Close));
    // One frame is enough for the reload to be asked for but not for it to land, which is why no
    // ad is held just below.
    ads.World().Frame();
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"Rewarded Ad full screen content closed.",
                                                          "Loading the rewarded ad."}));
    EXPECT_TRUE(first->IsDestroyed()) << "the previous ad is destroyed first";
    EXPECT_FALSE(rewarded->HeldAd());
    ads.World().PumpSeconds(0.6);
    ASSERT_TRUE(rewarded->AdReadyToShow());
    // A different object with a different response text shows that the reload brought a new ad and
    // did not revive the old one.
    EXPECT_NE(rewarded->HeldAd(), first);
    EXPECT_NE(Response(AdFormat::Rewarded), first->GetResponseInfo().ToString());
    // Still 1, so neither the close nor the reload calls the reward again.
    EXPECT_EQ(watched, 1);
}

TEST_F(AdPlacementsTest, ClosingARewardedAdBeforeTheCountdownEndsGivesNoReward) {
    StartAndLoad();
    int watched = 0;
    rewarded->ShowRewardedAd([&] { ++watched; });
    ads.World().PumpSeconds(4.8);
    ASSERT_TRUE(ads.Press(Close));
    // Together with the first 4.8 seconds this runs well past the countdown, so a countdown that
    // went on after the close would show up as a reward. It also gives the reload time to land.
    ads.World().PumpSeconds(6);
    EXPECT_EQ(watched, 0);
    EXPECT_EQ(ads.Count("Rewarded Ad full screen content closed."), 1u);
    EXPECT_TRUE(rewarded->AdReadyToShow()) << "reloaded";
}

TEST_F(AdPlacementsTest, ARewardedAdThatFailsToOpenIsReloaded) {
    // OpenFails leaves loading alone: an ad is held as usual and the failure comes only when it is
    // shown.
    ads.Network().Options().Rewarded.OpenFails = true;
    StartAndLoad();
    auto first = rewarded->HeldAd();
    int watched = 0;
    std::size_t mark = Mark();
    rewarded->ShowRewardedAd([&] { ++watched; });
    EXPECT_FALSE(ads.Network().IsShowingFullScreenAd());
    ads.World().Frame();
    EXPECT_EQ(LinesSince(mark),
              (std::vector<std::string>{
                  "Rewarded ad failed to open full screen content with error : Code 0: The ad "
                  "failed to open (internal error).",
                  "Loading the rewarded ad."}));
    EXPECT_EQ(SeverityOf("Rewarded ad failed to open"), LogSeverity::Error);
    EXPECT_TRUE(first->IsDestroyed());
    ads.World().PumpSeconds(6);
    EXPECT_EQ(watched, 0);
    // Ready means loaded here; OpenFails is still set. The two requests are the first load and the
    // single reload after the failed opening.
    EXPECT_TRUE(rewarded->AdReadyToShow());
    EXPECT_EQ(ads.Network().LoadRequests(AdFormat::Rewarded), 2);
}

TEST_F(AdPlacementsTest, ShowingWithNoRewardedAdHeldShowsNothingAndGivesNoReward) {
    // With a fill rate of 0 the first load brings no ad, so the show request finds nothing held.
    ads.Network().Options().Rewarded.FillRate = 0;
    StartAndLoad();
    ASSERT_FALSE(rewarded->HeldAd());
    int watched = 0;
    std::size_t mark = Mark();
    rewarded->ShowRewardedAd([&] { ++watched; });
    EXPECT_EQ(LinesSince(mark),
              std::vector<std::string>{"Rewarded ad is not loaded yet; nothing to show."});
    EXPECT_EQ(SeverityOf("Rewarded ad is not loaded yet"), LogSeverity::Error);
    ads.World().PumpSeconds(6);
    EXPECT_EQ(watched, 0);
    EXPECT_FALSE(ads.Network().IsShowingFullScreenAd());
    EXPECT_EQ(ads.Network().LoadRequests(AdFormat::Rewarded), 1) << "the caller decides to load";

    // The level-end screen loads again when it finds no ad.
    ads.Network().Options().Rewarded.FillRate = 1;
    // A placement whose load failed can be asked again; with the fill rate back at 1 the second
    // request brings an ad.
    rewarded->LoadRewardedAd();
    ads.World().PumpSeconds(0.6);
    EXPECT_TRUE(rewarded->AdReadyToShow());
}

TEST_F(AdPlacementsTest, ARewardedAdOverAStoppedScreenLeavesGameTimeStopped) {
    StartAndLoad();
    // Time is stopped before the show, so closing has to give back 0 and not the usual 1.
    Time::SetTimeScale(0);
    int watched = 0;
    rewarded->ShowRewardedAd([&] { ++watched; });
    ads.World().PumpSeconds(5.1);
    EXPECT_EQ(watched, 1) << "the countdown runs on real time";
    ASSERT_TRUE(ads.Press(Close));
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // The reload waits for game time to run again.
    ads.World().PumpSeconds(2);
    EXPECT_FALSE(rewarded->HeldAd());
    Time::SetTimeScale(1);
    // Only game time counts towards the reload, so the two seconds pumped at scale 0 did not
    // shorten it and it lands within these 0.6 seconds.
    ads.World().PumpSeconds(0.6);
    EXPECT_TRUE(rewarded->AdReadyToShow());
}

TEST_F(AdPlacementsTest, NoFillLogsEveryLoadFailureAndTheGameGoesOn) {
    // An empty answer from the network is reported as code 3, while the LoadFails option used in
    // other tests gives code 0.
    ads.Network().Options().SetFillRate(0);
    StartAndLoad();
    // The app-open line starts in lower case, unlike the other two, and SeverityOf compares case,
    // so the texts have to stay exactly as the placements write them.
    for (const char* line : {"Banner view failed to load an ad with error : Code 3: No fill.",
                             "Rewarded ad failed to load an ad with error : Code 3: No fill.",
                             "app open ad failed to load an ad with error : Code 3: No fill."}) {
        EXPECT_EQ(ads.Count(line), 1u) << line;
        EXPECT_EQ(SeverityOf(line), LogSeverity::Error);
    }
    EXPECT_FALSE(rewarded->AdReadyToShow());
    EXPECT_FALSE(appOpen->IsAdAvailable());
    EXPECT_FALSE(ads.Network().IsBannerShown());
    // The show request adds its own error line but no load, as the request counts at the end
    // confirm.
    appOpen->ShowAppOpenAd();
    EXPECT_EQ(ads.Count("App open ad is not ready yet."), 1u);
    ads.World().PumpSeconds(5);
    EXPECT_FALSE(ads.Network().IsShowingFullScreenAd());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    // No retries.
    for (auto f : {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Rewarded})
        EXPECT_EQ(ads.Network().LoadRequests(f), 1);
}

TEST_F(AdPlacementsTest, ALaterBannerLoadReloadsTheSameView) {
    StartAndLoad();
    auto view = banner->HeldBannerView();
    std::size_t mark = Mark();
    // The view already exists, so only the loading line is written, with no line about creating
    // one.
    banner->LoadAd();
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"Loading banner ad."});
    EXPECT_EQ(banner->HeldBannerView(), view);
    ads.World().PumpSeconds(0.6);
    EXPECT_EQ(ads.Network().LoadRequests(AdFormat::Banner), 2);
    // Response() is read after the reload, so the line looked for is built from what the view
    // holds now.
    EXPECT_GE(ads.Count("Banner view loaded an ad with response : " + Response(AdFormat::Banner)),
              1u);
    EXPECT_TRUE(ads.Network().IsBannerShown());
}

TEST_F(AdPlacementsTest, CreatingABannerViewAgainReplacesTheOldOne) {
    StartAndLoad();
    auto old = banner->HeldBannerView();
    std::size_t mark = Mark();
    banner->CreateBannerView();
    // The creating line comes first because CreateBannerView writes it before it removes the old
    // view.
    EXPECT_EQ(LinesSince(mark),
              (std::vector<std::string>{"Creating banner view", "Destroying banner view."}));
    EXPECT_TRUE(old->IsDestroyed());
    EXPECT_NE(banner->HeldBannerView(), old);
    mark = Mark();
    banner->DestroyBannerView();
    // The second call finds no view and writes nothing, so destroying twice is allowed.
    banner->DestroyBannerView();
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"Destroying banner view."})
        << "nothing to destroy the second time";
    ads.World().Frame();
    EXPECT_FALSE(ads.Network().IsBannerShown());
}

TEST_F(AdPlacementsTest, BannerPressesAndFailuresAreLogged) {
    StartAndLoad();
    std::size_t mark = Mark();
    ASSERT_TRUE(ads.Press(Sdk::Ads::AdWidgetNames::Banner));
    ads.World().Frame();
    // The content opened by pressing the banner is closed with the same widget as the full-screen
    // ads.
    ASSERT_TRUE(ads.Press(Close));
    ads.World().Frame();
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"Banner view was clicked.",
                                                          "Banner view full screen content opened.",
                                                          "Banner view full screen content closed."}));

    // Set after the first load has succeeded, so it is the reload that fails.
    ads.Network().Options().Banner.LoadFails = true;
    banner->LoadAd();
    ads.World().PumpSeconds(0.6);
    EXPECT_GE(ads.Count("Banner view failed to load an ad with error : Code 0: Internal error."),
              1u);
    EXPECT_EQ(SeverityOf("Banner view failed to load"), LogSeverity::Error);
}

TEST_F(AdPlacementsTest, ResultsForAPlacementThatIsGoneAreDropped) {
    ads.World().Pump(2);  // loads asked for
    // The placements share this object, so destroying it takes all three away while their loads
    // are under way. That is why rewarded and banner results are checked as well.
    Engine::Destroy(appOpen->GetGameObject());
    // One second is longer than the 0.7 in which the default loads land, so the results would have
    // appeared by now.
    ads.World().PumpSeconds(1);
    EXPECT_FALSE(ads.Network().IsShowingFullScreenAd());
    EXPECT_EQ(ads.Count("App open ad loaded"), 0u);
    EXPECT_EQ(ads.Count("Rewarded ad loaded"), 0u);
    EXPECT_FALSE(ads.Network().IsBannerShown()) << "the banner went with its placement";
}

TEST_F(AdPlacementsTest, PlacementsNamedExplicitlyAreTheOnesLoaded) {
    // A second banner placement elsewhere, named as the one to load.
    auto& other = ads.World().ActiveScene().CreateGameObject("Other");
    auto& otherBanner = other.AddComponent<GoogleBannerAdsManager>(AdUnitIds{}.Banner);
    // Set before the first frame, because the loads are asked for once the placements start. The
    // app-open placement holds the reference that says which banner is loaded.
    appOpen->BannerAds = Engine::Ref<GoogleBannerAdsManager>(otherBanner);
    StartAndLoad();
    EXPECT_TRUE(otherBanner.HeldBannerView());
    // Naming a placement replaces the sibling on the same object; it does not add a second banner
    // to load.
    EXPECT_FALSE(banner->HeldBannerView());
}

// Adds the components by hand without AddAdPlacements and sets no references, so the placements
// have to be found on their own object. It is a plain TEST because the fixture's SetUp would
// already have put a host with placements into the world.
TEST(AdPlacementsOnOneObjectTest, WithoutNamedPlacementsTheSiblingsAreLoaded) {
    TestSupport::AdTestWorld ads;
    auto& host = ads.World().ActiveScene().CreateGameObject("Host");
    auto& banner = host.AddComponent<GoogleBannerAdsManager>(AdUnitIds{}.Banner);
    auto& rewarded = host.AddComponent<GoogleRewardedAdsManager>(AdUnitIds{}.Rewarded);
    host.AddComponent<GoogleAppOpenAdsManager>(AdUnitIds{}.AppOpen);
    ads.World().PumpSeconds(0.7);
    EXPECT_TRUE(banner.HeldBannerView());
    EXPECT_TRUE(rewarded.AdReadyToShow());
}

}  // namespace
