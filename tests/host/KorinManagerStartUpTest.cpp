/*
 * Runs the host's start-up from boot to the first loaded scene and checks the order of its
 * effects. A new player is held on the privacy panel in scene 0, with analytics events queued,
 * until Accept lets loading go on to the first play scene; a returning player goes straight to the
 * menu. Tests steer this by the store they pass in, by the options and by how many frames they
 * pump, then compare store operations, log counts and event names. Settings live in the store, so
 * passing one store to two worlds plays two runs of one install.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/SceneManager.h"
#include "host/HostTestWorld.h"

namespace {

using HostTests::HostTestWorld;
using Tarn::Shared::LogSeverity;

TEST(KorinManagerStartUp, FirstRunReadsBeforeSavingShowsThePanelAndSendsTheHeldEventsInOrder) {
    HostTestWorld w;
    w.Boot();
    w.Settle();
    auto& host = w.Host();

    // The key index is read before anything is saved; one identity is saved.
    const int firstIndexRead = w.Store->FirstIndexOf("get CurbsideSaveDataKeys");
    // Only the start of the key is given, so the earliest save of whichever of these records
    // counts.
    const int firstSave = w.Store->FirstIndexOf("set Curbside");
    // An operation that never happened gives a negative index, which would let the order check
    // below pass for the wrong reason.
    ASSERT_GE(firstIndexRead, 0);
    ASSERT_GE(firstSave, 0);
    EXPECT_LT(firstIndexRead, firstSave);
    EXPECT_EQ(w.Store->CountOf("set Curbside-AnalyticsModel"), 1);

    EXPECT_TRUE(host.AccountInfo.IsNewAccount);
    EXPECT_TRUE(w.PrivacyPanel->ActiveInHierarchy());
    EXPECT_TRUE(w.LoadingScreen->ActiveInHierarchy());
    // The default of -1 tells a key that was never written from one that holds 0.
    EXPECT_EQ(w.Store->GetInt("IsDesireLevel", -1), 1);
    EXPECT_EQ(w.Store->GetInt("DesireLevel", -1), 0);
    EXPECT_FALSE(host.PrivacyPolicyHasBeenCleared());
    // Held until analytics synchronizes.
    EXPECT_TRUE(w.Backend->Events().empty());
    // Scene 0 is still active: loading waits for the player's answer.
    EXPECT_EQ(Engine::SceneManager::ActiveSceneBuildIndex(), 0);

    ASSERT_TRUE(w.Accept());
    EXPECT_FALSE(w.PrivacyPanel->ActiveInHierarchy());
    EXPECT_EQ(w.Store->GetInt("PrivacyPolicyHasBeenCleared", -1), 1);
    ASSERT_TRUE(w.PumpUntilScene(KorinManager::FirstPlayScene));
    w.World.Pump(2);

    const std::vector<std::string> expected{"PlayerAccountCreated", "PlayerLoggedIn",
                                            "PrivacyPolicyAccepted", "MinutesPlayed"};
    auto names = w.EventNames();
    // Checked before the resize, which would pad a short list with empty names, and before event 3
    // is read by index below. Later events are allowed and cut off.
    ASSERT_GE(names.size(), expected.size());
    names.resize(expected.size());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(std::get<std::int64_t>(w.Backend->Events()[3].Parameters.at(0).Value), 0);
    EXPECT_FALSE(w.LoadingScreen->ActiveInHierarchy());
    EXPECT_EQ(w.Log.Sink->Count("Done setting up KorinManager)"), 1u);
    EXPECT_EQ(w.Log.Sink->Count("No existing analytics model found, creating new one"), 1u);
    // Neither load-time text contains the other, so the two counts do not overlap.
    EXPECT_EQ(w.Log.Sink->Count("[Initialize]: Initialize Start Load Time: "), 1u);
    EXPECT_EQ(w.Log.Sink->Count("Initialize Load Time: "), 1u);
}

TEST(KorinManagerStartUp, ReturningRunGoesToTheMenuWithoutThePanelAndSendsGameLoadedOnce) {
    HostTestWorld w({}, HostTestWorld::StoreAfterFirstRun());
    w.Boot();
    ASSERT_TRUE(w.PumpUntilScene(KorinManager::MainMenuScene));
    w.World.Pump(2);
    auto& host = w.Host();

    EXPECT_FALSE(host.AccountInfo.IsNewAccount);
    EXPECT_FALSE(w.PrivacyPanel->ActiveInHierarchy());
    EXPECT_FALSE(w.LoadingScreen->ActiveInHierarchy());
    // A stored identity is used as read and not written back.
    EXPECT_EQ(w.Store->CountOf("set Curbside-AnalyticsModel"), 0);
    EXPECT_EQ(w.Log.Sink->Count("Using analytics model: "), 1u);
    // The menu asked once; asking again sends nothing.
    host.SendGameLoadedEvent();
    EXPECT_EQ(w.EventCount("GameLoaded"), 1);
    EXPECT_EQ(w.EventCount("PlayerAccountCreated"), 0);
    EXPECT_EQ(w.EventNames().front(), "PlayerLoggedIn");
}

TEST(KorinManagerStartUp, LosingFocusWhileLoadingSendsQuitGameLoadingAndNothingAfter) {
    HostTestWorld w({}, HostTestWorld::StoreAfterFirstRun());
    w.Boot();
    // Start-up runs in the first frame; the menu takes several more to build.
    w.World.Frame();
    // Were the menu already active, the loss of focus would come after loading and the test would
    // show nothing.
    ASSERT_EQ(Engine::SceneManager::ActiveSceneBuildIndex(), 0);
    w.World.SetFocus(false);
    ASSERT_TRUE(w.PumpUntilScene(KorinManager::MainMenuScene));
    w.World.Pump(2);

    EXPECT_EQ(w.EventCount("QuitGameLoading"), 1);
    EXPECT_EQ(w.EventCount("GameLoaded"), 0);
    // The flag is set although no GameLoaded was sent: the quit event uses up the same single
    // chance, which keeps the menu from sending GameLoaded later.
    EXPECT_TRUE(w.Host().HasGameLoadedEventSent);
}

TEST(KorinManagerStartUp, LosingFocusOnThePrivacyPanelSendsNothing) {
    HostTestWorld w;
    w.Boot();
    w.Settle();
    w.World.SetFocus(false);
    w.World.SetFocus(true);
    ASSERT_TRUE(w.Accept());
    ASSERT_TRUE(w.PumpUntilScene(KorinManager::FirstPlayScene));
    w.World.Pump(2);
    EXPECT_EQ(w.EventCount("QuitGameLoading"), 0);
    // Neither event was sent on the way to the first play scene, so the flag is still clear.
    EXPECT_FALSE(w.Host().HasGameLoadedEventSent);
}

TEST(KorinManagerStartUp, TheBarShowsTheLoadProgressOverNineTenthsClampedToOne) {
    HostTestWorld w({}, HostTestWorld::StoreAfterFirstRun());
    w.Boot();
    std::vector<float> shown;
    // The limit of 100 frames ends the loop if the menu never becomes active.
    while (Engine::SceneManager::ActiveSceneBuildIndex() != KorinManager::MainMenuScene &&
           shown.size() < 100) {
        w.World.Frame();
        shown.push_back(w.Progress->Value());
    }
    // The menu builds in four steps: 0.225, 0.45, 0.675 and 0.9 reported.
    ASSERT_EQ(HostTestWorld::MenuSteps, 4);
    // The second step reports 0.45, and 0.45 / 0.9 = 0.5. The small tolerance absorbs the rounding
    // of that division.
    EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                           [](float v) { return std::abs(v - 0.5f) < 1e-6f; }),
              shown.end());
    EXPECT_FLOAT_EQ(*std::max_element(shown.begin(), shown.end()), 1.0f);
    // The bar may stand still between frames but must not move back; equal neighbours count as
    // sorted.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

TEST(KorinManagerStartUp, ASecondHostDestroysItselfAndTheFirstKeepsItsServices) {
    HostTestWorld w;
    w.Boot();
    w.Settle();
    auto& first = w.Host();
    // Kept for comparison: the first host must hold the very same service after the second boot.
    const auto services = first.AnalyticsAggregationService;
    w.Boot();  // the boot scene entered again
    w.World.Frame();
    EXPECT_EQ(KorinManager::Instance.Get(), &first);
    EXPECT_EQ(first.AnalyticsAggregationService, services);
    int hosts = 0;
    for (auto* object : {&first.GetGameObject()})
        hosts += object->GetComponent<KorinManager>() ? 1 : 0;
    EXPECT_EQ(hosts, 1);
    // Still one line after two boots, so the second host stops before its set-up is done.
    EXPECT_EQ(w.Log.Sink->Count("Done setting up KorinManager)"), 1u);
}

TEST(KorinManagerStartUp, WithoutALoadingScreenNoServiceIsCreatedAndNothingStarts) {
    HostTestWorld::Options options;
    options.WithLoadingScreen = false;
    HostTestWorld w(options);
    w.Boot();
    w.Settle();
    EXPECT_EQ(w.Log.Sink->Count("LoadingScreen is null. In test scenes this is maybe fine?"), 1u);
    // The missing screen is the only error: nothing further on fails for lack of the services.
    EXPECT_EQ(w.Log.Sink->Count(LogSeverity::Error), 1u);
    EXPECT_FALSE(w.Host().HasServices());
    EXPECT_FALSE(w.Host().AnalyticsAggregationService);
    EXPECT_FALSE(w.PrivacyPanel->ActiveInHierarchy());
    // Reading settings is allowed in this state, saving one of these records is not.
    EXPECT_TRUE(w.Store->Operations.empty() ||
                w.Store->FirstIndexOf("set Curbside") < 0);
}

TEST(KorinManagerStartUp, QuittingSetsTheTokenSource) {
    HostTestWorld w;
    w.Boot();
    w.Settle();
    EXPECT_FALSE(w.Host().TokenSource.IsCancellationRequested());
    // Copied before quitting, so that the check does not go through the host afterwards. The copy
    // shares its state with the host's source, which is why it sees the cancellation.
    auto source = w.Host().TokenSource;
    w.World.Quit();
    EXPECT_TRUE(source.IsCancellationRequested());
}

TEST(KorinManagerStartUp, ThePolicyLinkOpensTheConfiguredPage) {
    HostTestWorld w;
    w.Boot();
    w.Settle();
    w.World.Frame();
    ASSERT_TRUE(w.World.Ui().Click(*w.LinkButton));
    // The whole list is compared, so a second opening from the same click would fail as well.
    EXPECT_EQ(w.World.OpenedUrls, std::vector<std::string>{"https://example.com/privacy"});
}

TEST(KorinManagerReview, TheAutomaticPromptOpensOncePerInstall) {
    // Declared outside the block below, so it outlives the first world and carries its settings
    // into the later run.
    auto store = HostTestWorld::StoreAfterFirstRun();
    {
        HostTestWorld w({}, store);
        w.Boot();
        ASSERT_TRUE(w.PumpUntilScene(KorinManager::MainMenuScene));
        auto& host = w.Host();
        ASSERT_TRUE(host.ReviewPopupController);
        host.ShowReviewPopup("InGameLevel20");
        EXPECT_TRUE(w.Review->IsShown());
        EXPECT_EQ(w.Store->GetInt("ShouldAutomaticallyShowReviewPopup", -1), 0);
        EXPECT_EQ(w.EventCount("ReviewPopupShown"), 1);
        // Hidden by hand, so that the next IsShown can be true only if the popup opened again.
        w.Review->Hide();
        host.ShowReviewPopup("InGameLevel20");
        EXPECT_FALSE(w.Review->IsShown());
        // The second message has a small s in "showing", so it is not counted as the first.
        EXPECT_EQ(w.Log.Sink->Count("Showing review popup"), 1u);
        EXPECT_EQ(w.Log.Sink->Count("Not showing review popup"), 1u);
    }
    // A later run of the same install does not open it either.
    HostTestWorld later({}, store);
    later.Boot();
    ASSERT_TRUE(later.PumpUntilScene(KorinManager::MainMenuScene));
    later.Host().ShowReviewPopup("InGameLevel20");
    EXPECT_FALSE(later.Review->IsShown());
    EXPECT_EQ(later.EventCount("ReviewPopupShown"), 0);
}

TEST(KorinManagerReview, AskingBeforeStartUpMadeThePromptKeepsTheChance) {
    HostTestWorld w;
    w.Boot();
    w.Settle();  // on the privacy panel: Initialize has not run
    w.Host().ShowReviewPopup("InGameLevel20");
    EXPECT_FALSE(w.Review->IsShown());
    // The refused request does not use up the flag, so the automatic prompt can still open later.
    EXPECT_TRUE(w.Host().ShouldAutomaticallyShowReviewPopup());
    EXPECT_EQ(w.Log.Sink->Count("Not showing review popup: it is not set up yet"), 1u);
}

TEST(KorinManagerAttribution, ANewIdentityCarriesTheConversionDataOfTheFirstLaunch) {
    HostTestWorld w;
    w.Boot();
    w.Settle();
    // Read while the panel is still open: the source is part of the identity before the policy is
    // accepted.
    const auto& source = w.Host().AccountInfo.AnalyticsModel.AcquisitionSourceModel;
    EXPECT_EQ(source.AcquisitionPlatform, std::optional<std::string>("Organic"));
    EXPECT_FALSE(source.CampaignId.has_value());
    EXPECT_TRUE(w.PrivacyPanel->ActiveInHierarchy());
}

TEST(KorinManagerFlags, StoredValuesReadAsTheirMeaningAndAreWrittenAsOneOrZero) {
    HostTestWorld w;
    w.Boot();
    auto& host = w.Host();
    struct Case {
        std::optional<int> Stored;
        bool Cleared;
    };
    // Values above zero read as true: 2 gives true, -3 gives false, and a missing key gives false.
    for (const Case& c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, true},
                          Case{-3, false}}) {
        // Removes the value of the previous round, so that the case without a stored value really
        // finds none.
        w.Store->DeleteKey("PrivacyPolicyHasBeenCleared");
        if (c.Stored)
            w.Store->SetInt("PrivacyPolicyHasBeenCleared", *c.Stored);
        EXPECT_EQ(host.PrivacyPolicyHasBeenCleared(), c.Cleared) << c.Stored.value_or(-99);
    }
    host.SetPrivacyPolicyHasBeenCleared(true);
    EXPECT_EQ(w.Store->GetInt("PrivacyPolicyHasBeenCleared", -1), 1);
    host.SetPrivacyPolicyHasBeenCleared(false);
    EXPECT_EQ(w.Store->GetInt("PrivacyPolicyHasBeenCleared", -1), 0);

    w.Store->DeleteKey("ShouldAutomaticallyShowReviewPopup");
    // A missing key means true here, the opposite of the privacy flag, so a fresh install may show
    // the prompt.
    EXPECT_TRUE(host.ShouldAutomaticallyShowReviewPopup());

    host.SetRewardedAdsTotalRevenue(1.5f);
    host.SetInterstitialAdsTotalRevenue(0.25f);
    EXPECT_FLOAT_EQ(w.Store->GetFloat("RewardedAdsTotalRevenue", 0), 1.5f);
    EXPECT_FLOAT_EQ(w.Store->GetFloat("InterstitialAdsTotalRevenue", 0), 0.25f);
    // The total is the sum of both sources: 1.5 + 0.25 = 1.75.
    EXPECT_FLOAT_EQ(host.PlayerTotalRevenue(), 1.75f);
}

}  // namespace
