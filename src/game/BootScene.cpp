/*
 * Assembles the boot objects and wires them to the KorinManager host. The screens, attribution
 * receiver, ad placements and review prompt are built first, because the host's fields are then
 * filled with references to them. Button clicks go back to the host through handlers added last,
 * and a small component on the same object gives the analytics backend a regular chance to write.
 */
#include "game/BootScene.h"

#include "ads/AdPlacements.h"
#include "analytics/attribution/AppsFlyerReceiver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/loop/Runtime.h"
#include "game/BootScreens.h"
#include "host/KorinManager.h"
#include "meta/review/ReviewPopupScreen.h"
#include "sdk/analytics/SqliteAnalyticsBackend.h"

namespace {

// Writes the local analytics database once records have waited long enough
// (the backend also writes on quit).
class AnalyticsFlush final : public Engine::Component {
public:
    void Update() override {
        // The host is looked up anew each frame, and a frame without one does nothing. FlushIfDue
        // gets the current time and decides for itself whether to write; a backend that is not the
        // SQLite one is passed over by the cast.
        KorinManager* host = KorinManager::Instance.Get();
        if (!host)
            return;
        if (auto* sqlite = dynamic_cast<Sdk::SqliteAnalyticsBackend*>(host->AnalyticsBackend.get()))
            sqlite->FlushIfDue(Engine::Runtime::Current().Backend().NowSeconds());
    }
};

}  // namespace

void BootScene::Build(const Settings& settings) {
    // Dereferenced without a test, so settings.Services must be set before Build is called.
    const ServicesConfig& services = *settings.Services;
    Engine::GameObject& object = Engine::GameObject::Create("KorinManager");
    const BootScreens screens = BootScreens::Build(object);

    auto& receiver = object.AddComponent<Tarn::Services::AppsFlyerReceiver>();
    receiver.Configure(services.Attribution);
    const AdPlacements ads = AddAdPlacements(object, services.Ads.AdUnits);

    // The review prompt outlives the boot scene, as the host does.
    Engine::GameObject& reviewObject = Engine::GameObject::Create("ReviewPopup");
    Engine::DontDestroyOnLoad(reviewObject);
    auto& review = Tarn::Services::BuildReviewPopup(reviewObject);

    auto& host = object.AddComponent<KorinManager>();
    // BootScreens::Build fills in every pointer it returns, which is why they can be dereferenced
    // here without a check.
    host.PrivacyPolicy = *screens.PrivacyPolicy;
    host.ProgressSlider = *screens.Progress;
    host.LoadingScreen = *screens.LoadingScreen;
    host.LoadingStatusText = *screens.Status;
    host.ReviewPopup = review;
    host.GoogleBannerAdsManager = ads.Banner;
    host.GoogleRewardedAdsManager = ads.Rewarded;
    host.GoogleAppOpenManager = ads.AppOpen;
    host.PrivacyPolicyLink = services.PrivacyPolicyLink;
    host.StoreLink = services.Review.StoreLink;
    // The backend is handed on as it is, even when empty, and so is the start scene override.
    host.AnalyticsBackend = settings.AnalyticsBackend;
    host.StartSceneOverride = settings.StartSceneOverride;
    // The click handlers capture a Ref rather than the host itself and ask it for the host at each
    // click, so a click that finds no host is ignored.
    const Engine::Ref<KorinManager> hostRef = host;
    screens.Accept->OnClick.Add([hostRef] {
        if (KorinManager* h = hostRef.Get())
            h->OnPrivacyPolicyAccepted();
    });
    screens.PolicyLink->OnClick.Add([hostRef] {
        if (KorinManager* h = hostRef.Get())
            h->OnPrivacyPolicyLinkClicked();
    });
    // Sits on the host's own object, so the flushing shares that object's lifetime.
    object.AddComponent<AnalyticsFlush>();
}
