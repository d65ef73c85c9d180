/*
 * Checks what happens from the end of a level to the start of the next: payment, stars, progress,
 * flags, the ad bonus, energy and the way to the menu. A case opens a level with a known balance,
 * drives, sets the scores on MainCar and calls LevelComplete or Gameover. Money and progress are
 * checked right after the call, while panels, coins and the next level need pumped time. The
 * scores, the current level and the game over flag are static, so they are set or reset before
 * they are relied on. Waits are checked just before and just after their limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelScreenWidgets.h"
#include "LevelTestWorld.h"
#include "ads/GoogleRewardedAdsManager.h"
#include "sdk/ads/AdNetwork.h"

namespace {

using LevelTests::LevelTestWorld;
using LevelTests::ScreenedLevelWorld;

// Seconds of game time from the completion to the last coin's landing: the
// wait before the first coin, one gap per coin, and the flight.
constexpr double CoinsLanded =
    UiManager::CashAnimationDelay +
    LevelTests::LevelScreenWidgets::ParticleCount * UiManager::CashParticleInterval +
    UiManager::CashAnimationDuration;

// The parameter must hold exactly a 32-bit integer; std::get throws on any other type, so a
// changed event type fails the test.
std::int32_t IntParam(const Tarn::Services::AnalyticsEvent& e, const char* key) {
    return std::get<std::int32_t>(LevelTestWorld::Param(e, key));
}
std::string TextParam(const Tarn::Services::AnalyticsEvent& e, const char* key) {
    return std::get<std::string>(LevelTestWorld::Param(e, key));
}

// Holds one level world. Play brings it to the point where a level can end, and Finish ends it
// with chosen scores.
class UiManagerLevelEndTest : public ::testing::Test {
protected:
    // Level index 4 with 250 coins, driving.
    void Play(int level = 4, int coins = 250) {
        s.Open(level, coins);
        s.Drive();
    }
    // Both static scores are written on every call, zeros included, so nothing is left from an
    // earlier finish. They have to be in place before LevelComplete, which works out the reward
    // from them.
    void Finish(std::int32_t mayhem = 0, std::int32_t extraCash = 0) {
        MainCar::MayhemScore = mayhem;
        MainCar::ExtraCash = extraCash;
        s.Screen().LevelComplete();
    }
    // Collects the values reported under one key in the order they were sent, so a test can
    // compare the whole history and not just the last value.
    std::vector<int> PropertyValues(const char* key) const {
        std::vector<int> out;
        for (const auto& p : s.W.Analytics->Properties)
            if (p.Key == key)
                out.push_back(std::get<std::int32_t>(p.Value));
        return out;
    }
    LevelTestWorld& W() { return s.W; }
    LevelTests::LevelScreenWidgets& Ui() { return s.Widgets; }

    ScreenedLevelWorld s;
};

// The reward is the base 300, the mayhem cash (a tenth of the score, 0 to
// 200) and the extra cash; the report always says 300.
TEST(UiManagerLevelEnd, TheRewardIsTheBaseTheMayhemCashAndTheExtraCash) {
    struct Case {
        std::int32_t Mayhem, Extra, Reward;
        const char* Label;
    };
    // For 1234 points the tenth is cut to 123, and 300 + 123 + 50 = 473. The pairs 1999 and 2009
    // sit on either side of the cap: 199 is paid in full, and 200 is the most. A negative score
    // pays 0 but is still shown as it is.
    const Case cases[] = {
        {1234, 50, 473, "(1234 PTS)   +123"}, {5000, 0, 500, "(5000 PTS)   +200"},
        {2009, 0, 500, "(2009 PTS)   +200"},  {1999, 0, 499, "(1999 PTS)   +199"},
        {-40, 0, 300, "(-40 PTS)   +0"},      {9, 0, 300, "(9 PTS)   +0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ScreenedLevelWorld level;
        level.Open(4, 250);
        level.Drive();
        MainCar::MayhemScore = c.Mayhem;
        MainCar::ExtraCash = c.Extra;
        // Asked for before the completion, so the amount must follow from the scores alone and not
        // from anything the completion stores.
        EXPECT_EQ(level.Screen().GetRewardAmount(), c.Reward);
        level.Screen().LevelComplete();
        EXPECT_EQ(level.Widgets.RewardCoin->GetText(), std::to_string(c.Reward));
        EXPECT_EQ(level.Widgets.MayhemScore->GetText(), c.Label);
        // The balance grows by the full reward, while the report further down carries just the
        // base.
        EXPECT_EQ(level.W.Setting("Coin"), 250 + c.Reward);
        EXPECT_EQ(level.Widgets.CompleteCash->GetText(), std::to_string(250 + c.Reward));
        const auto gained = level.W.Events("ResourceGained");
        ASSERT_EQ(gained.size(), 1u);
        EXPECT_EQ(TextParam(*gained[0], "ResourceId"), "Coin");
        EXPECT_EQ(IntParam(*gained[0], "Amount"), 300);
        EXPECT_EQ(TextParam(*gained[0], "GainedSource"), "LevelCompleted");
        EXPECT_EQ(TextParam(*gained[0], "Origin"), "Reward");
    }
}

TEST_F(UiManagerLevelEndTest, TheCompletionPaysAtOnceAndShowsItsPanelAfterFourTenths) {
    Play();
    Finish(1234, 50);
    EXPECT_FALSE(Ui().Gameplay->ActiveSelf());
    EXPECT_FALSE(Ui().Complete->ActiveSelf());
    // 250 + 473 = 723 is reported at once, before the panel is up. A player who leaves during the
    // short wait has already been paid.
    EXPECT_EQ(PropertyValues("CurrentCoin"), std::vector<int>{723});
    ASSERT_EQ(W().Events("LevelEnded").size(), 1u);
    EXPECT_EQ(W().Events("PerformanceEvent").size(), 1u);
    // The clock has to keep running here, because the panel and the coins come after a stretch of
    // game time.
    EXPECT_TRUE(Engine::Time::TimeScale() > 0);

    // 0.3 s is short of the delay of 0.4 s, and the 0.15 s that follow end just past it.
    W().World.PumpSeconds(0.3);
    EXPECT_FALSE(Ui().Complete->ActiveSelf());
    W().World.PumpSeconds(0.15);
    EXPECT_TRUE(Ui().Complete->ActiveSelf());
    EXPECT_EQ(Ui().CompleteTitle->GetText(), "Level Complete");
    // No rewarded ad is held: no offer.
    EXPECT_FALSE(Ui().RewardedAd->ActiveSelf());
    EXPECT_EQ(W().Log.Sink->Count("Current level 4"), 1u);
    EXPECT_EQ(W().Log.Sink->Count("CurrentLevel 0 Desire 4"), 1u)
        << "\"Level\" and \"DesireLevel\" as read";

    // The coins fly from the reward to the balance and shrink to nothing.
    W().World.PumpSeconds(CoinsLanded);
    for (const auto* coin : Ui().Particles) {
        // Landed coins stay active and are merely shrunk to nothing, so visibility alone would not
        // show that they have arrived.
        EXPECT_TRUE(coin->ActiveSelf());
        EXPECT_NEAR(coin->LocalScale().x, 0.0f, 1e-4f);
        EXPECT_LT(Engine::Vector2::Distance(coin->Position(), Ui().CompleteCashIcon->Position()),
                  1.6f);
    }
}

// Progress after a completion: "DesireLevel" moves on when the level came
// from the menu or a first run; "Level" only when the two were level.
TEST(UiManagerLevelEnd, ProgressMovesTheWantedAndTheUnlockedLevel) {
    struct Case {
        int IsDesire, Desire, Level;
        int DesireAfter, LevelAfter;
        // Whether a newly unlocked level is reported, which goes together with "Level" moving on.
        bool Unlocks;
    };
    // In the first row both values are 5 and both become 6. In the second the player replays index
    // 3 with 8 unlocked, so just the wanted level moves. The last two rows repeat this with the
    // flag off, which keeps the wanted level where it was.
    const Case cases[] = {
        {1, 5, 5, 6, 6, true},
        {1, 3, 8, 4, 8, false},
        {0, 5, 5, 5, 6, true},
        {0, 3, 8, 3, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.IsDesire << " " << c.Desire << " " << c.Level);
        ScreenedLevelWorld level;
        level.Open(c.Desire);
        level.Drive();
        // Written after the level is open and just before it is completed, so the completion works
        // from these values and not from those the opening stored.
        level.W.Settings().SetInt("IsDesireLevel", c.IsDesire);
        level.W.Settings().SetInt("DesireLevel", c.Desire);
        level.W.Settings().SetInt("Level", c.Level);
        level.Screen().LevelComplete();
        EXPECT_EQ(level.W.Setting("DesireLevel"), c.DesireAfter);
        EXPECT_EQ(level.W.Setting("Level"), c.LevelAfter);
        std::vector<int> unlocked;
        for (const auto& p : level.W.Analytics->Properties)
            if (p.Key == "CurrentLevelUnlocked")
                unlocked.push_back(std::get<std::int32_t>(p.Value));
        // The report names the new level, one above the stored one; where nothing is unlocked the
        // list must stay empty.
        EXPECT_EQ(unlocked, c.Unlocks ? std::vector<int>{c.Level + 1} : std::vector<int>{});
        // The level-ended report still saw the values from before.
        const auto ended = level.W.Events("LevelEnded");
        ASSERT_EQ(ended.size(), 1u);
        // The third row shows the order: 5 > 5 is false before the update, but 6 > 5 would be true
        // after it.
        EXPECT_EQ(std::get<bool>(LevelTestWorld::Param(*ended[0], "HasAlreadyClearedLevel")),
                  c.Level > c.Desire);
    }
}

// Star i shows while i < 3 - crashes: every crash the car reports costs one.
TEST_F(UiManagerLevelEndTest, StarsCountDownWithTheCrashes) {
    Play();
    struct Case {
        int Crashes;
        int Stars;
    };
    // Three crashes already take the last star; five check that the count does not go below none.
    for (const Case c : {Case{0, 3}, Case{1, 2}, Case{2, 1}, Case{3, 0}, Case{5, 0}}) {
        // A new set-up is needed before each round, because a level that has been completed once
        // ignores another completion.
        W().Manager().Reset(true);
        W().World.Pump(2);
        ASSERT_EQ(s.Screen().NumberOfCrashes, 0) << "cleared at set-up";
        // The argument is the running total of crashes, so it grows by one with each call.
        for (int i = 0; i < c.Crashes; ++i)
            s.Screen().CheckAccident(i + 1);
        Finish();
        int shown = 0;
        for (const auto* star : Ui().Stars)
            shown += star->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(shown, c.Stars) << c.Crashes << " crashes";
        // The lost stars go from the end, so the ones that remain must be the first in the list.
        for (int i = 0; i < c.Stars; ++i)
            EXPECT_TRUE(Ui().Stars[static_cast<std::size_t>(i)]->ActiveSelf()) << "the first ones";
    }
}

// Follows a crash from the physics to the stars, where the test above calls the screen directly.
TEST_F(UiManagerLevelEndTest, ACrashOfThePlayersCarCostsAStar) {
    Play();
    auto& traffic = Engine::GameObject::Create("Parked");
    traffic.SetTag("OtherCar");
    // The centre is 6 units ahead and the box is 2 deep, so its near face is 5 units away. At 6
    // units a second the car reaches it within the frames pumped below.
    traffic.GetTransform().SetPosition(W().Car().GetTransform().Position() +
                                       W().Car().GetTransform().Forward() * 6.0f +
                                       Engine::Vector3{0, 1, 0});
    traffic.AddComponent<Engine::BoxCollider>(Engine::Vector3{2, 2, 2});
    W().Body().SetVelocity(W().Car().GetTransform().Forward() * 6.0f);
    W().World.Pump(60);
    // Exactly one, although the car may stay in contact for many frames: a single collision must
    // not cost several stars.
    ASSERT_EQ(MainCar::NumberOfCrashes, 1);
    EXPECT_EQ(s.Screen().NumberOfCrashes, 1);
    Finish();
    // 3 - 1 = 2 stars, so the second is the last one shown.
    EXPECT_TRUE(Ui().Stars[1]->ActiveSelf());
    EXPECT_FALSE(Ui().Stars[2]->ActiveSelf());
}

// The ad bonus: three times the base, from the level's starting balance,
// once; the coins fly from the ad button and the next level follows.
TEST_F(UiManagerLevelEndTest, TheAdBonusPaysSixHundredMoreOnceAndGoesOnToTheNextLevel) {
    Play(4, 250);
    Finish(1234, 50);
    W().World.PumpSeconds(0.5);
    ASSERT_EQ(W().Setting("Coin"), 250 + 473);

    // Called directly, as if an ad had just been watched; the test after this one goes through a
    // real showing.
    s.Screen().CompletedRewardedAd();
    EXPECT_TRUE(s.Screen().RewardedAdRewardGiven);
    EXPECT_FALSE(Ui().RewardedAd->Interactable());
    EXPECT_TRUE(Ui().Blocker->ActiveSelf()) << "nothing is pressed while the coins fly";
    // Worked out from the 250 at the start, not from the 723 already held: 900 + 123 + 50 = 1073
    // is the new reward. The player therefore gains 600 on top of the first payment, which is the
    // amount reported.
    EXPECT_EQ(W().Setting("Coin"), 250 + 900 + 123 + 50);
    EXPECT_EQ(Ui().CompleteCash->GetText(), "1323");
    EXPECT_EQ(Ui().RewardCoin->GetText(), "1073");
    auto gained = W().Events("ResourceGained");
    ASSERT_EQ(gained.size(), 2u);
    EXPECT_EQ(IntParam(*gained[1], "Amount"), 600);
    EXPECT_EQ(TextParam(*gained[1], "Origin"), "RewardedAd");
    EXPECT_EQ(PropertyValues("CurrentCoin"), (std::vector<int>{723, 1323}));

    // A second reward notice grants nothing.
    s.Screen().CompletedRewardedAd();
    EXPECT_EQ(W().Events("ResourceGained").size(), 2u);
    EXPECT_EQ(W().Setting("Coin"), 1323);

    // Still on this level until the last coin has landed, then level 5.
    W().World.PumpSeconds(CoinsLanded - 0.1);
    EXPECT_EQ(GameManager::CurrentLevel, 4);
    W().World.PumpSeconds(0.2);
    EXPECT_EQ(GameManager::CurrentLevel, 5);
    EXPECT_FALSE(Ui().Blocker->ActiveSelf());
    W().World.Pump(2);
    // The new level starts from the raised balance, which its own reward and bonus will build on.
    EXPECT_EQ(s.Screen().LevelStartPlayerCoins, 1323);
    EXPECT_FALSE(s.Screen().RewardedAdRewardGiven) << "the next level's bonus is its own";
}

// The offer shows when the rewarded placement holds an ad; watching it pays
// the bonus, after which the offer cannot be pressed again.
TEST(UiManagerLevelEnd, TheAdOfferPlaysThePlacementsAdAndPaysItsBonusOnce) {
    ScreenedLevelWorld level;
    // The network is installed before the level opens, and the placement is added to the host
    // afterwards, since the host comes with the opened world.
    auto& network = Sdk::Ads::AdNetwork::Install(level.W.World.Runtime());
    level.Open(4, 250);
    KorinManager& host = KorinManager::Instance.Checked();
    auto& placement =
        host.GetGameObject().AddComponent<GoogleRewardedAdsManager>(Sdk::Ads::AdUnitIds{}.Rewarded);
    // The screen finds the placement through this reference on the host, so adding the component
    // is not enough.
    host.GoogleRewardedAdsManager = Engine::Ref<GoogleRewardedAdsManager>(placement);
    network.Initialize([](const Sdk::Ads::InitializationStatus&) {});
    placement.LoadRewardedAd();
    level.Drive();
    // Loading takes some frames. Waiting for a held ad before the end of the level makes sure that
    // the offer will be shown.
    ASSERT_TRUE(level.W.World.PumpUntil([&] { return placement.AdReadyToShow(); }, 100));

    level.Screen().LevelComplete();
    level.W.World.PumpSeconds(0.5);
    auto& offer = *level.Widgets.RewardedAd;
    ASSERT_TRUE(offer.ActiveInHierarchy());
    EXPECT_TRUE(offer.Interactable());
    ASSERT_TRUE(level.Input().Click(offer));
    level.W.World.Pump(1);
    ASSERT_TRUE(network.IsShowingFullScreenAd());
    // Closing waits until the reward is earned, because an ad closed earlier would not pay. The
    // limit is far higher than for loading, as the ad has to play.
    ASSERT_TRUE(level.W.World.PumpUntil([&] { return network.RewardEarned(); }, 3000));
    ASSERT_TRUE(level.Input().Press("AdClose"));
    level.W.World.Pump(2);
    EXPECT_FALSE(network.IsShowingFullScreenAd());

    // No mayhem or extra cash was earned, so the total is three times the base: 250 + 900.
    EXPECT_EQ(level.W.Setting("Coin"), 250 + 900);
    EXPECT_EQ(level.W.Events("ResourceGained").size(), 2u);
    EXPECT_FALSE(offer.Interactable());
    // A new ad loads after the showing; the spent offer still cannot be pressed.
    ASSERT_TRUE(level.W.World.PumpUntil([&] { return placement.AdReadyToShow(); }, 100));
    ASSERT_TRUE(offer.ActiveInHierarchy()) << "still on the panel while the coins fly";
    // Click reports that it could not press the button, which is what keeps the fresh ad from
    // being shown.
    EXPECT_FALSE(level.Input().Click(offer));
    level.W.World.Pump(1);
    EXPECT_FALSE(network.IsShowingFullScreenAd());
    EXPECT_EQ(level.W.Events("ResourceGained").size(), 2u);
}

TEST(UiManagerLevelEnd, WithoutAnAdTheOfferIsHiddenAndAnotherAdIsAskedFor) {
    ScreenedLevelWorld level;
    auto& network = Sdk::Ads::AdNetwork::Install(level.W.World.Runtime());
    // A fill rate of 0 makes each request come back without an ad, so the placement stays empty
    // however long the test waits.
    network.Options().Rewarded.FillRate = 0;
    level.Open(4, 250);
    KorinManager& host = KorinManager::Instance.Checked();
    auto& placement =
        host.GetGameObject().AddComponent<GoogleRewardedAdsManager>(Sdk::Ads::AdUnitIds{}.Rewarded);
    host.GoogleRewardedAdsManager = Engine::Ref<GoogleRewardedAdsManager>(placement);
    network.Initialize([](const Sdk::Ads::InitializationStatus&) {});
    level.Drive();
    // Taken just before the completion, so requests made earlier, while starting, do not count.
    const int requests = network.LoadRequests(Sdk::Ads::AdFormat::Rewarded);
    level.Screen().LevelComplete();
    level.W.World.PumpSeconds(0.5);
    EXPECT_TRUE(level.Widgets.Complete->ActiveSelf());
    EXPECT_FALSE(level.Widgets.RewardedAd->ActiveSelf());
    // The missing ad is asked for again when the panel comes up, so a later level has a chance to
    // offer one.
    EXPECT_EQ(network.LoadRequests(Sdk::Ads::AdFormat::Rewarded), requests + 1);
}

// The 20th level asks for a review through the host, which asks once per install.
TEST(UiManagerLevelEnd, CompletingTheTwentiethLevelAsksForAReviewOnce) {
    LevelTestWorld::Options options;
    // The world needs room beyond index 19, because completing that level moves the player on to
    // 20.
    options.LevelCount = 24;
    ScreenedLevelWorld level(options);
    // Index 18 is the 19th level, one short of the one that asks.
    level.Open(18);
    Tarn::Services::ReviewPopup& prompt = level.AddReviewPrompt();
    level.Drive();
    level.Screen().LevelComplete();
    level.W.World.PumpSeconds(0.5);
    EXPECT_TRUE(level.W.Events("ReviewPopupShown").empty()) << "not after the 19th";

    level.Screen().LevelCompletedNextLevel();  // energy is not modelled here
    // Paid levels start after three seconds, so 3.1 s is just enough to reach index 19.
    level.W.World.PumpSeconds(3.1);
    ASSERT_EQ(GameManager::CurrentLevel, 19);
    level.Drive();
    level.Screen().LevelComplete();
    // 0.3 s is before the panel and the 0.2 s after it bring the total to 0.5, so the prompt has
    // to come together with the panel.
    level.W.World.PumpSeconds(0.3);
    EXPECT_TRUE(level.W.Events("ReviewPopupShown").empty()) << "with the panel, not before";
    level.W.World.PumpSeconds(0.2);
    const auto shown = level.W.Events("ReviewPopupShown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(TextParam(*shown[0], "PopupSource"), "InGameLevel20");
    EXPECT_TRUE(prompt.Panel->ActiveSelf());
    // The stored switch goes to 0, and it outlives the level, which is why the replay below stays
    // quiet.
    EXPECT_EQ(level.W.Setting("ShouldAutomaticallyShowReviewPopup"), 0);

    // The 20th level played again: no second prompt.
    prompt.Hide();
    level.Screen().Restart(true);
    level.W.World.Pump(2);
    ASSERT_EQ(GameManager::CurrentLevel, 20) << "the stored level moved on";
    // A restart follows the stored wanted level, now 20. Setting it back to 19 is what makes the
    // 20th level come up again.
    level.W.Settings().SetInt("DesireLevel", 19);
    level.Screen().Restart(true);
    level.W.World.Pump(2);
    ASSERT_EQ(GameManager::CurrentLevel, 19);
    level.Drive();
    level.Screen().LevelComplete();
    level.W.World.PumpSeconds(0.5);
    // The earlier event is still in the list, so one in total means that no second prompt was
    // shown.
    EXPECT_EQ(level.W.Events("ReviewPopupShown").size(), 1u);
    EXPECT_FALSE(prompt.Panel->ActiveSelf());
}

// Next level: free and at once up to index 6; from 7 on 2 energy and 3
// seconds behind the blocker; the pop-up when energy is short.
TEST(UiManagerLevelEnd, TheNextLevelIsFreeUpToIndexSixThenCostsEnergyAndWaits) {
    struct Case {
        int Level, Energy;
        int EnergyAfter;
        // Waits is for the paid start behind the blocker, PopUp for the refusal; a free level has
        // neither.
        bool Waits, PopUp;
    };
    // Energy of exactly 2 must be enough and leaves 0, while 1 is refused and stays 1. Index 6
    // leaves the 10 untouched.
    const Case cases[] = {
        {6, 10, 10, false, false},
        {7, 10, 8, true, false},
        {7, 2, 0, true, false},
        {7, 1, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.Level << ", energy " << c.Energy);
        ScreenedLevelWorld level;
        EnergyManager& energy = level.AddEnergy(c.Energy);
        level.Open(c.Level);
        level.Drive();
        level.Screen().LevelComplete();
        level.W.World.PumpSeconds(0.5);
        // The opened level has already reported its own start, so later counts are compared with
        // this one.
        const std::size_t started = level.W.Events("LevelStarted").size();
        level.Screen().LevelCompletedNextLevel();
        EXPECT_EQ(energy.GetCurrentEnergy(), c.EnergyAfter);
        EXPECT_EQ(level.Widgets.NoEnergy->ActiveSelf(), c.PopUp);
        if (c.PopUp) {
            // Longer than the three-second wait, so a start that was only delayed would show up.
            level.W.World.PumpSeconds(4);
            EXPECT_EQ(level.W.Events("LevelStarted").size(), started) << "nothing starts";
            EXPECT_TRUE(level.Widgets.Complete->ActiveSelf()) << "the panel stays";
            EXPECT_FALSE(level.Widgets.Blocker->ActiveSelf());
            continue;
        }
        if (c.Waits) {
            EXPECT_TRUE(level.Widgets.Blocker->ActiveSelf());
            // 2.9 s and then 0.2 s more put the checks on either side of the three seconds.
            level.W.World.PumpSeconds(2.9);
            EXPECT_EQ(level.W.Events("LevelStarted").size(), started);
            level.W.World.PumpSeconds(0.2);
            EXPECT_FALSE(level.Widgets.Blocker->ActiveSelf());
        }
        // No time was pumped on the free path, so there the next level must have started within
        // the call itself.
        EXPECT_EQ(level.W.Events("LevelStarted").size(), started + 1);
        EXPECT_EQ(GameManager::CurrentLevel, c.Level + 1);
    }
}

// The completion's coins land while a paid next level waits: its blocker
// stays up, and nothing is charged or started twice.
TEST_F(UiManagerLevelEndTest, APaidNextLevelIsChargedAndStartedOnce) {
    EnergyManager& energy = s.AddEnergy(10);
    // Index 8 is in the paid range, so the next level costs 2 energy and waits.
    Play(8);
    s.Screen().LevelComplete();
    // Just past the 0.4 s delay, so the panel is up but the coins are still on their way when the
    // button is pressed.
    W().World.PumpSeconds(0.45);
    ASSERT_TRUE(Ui().Complete->ActiveSelf());
    const std::size_t started = W().Events("LevelStarted").size();
    s.Screen().LevelCompletedNextLevel();
    ASSERT_EQ(energy.GetCurrentEnergy(), 8);
    // The coins finish while the wait is on. Their end must not lower a blocker that the wait
    // still needs.
    W().World.PumpSeconds(CoinsLanded);
    EXPECT_TRUE(Ui().Blocker->ActiveSelf()) << "the wait is still behind the blocker";
    // A second press during the wait is ignored, so the energy stays at 8 and does not drop to 6.
    s.Screen().LevelCompletedNextLevel();
    EXPECT_EQ(energy.GetCurrentEnergy(), 8);
    // Together with the time above this makes 3.2 s since the first press, just past the end of
    // the wait.
    W().World.PumpSeconds(3.2 - CoinsLanded);
    EXPECT_EQ(W().Events("LevelStarted").size(), started + 1);
    EXPECT_FALSE(Ui().Blocker->ActiveSelf());
    // Long enough for a second delayed start to come through, had the second press begun one.
    W().World.PumpSeconds(3.5);
    EXPECT_EQ(W().Events("LevelStarted").size(), started + 1);
    EXPECT_EQ(energy.GetCurrentEnergy(), 8);
}

TEST_F(UiManagerLevelEndTest, ASecondCompletionOrFailureInOneLevelDoesNothing) {
    Play(4, 250);
    Finish();
    // Different scores on purpose: this finish would be worth 300 + 200 + 80 = 580, so a second
    // payment could not go unnoticed in the balance.
    Finish(5000, 80);
    EXPECT_EQ(W().Setting("Coin"), 550) << "paid once";
    EXPECT_EQ(W().Events("ResourceGained").size(), 1u);
    EXPECT_EQ(W().Setting("DesireLevel"), 5) << "moved on once";

    // Each end checks only its own flag: a failure after the completion runs, once.
    s.Screen().Gameover();
    s.Screen().Gameover();
    EXPECT_EQ(W().Log.Sink->Count("Ended level 4: Fail"), 1u);
    // One event from the completion and one from the failure; the repeated calls add none.
    EXPECT_EQ(W().Events("LevelEnded").size(), 2u);
    EXPECT_TRUE(Ui().Gameover->ActiveSelf());
}

TEST_F(UiManagerLevelEndTest, FailureStopsTheCarPaysNothingAndShowsTheGameOverPanel) {
    Play(8, 250);
    s.Screen().Gameover();
    EXPECT_TRUE(GameManager::isGameover);
    // The controller is switched off and its inputs are forced off too, and a restart has to undo
    // this for the next try.
    EXPECT_FALSE(W().Controller().Enabled());
    EXPECT_TRUE(W().Controller().InputsForcedOff());
    EXPECT_TRUE(Ui().Gameover->ActiveSelf());
    EXPECT_EQ(Ui().GameOverCash->GetText(), "250");
    EXPECT_EQ(W().Setting("Coin"), 250);
    EXPECT_FLOAT_EQ(LevelTests::LevelScreenWidgets::Volume(Ui().CarMixer), -80.0f);
    EXPECT_EQ(W().Log.Sink->Count("<color=#1ad94a>[Gameover]: Ended level 8: Fail</color>"), 1u);
    const auto ended = W().Events("LevelEnded");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_FALSE(std::get<bool>(LevelTestWorld::Param(*ended[0], "Victory")));
    // Reports count levels from one, so index 8 is sent as 9.
    EXPECT_EQ(IntParam(*ended[0], "LevelNumber"), 9);
    EXPECT_TRUE(W().Events("ResourceGained").empty());

    // Restarting replays the level with a working car.
    s.Screen().Restart(true);
    W().World.Pump(2);
    EXPECT_EQ(GameManager::CurrentLevel, 8);
    EXPECT_FALSE(GameManager::isGameover);
    EXPECT_TRUE(W().Controller().Enabled());
    EXPECT_FALSE(Ui().Gameover->ActiveSelf());
}

// Two flags a line, 91 units a line and 40 of margin; no two flags alike in a row.
TEST(UiManagerLevelEnd, FlagRowsHoldEachDriversFlagOnceAndGrowByLine) {
    struct Case {
        std::vector<std::string> Happy, Angry;
        // The flags expected in each row, in order, after repeats have been dropped.
        std::vector<std::string> HappyRow, AngryRow;
        float HappyHeight, AngryHeight;
    };
    // Five flags need three lines, 3 * 91 + 40 = 313; two need one line, 131; three need two, 222;
    // an empty row keeps just the margin of 40. In the last case the second x is dropped although
    // y stands between them, and in the third the same flag may appear once in each row.
    const Case cases[] = {
        {{}, {}, {}, {}, 40, 40},
        {{"a", "b", "c", "d", "e"}, {}, {"a", "b", "c", "d", "e"}, {}, 313, 40},
        {{"a", "a", "b"}, {"x", "a"}, {"a", "b"}, {"x", "a"}, 131, 131},
        {{}, {"x", "y", "x", "z"}, {}, {"x", "y", "z"}, 40, 222},
    };
    for (const Case& c : cases) {
        ScreenedLevelWorld level;
        level.Open(4);
        level.Drive();
        // Cars that the level placed itself may carry flags as well; clearing them leaves the
        // drivers made below as the only source.
        for (std::size_t i = 0; i < GameManager::CityCars.size(); ++i)
            GameManager::CityCars[i]->flagTriggered.clear();
        // Makes a driver who has already reacted, by setting the flag and the mood directly,
        // without the car having to pass.
        const auto traffic = [&](const std::string& flag, bool angry) {
            auto& car = Engine::GameObject::Create("Driver " + flag).AddComponent<CityCar>();
            car.flagTriggered = flag;
            car.isAngry = angry;
        };
        for (const auto& f : c.Happy)
            traffic(f, false);
        for (const auto& f : c.Angry)
            traffic(f, true);
        // A driver passed by without a flag has none to show.
        traffic("", true);
        level.Screen().LevelComplete();
        // Lists the sprites of a row in child order. Entries queued for destruction are still
        // children until the frame ends, so they are skipped. The cast relies on each remaining
        // entry being an image.
        const auto row = [](Engine::UI::Widget& content) {
            std::vector<std::string> out;
            for (const auto& child : content.Children())
                if (!child->IsDestroyQueued())
                    out.push_back(static_cast<Engine::UI::Image&>(*child).Sprite());
            return out;
        };
        EXPECT_EQ(row(*level.Widgets.HappyRow), c.HappyRow);
        EXPECT_EQ(row(*level.Widgets.AngryRow), c.AngryRow);
        // The width stays 0 in the size delta; the height alone grows with the number of lines.
        EXPECT_EQ(level.Widgets.HappyRow->SizeDelta(), Engine::Vector2(0, c.HappyHeight));
        EXPECT_EQ(level.Widgets.AngryRow->SizeDelta(), Engine::Vector2(0, c.AngryHeight));
    }
}

TEST_F(UiManagerLevelEndTest, AnotherCompletionRebuildsTheFlagRows) {
    Play();
    auto& car = Engine::GameObject::Create("Driver").AddComponent<CityCar>();
    car.flagTriggered = "first";
    Finish();
    // Without a new set-up the second Finish would be ignored and the row would keep its first
    // flag.
    W().Manager().Reset(true);
    W().World.Pump(2);
    // The same driver now has another flag, so the row must be built from the cars' present state
    // and not added to.
    car.flagTriggered = "second";
    Finish();
    W().World.Pump(1);  // the old entries are freed at the end of the frame
    ASSERT_EQ(Ui().HappyRow->ChildCount(), 1u);
    EXPECT_EQ(static_cast<Engine::UI::Image&>(Ui().HappyRow->GetChild(0)).Sprite(), "second");
}

TEST_F(UiManagerLevelEndTest, LeavingForTheMenuRestartsTimeUnmutesAndReportsWhereFrom) {
    // The menu needs no content here; registering index 1 just gives the scene change somewhere to
    // go.
    W().World.RegisterScene(1, "Menu", [](Engine::Scene&) {});
    Play(8);
    // Leaving from the pause menu is the hard case, because time is stopped and the car is muted
    // at that moment.
    s.Screen().PauseGame();
    ASSERT_EQ(Engine::Time::TimeScale(), 0.0f);
    s.Screen().Menu("PauseMenu");
    // Both have to be undone before the scene changes: the time scale is global, so the menu would
    // otherwise come up with its clock stopped.
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(s.Screen()._carSoundMuted);
    EXPECT_FLOAT_EQ(LevelTests::LevelScreenWidgets::Volume(Ui().CarMixer), 0.0f);
    EXPECT_EQ(W().Setting("IsDesireLevel"), 0);
    const auto left = W().Events("LeaveCoreToMenu");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(IntParam(*left[0], "LevelNumber"), 9);
    EXPECT_EQ(TextParam(*left[0], "Origin"), "PauseMenu");
    // The new scene becomes active in the next frame, so the event and the settings are checked
    // first and the scene index last.
    W().World.Pump(1);
    EXPECT_EQ(Engine::SceneManager::ActiveSceneBuildIndex(), 1);
}

TEST(UiManagerLevelEnd, TheBackToMenuButtonShowsFromIndexSeven) {
    for (const int index : {0, 6, 7, 12}) {
        ScreenedLevelWorld level;
        // Just opened, with the story still up: the button's visibility is decided at set-up and
        // not when driving starts.
        level.Open(index);
        EXPECT_EQ(level.Widgets.BackToMenu->ActiveSelf(), index >= 7) << "index " << index;
    }
}

TEST_F(UiManagerLevelEndTest, TheSetUpShowsTheLevelNumberAndHidesEveryEndPanel) {
    Play(4, 250);
    Finish();
    // Both ends are run so that both end panels have been opened, and the panels set active below
    // cover the rest. Each one checked is hidden by the set-up, not by never having been shown.
    s.Screen().Gameover();
    Ui().Pause->SetActive(true);
    Ui().Settings->SetActive(true);
    Ui().ParkingCenter->SetActive(true);
    s.Screen().Restart(false);
    W().World.Pump(2);
    // Completing index 4 moved the wanted level to 5, and the label counts from one, hence 6.
    EXPECT_EQ(Ui().Level->GetText(), "LVL  6");
    for (const auto* hidden : {Ui().Complete, Ui().Gameover, Ui().Pause, Ui().Settings,
                               Ui().Gameplay, Ui().ParkingCenter})
        EXPECT_FALSE(hidden->ActiveSelf()) << hidden->Name();
    EXPECT_TRUE(Ui().Story->ActiveSelf());
    // 250 + 300 = 550: the reward of the finished level is part of the balance the new one starts
    // from.
    EXPECT_EQ(s.Screen().LevelStartPlayerCoins, 550);
}

}  // namespace
