/*
 * Keeps at most one banner view and logs what happens to it. LoadAd creates the view when none is
 * held, asks it for an ad and attaches the log handlers; after DestroyBannerView the next LoadAd
 * builds a new one. The methods share the held view pointer, and null means that no banner exists.
 */
#include "ads/GoogleBannerAdsManager.h"

#include "foundation/logging/PlatformLog.h"
#include "sdk/ads/BannerView.h"

using Tarn::Shared::PlatformLog;

void GoogleBannerAdsManager::LoadAd() {
    if (!_bannerView)
        CreateBannerView();
    PlatformLog::Info("Loading banner ad.");
    _bannerView->LoadAd(Sdk::Ads::AdRequest{});
    ListenToAdEvents();
}

void GoogleBannerAdsManager::CreateBannerView() {
    PlatformLog::Info("Creating banner view");
    if (_bannerView)
        DestroyBannerView();
    _bannerView = std::make_shared<Sdk::Ads::BannerView>(_adUnitId, Sdk::Ads::AdSize::Banner,
                                                         Sdk::Ads::AdPosition::Top);
}

void GoogleBannerAdsManager::DestroyBannerView() {
    if (!_bannerView)
        return;
    PlatformLog::Info("Destroying banner view.");
    // Destroy is called by hand because HeldBannerView hands out shared pointers: clearing this
    // one alone could leave the view alive.
    _bannerView->Destroy();
    _bannerView = nullptr;
}

void GoogleBannerAdsManager::ListenToAdEvents() {
    if (!_bannerView)
        return;
    // The handlers only log; the view they read is the one they belong to.
    std::weak_ptr<Sdk::Ads::BannerView> view = _bannerView;
    // The view holds its handlers, so capturing a shared pointer here would keep the view alive
    // through itself. If the view is gone, the line ends with empty text.
    _bannerView->OnBannerAdLoaded.Add([view] {
        auto v = view.lock();
        PlatformLog::Info("Banner view loaded an ad with response : " +
                          (v ? v->GetResponseInfo().ToString() : std::string()));
    });
    _bannerView->OnBannerAdLoadFailed.Add([](const Sdk::Ads::LoadAdError& error) {
        PlatformLog::Error("Banner view failed to load an ad with error : " + error.ToString());
    });
    _bannerView->OnAdPaid.Add([](const Sdk::Ads::AdValue& value) {
        // The amount is logged in micros, undivided: 12500 with USD stands for 0.0125 dollars.
        PlatformLog::Info("Banner view paid " + std::to_string(value.ValueMicros) + " " +
                          value.CurrencyCode + ".");
    });
    _bannerView->OnAdImpressionRecorded.Add(
        [] { PlatformLog::Info("Banner view recorded an impression."); });
    _bannerView->OnAdClicked.Add([] { PlatformLog::Info("Banner view was clicked."); });
    _bannerView->OnAdFullScreenContentOpened.Add(
        [] { PlatformLog::Info("Banner view full screen content opened."); });
    _bannerView->OnAdFullScreenContentClosed.Add(
        [] { PlatformLog::Info("Banner view full screen content closed."); });
}
