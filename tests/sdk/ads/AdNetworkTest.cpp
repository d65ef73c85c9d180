/*
 * Exercises loading, showing and closing ads in a test world whose frames the tests advance by
 * hand. Two clocks matter throughout: loads wait in game time, while the reward countdown runs in
 * real time, since a full-screen ad sets the time scale to zero. Loads therefore have to finish
 * before a test stops time or shows another ad. Calls such as Show and a press on the close button
 * act at once, but their events arrive on a later frame, so the tests pump the world before
 * checking them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasComponent.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/FullScreenAd.h"
#include "sdk/ads/MobileAds.h"
#include "support/AdTestWorld.h"

namespace {

using namespace Sdk::Ads;
using Engine::Time;

// What a load delivered.
struct LoadResult {
    // Tells "no answer yet" from "answered without an ad", since Ad is null in both cases.
    bool Called = false;
    std::shared_ptr<RewardedAd> Ad;
    std::optional<AdError> Error;
};

class AdNetworkTest : public ::testing::Test {
protected:
    // Loads a rewarded ad into `out` (the result lands on a later frame).
    void LoadRewarded(LoadResult& out, const std::string& unit = AdUnitIds{}.Rewarded) {
        // The callback keeps a reference to `out`, so the result must stay in scope until the
        // answer has arrived.
        RewardedAd::Load(unit, AdRequest{}, [&out](std::shared_ptr<RewardedAd> ad, const LoadAdError* e) {
            out.Called = true;
            out.Ad = std::move(ad);
            // The error pointer is null on success. The value is copied so that the result does
            // not depend on how long the pointer stays valid.
            if (e)
                out.Error = *e;
        });
    }
    std::shared_ptr<RewardedAd> LoadedRewarded() {
        LoadResult r;
        LoadRewarded(r);
        // Waits for the answer and not for the ad, so a failed load ends the wait too and its
        // error can be printed below.
        ads.World().PumpUntil([&] { return r.Called; });
        EXPECT_TRUE(r.Ad) << (r.Error ? r.Error->ToString() : "");
        return r.Ad;
    }
    std::shared_ptr<AppOpenAd> LoadedAppOpen() {
        std::shared_ptr<AppOpenAd> out;
        AppOpenAd::Load(AdUnitIds{}.AppOpen, AdRequest{},
                        [&](std::shared_ptr<AppOpenAd> ad, const LoadAdError*) { out = ad; });
        // Waits for the ad itself and ignores the error, so a failed load shows up as the null
        // check below.
        ads.World().PumpUntil([&] { return out != nullptr; }, 120);
        EXPECT_TRUE(out);
        return out;
    }
    // A game screen under the ads with one button in the middle.
    Engine::UI::Button& GameButton() {
        auto& object = ads.World().ActiveScene().CreateGameObject("Screen");
        auto& canvas = object.AddComponent<Engine::UI::CanvasComponent>();
        auto& button = canvas.Root().AddChild<Engine::UI::Button>("Play");
        button.SetLayout(Engine::UI::RectTransform::At({0.5f, 0.5f}, {0, 0}, {300, 120}));
        button.OnClick.Add([this] { ++gameClicks; });
        return button;
    }

    TestSupport::AdTestWorld ads;
    int gameClicks = 0;
};

TEST_F(AdNetworkTest, ALoadAnswersAfterItsLatencyInGameTimeAndNeverInsideTheCall) {
    // The steps add up around the half second: 0.45 is too early, two seconds at scale zero add
    // nothing, and a further 0.1 makes 0.55, which is past it.
    ads.Network().Options().Rewarded.LoadLatencySeconds = 0.5;
    LoadResult r;
    LoadRewarded(r);
    EXPECT_FALSE(r.Called) << "not inside the call that asked";
    ads.World().PumpSeconds(0.45);
    EXPECT_FALSE(r.Called);
    // Game time standing still holds the answer back.
    Time::SetTimeScale(0);
    ads.World().PumpSeconds(2);
    EXPECT_FALSE(r.Called);
    Time::SetTimeScale(1);
    ads.World().PumpSeconds(0.1);
    ASSERT_TRUE(r.Called);
    ASSERT_TRUE(r.Ad);
    EXPECT_FALSE(r.Error);
    EXPECT_TRUE(r.Ad->CanShowAd());
    EXPECT_NE(r.Ad->GetResponseInfo().ToString().find(AdUnitIds{}.Rewarded), std::string::npos);

    // With no latency the answer still waits for the main loop.
    ads.Network().Options().Rewarded.LoadLatencySeconds = 0;
    LoadResult now;
    LoadRewarded(now);
    EXPECT_FALSE(now.Called);
    ads.World().Frame();
    EXPECT_TRUE(now.Called);
}

TEST_F(AdNetworkTest, InitializeCompletesOnTheMainLoop) {
    int calls = 0;
    // The callback runs a frame after the call, so `calls` is zero first and one later; a second
    // completion would make it two.
    MobileAds::Initialize([&](const InitializationStatus& s) {
        ++calls;
        EXPECT_TRUE(s.Ready);
    });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(ads.Network().IsInitialized());
    ads.World().Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ads.Network().IsInitialized());
}

TEST_F(AdNetworkTest, FailedLoadsSayWhy) {
    struct Case {
        const char* Name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*Configure)(AdNetworkOptions&);
        std::string Unit;
        int Code;
    };
    const std::vector<Case> cases = {
        {"no fill", [](AdNetworkOptions& o) { o.Rewarded.FillRate = 0; }, AdUnitIds{}.Rewarded,
         AdErrorCode::NoFill},
        {"load failure", [](AdNetworkOptions& o) { o.Rewarded.LoadFails = true; },
         AdUnitIds{}.Rewarded, AdErrorCode::InternalError},
        {"bad unit id", [](AdNetworkOptions&) {}, "rewarded", AdErrorCode::InvalidRequest},
        {"empty unit id", [](AdNetworkOptions&) {}, "", AdErrorCode::InvalidRequest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts each case from the defaults, as a zero fill rate left from the first case would
        // otherwise spoil the next one. The reset has to come before Configure.
        ads.Network().Options() = AdNetworkOptions{};
        c.Configure(ads.Network().Options());
        LoadResult r;
        RewardedAd::Load(c.Unit, AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, const LoadAdError* e) {
            r.Called = true;
            r.Ad = ad;
            if (e)
                r.Error = *e;
        });
        // Passes the default latency of 0.5 seconds, so the answer is in by now.
        ads.World().PumpSeconds(0.6);
        ASSERT_TRUE(r.Called);
        EXPECT_FALSE(r.Ad);
        ASSERT_TRUE(r.Error);
        EXPECT_EQ(r.Error->Code, c.Code);
        EXPECT_FALSE(r.Error->Message.empty());
        EXPECT_NE(r.Error->ToString().find(r.Error->Message), std::string::npos);
    }
}

TEST_F(AdNetworkTest, APartFillRateFillsAboutThatShareOfLoads) {
    // 400 loads at 0.3 should fill about 120. The standard deviation is the root of 400 * 0.3 *
    // 0.7, about 9, so bounds 40 away on either side leave more than four deviations for chance.
    ads.Network().Options().Rewarded.FillRate = 0.3;
    // Without latency the 400 answers land together in the single frame below.
    ads.Network().Options().Rewarded.LoadLatencySeconds = 0;
    int filled = 0, answered = 0;
    for (int i = 0; i < 400; ++i)
        RewardedAd::Load(AdUnitIds{}.Rewarded, AdRequest{},
                         [&](std::shared_ptr<RewardedAd> ad, const LoadAdError*) {
                             ++answered;
                             filled += ad ? 1 : 0;
                         });
    ads.World().Frame();
    EXPECT_EQ(answered, 400);
    EXPECT_GT(filled, 80);
    EXPECT_LT(filled, 160);
    // Loads that found no ad count as requests too.
    EXPECT_EQ(ads.Network().LoadRequests(AdFormat::Rewarded), 400);
}

TEST_F(AdNetworkTest, AFullScreenAdStopsGameTimeAndPutsBackWhatItFound) {
    // Zero is among the values because an ad opened over a paused game must leave it paused, not
    // set it running.
    for (float found : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(found);
        auto ad = LoadedAppOpen();
        // Set after the load, which waits in game time: at scale zero the ad would not arrive.
        Time::SetTimeScale(found);
        int closed = 0;
        ad->OnAdFullScreenContentClosed.Add([&] { ++closed; });
        ad->Show();
        EXPECT_EQ(Time::TimeScale(), 0.0f);
        EXPECT_EQ(ads.Network().SavedTimeScale(), found);
        // Keyboard and gamepad focus starts on the close button, which the
        // back key presses too.
        auto* panel = dynamic_cast<Engine::UI::Panel*>(ads.Find(AdWidgetNames::AppOpenCard));
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->Navigable());
        EXPECT_EQ(panel->DefaultFocus, AdWidgetNames::Close);
        EXPECT_EQ(panel->BackButton, AdWidgetNames::Close);
        ads.World().PumpSeconds(1);
        EXPECT_EQ(Time::TimeScale(), 0.0f);
        ASSERT_TRUE(ads.Press(AdWidgetNames::Close));
        // The scale is back within the press itself, one frame ahead of the closed event.
        EXPECT_EQ(Time::TimeScale(), found);
        EXPECT_EQ(closed, 0) << "the closed event comes on the main loop";
        ads.World().Frame();
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(ads.Network().IsShowingFullScreenAd());
        EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
        // Lets game time run again, or the load in the next round would be slowed or held back.
        Time::SetTimeScale(1);
    }
}

TEST_F(AdNetworkTest, AScreenThatSetsTheTimeScaleUnderTheAdGetsItsValueOnClose) {
    // A level's story screen opens under the ad and stops time: closing the
    // ad leaves it stopped. A screen that lets time run again under the ad
    // gets its value back on close, and time stays stopped until then.
    for (float setUnder : {0.0f, 0.5f}) {
        SCOPED_TRACE(setUnder);
        auto ad = LoadedAppOpen();
        ad->Show();
        ads.World().Frame();
        // With 0.5 the next frame saves that value and puts the scale back to zero. With 0 the
        // scale already is zero, so this call changes no visible value, yet the saved scale must
        // go from 1 to 0: noticing a changed value is not enough, the setting itself has to be
        // noticed.
        Time::SetTimeScale(setUnder);
        ads.World().Frame();
        EXPECT_EQ(Time::TimeScale(), 0.0f);
        double gameTime = Time::TimeSinceStart();
        ads.World().PumpSeconds(1);
        EXPECT_EQ(Time::TimeSinceStart(), gameTime) << "stopped while the ad shows";
        EXPECT_EQ(ads.Network().SavedTimeScale(), setUnder);
        ASSERT_TRUE(ads.Press(AdWidgetNames::Close));
        EXPECT_EQ(Time::TimeScale(), setUnder);
        Time::SetTimeScale(1);
    }
    // Set in the same frame as the close, before it.
    auto ad = LoadedAppOpen();
    ad->Show();
    // No frame runs between this and the press, so the close has to pick up the new value by
    // itself; restoring the scale found at Show would give 1.
    Time::SetTimeScale(0);
    ASSERT_TRUE(ads.Press(AdWidgetNames::Close));
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(AdNetworkTest, AFullScreenAdTakesEveryPressWhileItShows) {
    auto& play = GameButton();
    auto ad = LoadedAppOpen();
    ads.World().Frame();
    ASSERT_TRUE(ads.World().Ui().Click(play));
    EXPECT_EQ(gameClicks, 1);

    ad->Show();
    ads.World().Frame();
    EXPECT_FALSE(ads.World().Ui().Click(play)) << "covered by the ad";
    // A point far from the game's button: it shows that the ad covers the whole screen and not
    // just its middle.
    EXPECT_FALSE(ads.World().Ui().ClickAt({5, 5})) << "the corners too";
    EXPECT_EQ(gameClicks, 1);

    ASSERT_TRUE(ads.Press(AdWidgetNames::Close));
    ads.World().Frame();
    EXPECT_TRUE(ads.World().Ui().Click(play));
    EXPECT_EQ(gameClicks, 2);
}

TEST_F(AdNetworkTest, TheRewardComesAfterFiveSecondsOfRealTimeAndBeforeTheClose) {
    auto ad = LoadedRewarded();
    // Both callbacks write to one list, so their order can be checked as well as their number.
    std::vector<std::string> events;
    ad->OnAdFullScreenContentClosed.Add([&] { events.push_back("closed"); });
    ad->Show([&](const Reward&) { events.push_back("reward"); });
    // The ad stopped game time; its countdown runs on anyway.
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    auto* countdown = dynamic_cast<Engine::UI::Text*>(ads.Find(AdWidgetNames::Countdown));
    ASSERT_TRUE(countdown);
    EXPECT_EQ(countdown->GetText(), "Reward in 5 s");
    ads.World().PumpSeconds(4.9);
    EXPECT_TRUE(events.empty());
    // The text rounds up: after 4.9 of 5 seconds 0.1 is left, which reads as 1 and not 0.
    EXPECT_EQ(countdown->GetText(), "Reward in 1 s");
    EXPECT_NEAR(ads.Network().RewardSecondsLeft(), 0.1, 0.02);
    // Brings the total to 5.1 seconds, just past the reward.
    ads.World().PumpSeconds(0.2);
    EXPECT_EQ(events, std::vector<std::string>{"reward"});
    EXPECT_TRUE(ads.Network().RewardEarned());
    auto* status = dynamic_cast<Engine::UI::Text*>(ads.Find(AdWidgetNames::Status));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->GetText(), "Reward earned");
    // Keeps the ad open well past the reward, so that a countdown firing again would be caught.
    ads.World().PumpSeconds(3);
    EXPECT_EQ(events.size(), 1u) << "one reward";
    ASSERT_TRUE(ads.Press(AdWidgetNames::Close));
    ads.World().Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(AdNetworkTest, ClosingARewardedAdEarlyGivesNoReward) {
    auto ad = LoadedRewarded();
    int rewards = 0, closed = 0;
    ad->OnAdFullScreenContentClosed.Add([&] { ++closed; });
    ad->Show([&](const Reward&) { ++rewards; });
    // Half a second short of the reward. The six seconds after the close then run past the
    // five-second mark, where a countdown left running would still pay out.
    ads.World().PumpSeconds(4.5);
    ASSERT_TRUE(ads.Press(AdWidgetNames::Close));
    ads.World().PumpSeconds(6);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdNetworkTest, AShowThatCannotOpenReportsFailureAndLeavesTimeAlone) {
    auto failures = [&](const std::shared_ptr<FullScreenAd>& ad) {
        // Shared between the handler and the test, because a vector local to this lambda would be
        // gone once it returns.
        auto errors = std::make_shared<std::vector<AdError>>();
        ad->OnAdFullScreenContentFailed.Add([errors](const AdError& e) { errors->push_back(e); });
        return errors;
    };
    // Open failure configured.
    ads.Network().Options().Rewarded.OpenFails = true;
    // OpenFails does not touch loading, so the ad arrives as usual and the failure comes from
    // Show.
    auto ad = LoadedRewarded();
    auto errors = failures(ad);
    // Neither 0 nor 1, so both a wrongly stopped clock and a reset to normal speed would show.
    Time::SetTimeScale(0.75f);
    bool rewarded = false;
    ad->Show([&](const Reward&) { rewarded = true; });
    EXPECT_TRUE(errors->empty()) << "reported on the main loop";
    EXPECT_FALSE(ads.Network().IsShowingFullScreenAd());
    EXPECT_EQ(Time::TimeScale(), 0.75f);
    // Longer than the five-second countdown, so a reward given in spite of the failure would have
    // come by now.
    ads.World().PumpSeconds(6);
    ASSERT_EQ(errors->size(), 1u);
    EXPECT_EQ((*errors)[0].Code, AdErrorCode::InternalError);
    EXPECT_FALSE(rewarded);
    Time::SetTimeScale(1);

    // A second ad while one shows, and an ad shown twice.
    ads.Network().Options().Rewarded.OpenFails = false;
    // Both ads are loaded before either shows, because the first one stops the game time that the
    // second load waits in.
    auto first = LoadedAppOpen();
    auto second = LoadedRewarded();
    auto secondErrors = failures(second);
    auto firstErrors = failures(first);
    first->Show();
    second->Show(nullptr);
    ads.World().Frame();
    ASSERT_EQ(secondErrors->size(), 1u);
    EXPECT_EQ((*secondErrors)[0].Code, AdErrorCode::AnotherAdShowing);
    EXPECT_EQ(ads.Network().ShowingFormat(), AdFormat::AppOpen);
    ASSERT_TRUE(ads.Press(AdWidgetNames::Close));
    // The first ad has closed, so nothing else is showing and the refusal can come only from its
    // being used up.
    first->Show();
    ads.World().Frame();
    ASSERT_EQ(firstErrors->size(), 1u);
    EXPECT_EQ((*firstErrors)[0].Code, AdErrorCode::AdAlreadyShown);
    EXPECT_FALSE(ads.Network().IsShowingFullScreenAd());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// Destroy differs from a close: the card goes and the time scale returns at once, but no closed
// event follows. The six seconds pumped afterwards outlast the countdown, so a late reward would
// be counted in `events` too.
TEST_F(AdNetworkTest, DestroyingAShownAdTakesItDownQuietly) {
    auto ad = LoadedRewarded();
    Time::SetTimeScale(0.5f);
    int events = 0;
    ad->OnAdFullScreenContentClosed.Add([&] { ++events; });
    ad->Show([&](const Reward&) { ++events; });
    ads.World().Frame();
    ad->Destroy();
    EXPECT_FALSE(ads.Network().IsShowingFullScreenAd());
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    ads.World().PumpSeconds(6);
    EXPECT_FALSE(ads.Find(AdWidgetNames::RewardedCard));
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(ad->CanShowAd());
}

TEST_F(AdNetworkTest, AnAdLetGoWhileItShowsStillClosesAndRewards) {
    auto ad = LoadedRewarded();
    int rewards = 0;
    ad->Show([&](const Reward&) { ++rewards; });
    // Watches the ad without keeping it alive. Once `ad` is reset, whatever still holds it is not
    // this test, and after the close and one more frame that hold must be gone.
    std::weak_ptr<RewardedAd> weak = ad;
    ad.reset();
    EXPECT_FALSE(weak.expired()) << "the network keeps the ad on screen alive";
    ads.World().PumpSeconds(5.1);
    EXPECT_EQ(rewards, 1);
    ASSERT_TRUE(ads.Press(AdWidgetNames::Close));
    ads.World().Frame();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// Collects the banner's events as text in one list, so a test can compare their exact sequence.
// Tests clear the list after LoadedBanner when they care just about what follows.
class BannerTest : public AdNetworkTest {
protected:
    std::shared_ptr<BannerView> LoadedBanner() {
        auto view = std::make_shared<BannerView>(AdUnitIds{}.Banner, AdSize::Banner, AdPosition::Top);
        // The handlers are added before LoadAd, so the first load's events are recorded. They
        // capture the fixture and not the view, which leaves the caller with the sole reference
        // made here.
        view->OnBannerAdLoaded.Add([this] { events.push_back("loaded"); });
        view->OnBannerAdLoadFailed.Add([this](const LoadAdError& e) { events.push_back("failed " + e.ToString()); });
        view->OnAdImpressionRecorded.Add([this] { events.push_back("impression"); });
        view->OnAdPaid.Add([this](const AdValue& v) {
            // Micros are millionths of the currency unit, so "paid 1000 USD" in the tests below
            // stands for 0.001 dollars.
            events.push_back("paid " + std::to_string(v.ValueMicros) + " " + v.CurrencyCode);
        });
        view->OnAdClicked.Add([this] { events.push_back("clicked"); });
        view->OnAdFullScreenContentOpened.Add([this] { events.push_back("opened"); });
        view->OnAdFullScreenContentClosed.Add([this] { events.push_back("closed"); });
        view->LoadAd(AdRequest{});
        ads.World().PumpSeconds(0.6);
        return view;
    }
    // Looks the strip up anew on each call, so the answer is null once the banner is gone.
    Engine::UI::Widget* Strip() { return ads.Find(AdWidgetNames::Banner); }

    std::vector<std::string> events;
};

TEST_F(BannerTest, ALoadedBannerIsAStripAlongTheTopThatLeavesTimeAndInputAlone) {
    auto& play = GameButton();
    auto view = LoadedBanner();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "paid 1000 USD"}));
    EXPECT_TRUE(view->IsLoaded());
    EXPECT_NE(view->GetResponseInfo().ToString().find(AdUnitIds{}.Banner), std::string::npos);
    ASSERT_TRUE(Strip());
    EXPECT_TRUE(ads.Network().IsBannerShown());
    auto rect = Strip()->ScreenRect();
    EXPECT_EQ(rect.y, 0);
    EXPECT_LT(rect.height, 200);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(ads.World().Ui().Click(play)) << "the banner does not cover the game";
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(BannerTest, APressOnTheBannerOpensTheLandingCardAsAFullScreenAd) {
    auto view = LoadedBanner();
    events.clear();
    // Stopped before the press, so that closing the landing card must bring back 0; a close that
    // simply restarted time would fail here.
    Time::SetTimeScale(0);
    ASSERT_TRUE(ads.Press(AdWidgetNames::Banner));
    // The card is up as soon as the press returns, while the events wait for the next frame.
    EXPECT_TRUE(ads.Find(AdWidgetNames::LandingCard));
    EXPECT_EQ(ads.Network().ShowingFormat(), AdFormat::Banner);
    ads.World().Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"clicked", "opened"}));
    ASSERT_TRUE(ads.Press(AdWidgetNames::Close));
    ads.World().Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"clicked", "opened", "closed"}));
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "the stopped time it found";
    EXPECT_TRUE(Strip()) << "the banner stays";
}

TEST_F(BannerTest, ARefreshKeepsTheViewAndAFailedOneKeepsTheAdOnScreen) {
    auto view = LoadedBanner();
    events.clear();
    view->LoadAd(AdRequest{});
    ads.World().PumpSeconds(0.6);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "paid 1000 USD"}));
    // One request from LoadedBanner and one from the refresh.
    EXPECT_EQ(ads.Network().LoadRequests(AdFormat::Banner), 2);

    events.clear();
    ads.Network().Options().Banner.LoadFails = true;
    view->LoadAd(AdRequest{});
    ads.World().PumpSeconds(0.6);
    // A failed refresh raises the failure alone, with no new impression or payment for the ad that
    // stays up.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "failed Code 0: Internal error.");
    EXPECT_TRUE(Strip());
}

TEST_F(BannerTest, ADestroyedOrDroppedViewTakesItsStripAway) {
    auto view = LoadedBanner();
    events.clear();
    view->Destroy();
    ads.World().Frame();
    EXPECT_FALSE(Strip());
    // A load asked of a destroyed view is dropped: a full second passes without even a failure
    // event.
    view->LoadAd(AdRequest{});
    ads.World().PumpSeconds(1);
    EXPECT_TRUE(events.empty()) << "a destroyed view raises nothing";

    auto dropped = LoadedBanner();
    ASSERT_TRUE(Strip());
    // Releases the last reference without calling Destroy; the strip must be gone within the two
    // frames that follow.
    dropped.reset();
    ads.World().Pump(2);
    EXPECT_FALSE(Strip());
}

}  // namespace
