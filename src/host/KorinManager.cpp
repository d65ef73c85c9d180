/*
 * Carries the game from the boot scene to its first real scene. Awake creates the services, and
 * Start launches a coroutine that settles the player's identity and then either stops at the
 * privacy panel or goes on to Initialize; accepting the panel is the other way into Initialize.
 * The coroutines take tokens from one cancellation source, and StartAsync and Initialize test a
 * reference to the host after their waits, because the object may be destroyed meanwhile. Both
 * load-time events pass through SendLoadTimeEvent, whose flag lets one of them out per host.
 */
#include "host/KorinManager.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "analytics/attribution/AppsFlyerService.h"
#include "analytics/events/AnalyticsEvents.h"
#include "analytics/firebase/FirebaseAnalyticsService.h"
#include "analytics/services/AnalyticsAggregationService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/SystemInfo.h"
#include "engine/routines/RoutineStepper.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/ISettingsStore.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/Caller.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/logging/TarnLogger.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "foundation/tasks/ExceptionText.h"
#include "foundation/tasks/TaskExtension.h"
#include "foundation/time/Clock.h"
#include "persistence/json/JsonSerializationException.h"
#include "persistence/json/SerializationExtension.h"
#include "persistence/saving/SavingService.h"
#include "sdk/analytics/SqliteAnalyticsBackend.h"

using Tarn::Models::AnalyticsModel;
using Tarn::Services::AnalyticsEvents;
using Tarn::Shared::Option;
using Tarn::Shared::Task;

namespace {

Engine::ISettingsStore& Settings() {
    return Engine::Runtime::Current().Settings();
}

// Flags are stored as integers and read as true above zero; the default applies while the key has
// no stored value.
bool ReadFlag(const char* key, int defaultValue) {
    return Settings().GetInt(key, defaultValue) > 0;
}

void WriteFlag(const char* key, bool value) {
    Settings().SetInt(key, value ? 1 : 0);
}

}  // namespace

bool KorinManager::PrivacyPolicyHasBeenCleared() const {
    return ReadFlag("PrivacyPolicyHasBeenCleared", 0);
}
void KorinManager::SetPrivacyPolicyHasBeenCleared(bool value) {
    WriteFlag("PrivacyPolicyHasBeenCleared", value);
}
// The default of 1 lets a player with no stored value get the prompt, whereas the privacy flag
// defaults to 0, so a fresh install counts as not accepted.
bool KorinManager::ShouldAutomaticallyShowReviewPopup() const {
    return ReadFlag("ShouldAutomaticallyShowReviewPopup", 1);
}
void KorinManager::SetShouldAutomaticallyShowReviewPopup(bool value) {
    WriteFlag("ShouldAutomaticallyShowReviewPopup", value);
}
float KorinManager::RewardedAdsTotalRevenue() const {
    return Settings().GetFloat("RewardedAdsTotalRevenue", 0);
}
void KorinManager::SetRewardedAdsTotalRevenue(float value) {
    Settings().SetFloat("RewardedAdsTotalRevenue", value);
}
float KorinManager::InterstitialAdsTotalRevenue() const {
    return Settings().GetFloat("InterstitialAdsTotalRevenue", 0);
}
void KorinManager::SetInterstitialAdsTotalRevenue(float value) {
    Settings().SetFloat("InterstitialAdsTotalRevenue", value);
}

void KorinManager::Awake() {
    // A second host returns before it takes Instance or creates a Logger, so its Start does
    // nothing and its OnDestroy leaves the first host registered.
    if (KorinManager* first = Instance.Get(); first && first != this) {
        // The boot scene entered again: the first host stays.
        Engine::Destroy(GetGameObject());
        return;
    }
    Instance = *this;
    GameLoadingStartTime = Tarn::Shared::Clock::UtcNow();
    Engine::DontDestroyOnLoad(GetGameObject());
    if (!LoadingScreen) {
        Tarn::Shared::PlatformLog::Error(
            "LoadingScreen is null. In test scenes this is maybe fine?");
        // This host stays registered as Instance but has no Logger, which is what HasServices
        // tests, so Start and OnPrivacyPolicyAccepted return early.
        return;
    }
    LoadingScreen->SetActive(true);

    // The order follows the constructor arguments: the logger goes into the services below, and
    // the aggregation service also needs the backend, the device model and the saving service.
    Logger = std::make_shared<Tarn::Services::TarnLogger>();
    SavingService = std::make_shared<Tarn::Services::SavingService>(
        Logger, Engine::Application::ProductName(), Engine::Runtime::Current().SettingsPtr());
    CurrentDevice = GetCurrentDeviceModel();
    // A backend set on the component before it wakes is kept.
    if (!AnalyticsBackend) {
        AnalyticsBackend =
            std::make_shared<Sdk::SqliteAnalyticsBackend>(Engine::Application::DataPath());
    }
    std::vector<std::shared_ptr<Tarn::Services::IAnalyticsService>> backends{
        std::make_shared<Tarn::Services::FirebaseAnalyticsService>(Logger, AnalyticsBackend)};
    AnalyticsAggregationService = std::make_shared<Tarn::Services::AnalyticsAggregationService>(
        std::move(backends), CurrentDevice, Logger, SavingService, false);
    AppsFlyerService = std::make_shared<Tarn::Services::AppsFlyerService>(Logger);
    Tarn::Services::LogMessage(Logger, "Done setting up KorinManager)", TARN_CALLER);
}

void KorinManager::Start() {
    if (!HasServices() || Instance.Get() != this) {
        return;
    }
    // An error that ends the start-up is written out, as the platform does
    // with any unhandled error; the loading screen then stays up.
    _startUp = Tarn::Shared::WithExceptionCatching(StartAsync(), Logger, "Start");
}

Task<> KorinManager::StartAsync() {
    // Kept in the coroutine's own frame, so it can be tested after a wait without touching the
    // members of a host that may be gone.
    const Engine::Ref<KorinManager> self = *this;
    const auto token = TokenSource.Token();
    // Reading every record first loads the key index, which must precede any save.
    try {
        co_await SavingService->ForceReadDataFromDisk(token);
    } catch (const Tarn::Shared::JsonSerializationException& e) {
        // An unreadable index is rebuilt and the start-up goes on, instead of ending with the
        // error.
        SavingService->RebuildUnreadableIndex(e.what(), "Start");
    }
    if (!self) {
        co_return;
    }
    AccountInfo = co_await GetOrCreateAccountInfo();
    if (!self) {
        co_return;
    }
    // A new account has to accept even if the flag is still set from an earlier identity, and a
    // known account that has not accepted yet is shown the panel again.
    if (AccountInfo.IsNewAccount || !PrivacyPolicyHasBeenCleared()) {
        // The first playable scene then starts the first level.
        Settings().SetInt("IsDesireLevel", 1);
        Settings().SetInt("DesireLevel", 0);
        if (auto* panel = PrivacyPolicy.Get()) {
            panel->SetActive(true);
        }
        // The start-up task ends here while the panel is open; OnPrivacyPolicyAccepted later
        // starts Initialize.
        co_return;
    }
    SetPrivacyPolicyHasBeenCleared(true);
    // The task is stored, not awaited, so StartUp() can be complete while Initialization() is
    // still loading the scene.
    _initialization = Initialize(false);
}

// An empty result stands for both a missing and a damaged record; GetOrCreateAccountInfo creates a
// new identity in either case.
Task<Option<AnalyticsModel>> KorinManager::ReadStoredIdentity() {
    try {
        co_return co_await SavingService->GetSingletonSavedData<AnalyticsModel>(
            TokenSource.Token());
    } catch (const Tarn::Shared::JsonSerializationException& e) {
        // A damaged record: kept aside, and the player gets a new identity.
        SavingService->SetAsideUnreadableRecord("AnalyticsModel", e.what(),
                                                "GetOrCreateAccountInfo");
    }
    co_return Option<AnalyticsModel>();
}

Task<Tarn::Models::AccountInfo> KorinManager::GetOrCreateAccountInfo() {
    const auto token = TokenSource.Token();
    const Option<AnalyticsModel> stored = co_await ReadStoredIdentity();
    AnalyticsModel model;
    bool isNewAccount = false;
    if (!stored.TryGetValue(model)) {
        Tarn::Services::LogMessageBlue(
            Logger, "No existing analytics model found, creating new one", TARN_CALLER);
        isNewAccount = true;
        Tarn::Models::AcquisitionSourceModel source = co_await GetOrCreateAcquisitionSourceModel();
        model = co_await AnalyticsAggregationService->CreateAnalyticsModel(std::move(source));
        // The identity is saved before the account event goes out. If saving throws, neither that
        // event nor the login event is sent.
        co_await SavingService->SaveData(model, token, false);
        AnalyticsEvents::PlayerAccountCreated(*AnalyticsAggregationService,
                                              Tarn::Shared::Clock::UtcNow());
    }
    Tarn::Services::LogMessageBlue(Logger, "Using analytics model: " + Tarn::Shared::ToJson(model),
                                   TARN_CALLER);
    // Sent for new and returning players alike; a new one gets the account event first.
    AnalyticsEvents::PlayerLoggedIn(*AnalyticsAggregationService);
    Tarn::Models::AccountInfo result;
    result.AnalyticsModel = std::move(model);
    result.IsNewAccount = isNewAccount;
    co_return result;
}

Task<Tarn::Models::AcquisitionSourceModel> KorinManager::GetOrCreateAcquisitionSourceModel() {
    co_return co_await AppsFlyerService->SynchronizeWithServers(TokenSource.Token());
}

void KorinManager::OnPrivacyPolicyAccepted() {
    if (!HasServices()) {
        return;
    }
    AnalyticsEvents::PrivacyPolicyAccepted(*AnalyticsAggregationService);
    // Written before Initialize runs, because SendLoadTimeEvent holds its events back until this
    // flag is set.
    SetPrivacyPolicyHasBeenCleared(true);
    if (auto* panel = PrivacyPolicy.Get()) {
        panel->SetActive(false);
    }
    // Restarting the clock keeps the time spent on the privacy panel out of the reported load
    // time.
    GameLoadingStartTime = Tarn::Shared::Clock::UtcNow();
    _initialization = Initialize(true);
}

void KorinManager::OnPrivacyPolicyLinkClicked() {
    Engine::Application::OpenURL(PrivacyPolicyLink);
}

// Runs in stages: synchronize analytics, create the review prompt, load the scene, then hide the
// loading screen. Errors in the first two stages are logged and passed over, while a failed scene
// load ends the run with a message on screen.
Task<> KorinManager::Initialize(bool startFromBeginning) {
    const Engine::Ref<KorinManager> self = *this;
    const auto token = TokenSource.Token();
    const Tarn::Shared::DateTime startTime = Tarn::Services::LogStartLoad(Logger, TARN_CALLER);
    // A failing backend or synchronization leaves analytics unsynchronized
    // for this run; the game still loads.
    try {
        co_await AnalyticsAggregationService->SynchronizeWithServers(
            AccountInfo.AnalyticsModel, AccountInfo.IsNewAccount, token);
    } catch (const Tarn::Shared::OperationCanceledException&) {
        // The token is cancelled when the application quits or the host is destroyed, so nothing
        // more is touched or logged.
        co_return;
    } catch (...) {
        Tarn::Services::LogException(Logger, std::current_exception(), TARN_CALLER);
    }
    if (!self) {
        co_return;
    }
    try {
        // If this throws, the pointer stays empty, and ShowReviewPopup tests for that before using
        // it.
        ReviewPopupController = std::make_unique<Tarn::Services::ReviewPopupController>(
            ReviewPopup, AnalyticsAggregationService, StoreLink);
    } catch (...) {
        Tarn::Services::LogException(Logger, std::current_exception(), TARN_CALLER);
    }

    // The override wins over both scenes; without it, a start from the privacy panel loads scene 3
    // and any other start loads scene 1.
    const int scene =
        StartSceneOverride.value_or(startFromBeginning ? FirstPlayScene : MainMenuScene);
    // Carries the error text out of the handler, so the host is tested before ShowLoadFailure
    // touches its widgets.
    std::string failure;
    try {
        co_await Tarn::Shared::ToTask(Engine::RoutineStepper::Of(LoadAsynchronously(scene)), token);
    } catch (const Tarn::Shared::OperationCanceledException&) {
        co_return;
    } catch (...) {
        failure = Tarn::Shared::ExceptionText(std::current_exception());
        Tarn::Services::LogException(Logger, std::current_exception(), TARN_CALLER);
    }
    if (!self) {
        co_return;
    }
    if (!failure.empty()) {
        ShowLoadFailure(failure);
        // Returning here leaves the loading screen up, with the message on it, and skips the
        // app-open ad and the load-time log.
        co_return;
    }
    if (auto* screen = LoadingScreen.Get()) {
        screen->SetActive(false);
    }
    if (auto* appOpen = GoogleAppOpenManager.Get()) {
        appOpen->ShowAppOpenAd();
    }
    Tarn::Services::LogLoadTime(Logger, startTime, TARN_CALLER);
}

void KorinManager::ShowLoadFailure(std::string_view) {
    if (auto* status = LoadingStatusText.Get()) {
        status->SetText("The game could not be loaded. Please close it and start it again.");
        status->SetActive(true);
    }
}

Tarn::Models::DeviceModel KorinManager::GetCurrentDeviceModel() {
    return Tarn::Models::DeviceModel(Engine::SystemInfo::DeviceUniqueIdentifier(),
                                     Engine::SystemInfo::DeviceModel(),
                                     Engine::SystemInfo::OperatingSystem());
}

// Advances one step per yield; Initialize wraps it in a stepper and a task so it can await the end
// and receive what is thrown here.
Engine::Routine KorinManager::LoadAsynchronously(int levelIndex) {
    const auto operation = Engine::SceneManager::LoadSceneAsync(levelIndex);
    while (!operation->IsDone()) {
        if (operation->IsCancelled()) {
            // Thrown as an ordinary error and not as a cancellation, so Initialize logs it and
            // shows the failure message instead of returning silently.
            throw Tarn::Shared::InvalidOperationException("The load of scene " +
                                                          std::to_string(levelIndex) +
                                                          " was replaced by another scene load");
        }
        if (auto* slider = ProgressSlider.Get()) {
            // The bar is full at a progress of 0.9: 0.45 shows as 0.5, and 0.95 would give about
            // 1.06 and is clamped to 1.
            slider->SetValue(std::clamp(operation->Progress() / 0.9f, 0.0f, 1.0f));
        }
        co_yield nullptr;
    }
}

// An early return leaves the flag unset, so a call made before the policy is accepted does not use
// up the one event.
void KorinManager::SendLoadTimeEvent(bool loaded) {
    if (HasGameLoadedEventSent || !AnalyticsAggregationService || !PrivacyPolicyHasBeenCleared()) {
        return;
    }
    HasGameLoadedEventSent = true;
    const auto elapsed = AnalyticsEvents::Milliseconds(Tarn::Shared::Clock::UtcNow().Ticks -
                                                       GameLoadingStartTime.Ticks);
    if (loaded) {
        AnalyticsEvents::GameLoaded(*AnalyticsAggregationService, elapsed);
    } else {
        AnalyticsEvents::QuitGameLoading(*AnalyticsAggregationService, elapsed);
    }
}

void KorinManager::SendGameLoadedEvent() {
    SendLoadTimeEvent(true);
}

void KorinManager::QuitGameLoading() {
    SendLoadTimeEvent(false);
}

void KorinManager::OnApplicationFocus(bool hasFocus) {
    // Losing focus during loading counts as quitting it, and GameLoaded is then not sent even if
    // the player comes back. Once GameLoaded has gone out, this call does nothing.
    if (!hasFocus && PrivacyPolicyHasBeenCleared()) {
        QuitGameLoading();
    }
}

void KorinManager::OnApplicationQuit() {
    TokenSource.Cancel();
}

void KorinManager::OnDestroy() {
    if (Instance.Get() == this) {
        // Clearing the reference lets a host created later take the place in its own Awake.
        Instance = {};
        // Nothing of this host may run on once it is gone.
        TokenSource.Cancel();
    }
}

void KorinManager::ShowReviewPopup(std::string_view popupSource) {
    if (!ShouldAutomaticallyShowReviewPopup()) {
        Tarn::Shared::PlatformLog::Info("Not showing review popup");
        return;
    }
    if (!ReviewPopupController) {
        // Asked before start-up made the prompt: the once-only chance stays.
        Tarn::Shared::PlatformLog::Error("Not showing review popup: it is not set up yet");
        return;
    }
    Tarn::Shared::PlatformLog::Info("Showing review popup");
    // Stored before the prompt opens, so later calls, also in later runs, stop at the first test.
    SetShouldAutomaticallyShowReviewPopup(false);
    ReviewPopupController->Show(popupSource);
}

// Also returns nullptr for a host that created no services, so callers need to test the result
// even when Instance is set. The host keeps ownership of the service.
Tarn::Services::IAnalyticsAggregationService* KorinManager::Analytics() {
    KorinManager* host = Instance.Get();
    return host ? host->AnalyticsAggregationService.get() : nullptr;
}
