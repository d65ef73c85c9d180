#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ads/GoogleAppOpenAdsManager.h"
#include "ads/GoogleBannerAdsManager.h"
#include "ads/GoogleRewardedAdsManager.h"
#include "analytics/attribution/IAppsFlyerService.h"
#include "analytics/models/AccountInfo.h"
#include "analytics/models/AcquisitionSourceModel.h"
#include "analytics/models/DeviceModel.h"
#include "analytics/services/IAnalyticsAggregationService.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"
#include "foundation/logging/ITarnLogger.h"
#include "foundation/tasks/CancellationTokenSource.h"
#include "foundation/tasks/Task.h"
#include "foundation/time/DateTime.h"
#include "meta/review/ReviewPopup.h"
#include "meta/review/ReviewPopupController.h"
#include "persistence/saving/ISavingService.h"

namespace Sdk {
class IAnalyticsBackend;
}

// The services host: it boots the game from the boot scene, survives every
// scene change and holds the shared services for the whole process; every
// other part reaches them through Instance.
//
// On creation it builds the services (logger, saving service, device record,
// analytics backend adapter and aggregation service, attribution service). On
// start it reads the saved records, finds or creates the player's identity,
// asks a new player to accept the privacy policy, synchronizes analytics and
// loads the first playable scene behind the loading screen's progress bar.
// Afterwards it holds a few persisted flags, reports how long the game took to
// become playable, and decides when the review prompt may open by itself.
//
// Scene references and configuration are set on the component before it
// wakes (the boot scene builder does it). A host without a loading screen
// (a test scene) creates no services and starts nothing.
class KorinManager : public Engine::Component {
public:
    // Build indexes of the scenes the start-up goes on to.
    static constexpr int MainMenuScene = 1;
    static constexpr int FirstPlayScene = 3;

    // Scene references.
    Engine::UI::UiRef<Engine::UI::Widget> PrivacyPolicy;
    Engine::UI::UiRef<Engine::UI::Slider> ProgressSlider;
    Engine::UI::UiRef<Engine::UI::Widget> LoadingScreen;
    // Where the loading screen says that the game could not be loaded.
    Engine::UI::UiRef<Engine::UI::Text> LoadingStatusText;
    Engine::Ref<Tarn::Services::ReviewPopup> ReviewPopup;
    // Created by Initialize.
    std::unique_ptr<Tarn::Services::ReviewPopupController> ReviewPopupController;
    // The ad placements, held for other parts; the app-open ad is asked for
    // once loading ends.
    Engine::Ref<::GoogleBannerAdsManager> GoogleBannerAdsManager;
    Engine::Ref<::GoogleRewardedAdsManager> GoogleRewardedAdsManager;
    Engine::Ref<::GoogleAppOpenAdsManager> GoogleAppOpenManager;

    // The host in use: the first one created.
    static inline Engine::Ref<KorinManager> Instance;

    // The services, created on creation.
    std::shared_ptr<Tarn::Services::IAnalyticsAggregationService> AnalyticsAggregationService;
    std::shared_ptr<Tarn::Services::IAppsFlyerService> AppsFlyerService;
    std::shared_ptr<Tarn::Services::ISavingService> SavingService;
    std::shared_ptr<Tarn::Shared::ITarnLogger> Logger;
    // Set when the application quits; its token goes to every service call.
    Tarn::Shared::CancellationTokenSource TokenSource;

    // Start of the load-time measurement: set when the first host is created
    // and again when the privacy policy is accepted.
    static inline Tarn::Shared::DateTime GameLoadingStartTime;
    // GameLoaded or QuitGameLoading has gone out in this run.
    bool HasGameLoadedEventSent = false;
    Tarn::Models::AccountInfo AccountInfo;
    Tarn::Models::DeviceModel CurrentDevice;
    Tarn::Models::AcquisitionSourceModel AcquisitionSourceModel;

    // Configuration.
    std::string PrivacyPolicyLink;
    // The game's store page, handed to the review prompt.
    std::string StoreLink;
    // Where analytics go; empty: the local backend's database in the data folder.
    std::shared_ptr<Sdk::IAnalyticsBackend> AnalyticsBackend;
    // When set, Initialize loads this scene instead of the main menu or the
    // first play scene (the developer's --level option).
    std::optional<int> StartSceneOverride;

    // Persisted flags and totals (the settings store).
    bool PrivacyPolicyHasBeenCleared() const;
    void SetPrivacyPolicyHasBeenCleared(bool value);
    bool ShouldAutomaticallyShowReviewPopup() const;
    void SetShouldAutomaticallyShowReviewPopup(bool value);
    float RewardedAdsTotalRevenue() const;
    void SetRewardedAdsTotalRevenue(float value);
    float InterstitialAdsTotalRevenue() const;
    void SetInterstitialAdsTotalRevenue(float value);
    float PlayerTotalRevenue() const {
        return RewardedAdsTotalRevenue() + InterstitialAdsTotalRevenue();
    }

    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Opens the review prompt unless it has opened by itself before.
    void ShowReviewPopup(std::string_view popupSource);
    // Report GameLoaded / QuitGameLoading with the time since
    // GameLoadingStartTime; at most one of the two per run, and only once the
    // policy is accepted.
    void SendGameLoadedEvent();
    void QuitGameLoading();
    // The privacy panel's buttons.
    void OnPrivacyPolicyAccepted();
    void OnPrivacyPolicyLinkClicked();

    Tarn::Shared::Task<Tarn::Models::AccountInfo> GetOrCreateAccountInfo();
    Tarn::Shared::Task<Tarn::Models::AcquisitionSourceModel> GetOrCreateAcquisitionSourceModel();
    Tarn::Shared::Task<> Initialize(bool startFromBeginning);
    static Tarn::Models::DeviceModel GetCurrentDeviceModel();
    Engine::Routine LoadAsynchronously(int levelIndex);

    // The start-up started by Start (true when it ran through; an error that
    // ended it has been logged), and the last Initialize (empty before).
    const Tarn::Shared::Task<bool>& StartUp() const { return _startUp; }
    const Tarn::Shared::Task<>& Initialization() const { return _initialization; }
    // Services were created (the loading screen was set).
    bool HasServices() const { return static_cast<bool>(Logger); }

    // The aggregation service of the host in use, or nullptr without a host.
    static Tarn::Services::IAnalyticsAggregationService* Analytics();

private:
    Tarn::Shared::Task<> StartAsync();
    Tarn::Shared::Task<Tarn::Shared::Option<Tarn::Models::AnalyticsModel>> ReadStoredIdentity();
    void SendLoadTimeEvent(bool loaded);
    void ShowLoadFailure(std::string_view error);

    Tarn::Shared::Task<bool> _startUp;
    Tarn::Shared::Task<> _initialization;
};
