#pragma once

#include <functional>
#include <memory>

#include "engine/app/Event.h"
#include "sdk/ads/AdTypes.h"

namespace Sdk::Ads {

// A loaded ad that covers the whole screen (app-open, rewarded). It can be
// shown once; while it shows it takes all input and game time stands still.
// Events arrive on the main loop, never inside the call that caused them.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(AdFormat format, ResponseInfo response);
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat Format() const { return _format; }
    // Loaded, not shown yet, not destroyed, and the network is running.
    bool CanShowAd() const;
    bool WasShown() const { return _shown; }
    bool IsDestroyed() const { return _destroyed; }
    // Releases the ad: closes it when it is showing (without a closed event)
    // and raises no event from now on.
    void Destroy();
    const ResponseInfo& GetResponseInfo() const { return _response; }

    Engine::Event<> OnAdFullScreenContentOpened;
    Engine::Event<> OnAdFullScreenContentClosed;
    Engine::Event<const AdError&> OnAdFullScreenContentFailed;
    Engine::Event<> OnAdImpressionRecorded;
    Engine::Event<> OnAdClicked;
    Engine::Event<const AdValue&> OnAdPaid;

protected:
    // Shows the ad, or raises OnAdFullScreenContentFailed (next pass) when it
    // cannot open. `onReward` runs when a rewarded ad's reward is earned.
    void ShowFullScreen(std::function<void(const Reward&)> onReward);

private:
    friend class AdNetwork;

    AdFormat _format;
    ResponseInfo _response;
    bool _shown = false;
    bool _destroyed = false;
};

// An app-open ad: a full-screen card with a close button.
class AppOpenAd final : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<AppOpenAd> ad, const LoadAdError* error)>;

    explicit AppOpenAd(ResponseInfo response) : FullScreenAd(AdFormat::AppOpen, std::move(response)) {}

    // Requests an ad for the unit; `done` gets the ad (error null) or the
    // error (ad null) on the main loop, after the configured latency. Without
    // a running network the request is dropped with an error line.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);

    void Show() { ShowFullScreen(nullptr); }
};

// A rewarded ad: a full-screen card that counts down five seconds of real
// time, then grants the reward; closing it earlier grants nothing.
class RewardedAd final : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedAd> ad, const LoadAdError* error)>;

    explicit RewardedAd(ResponseInfo response)
        : FullScreenAd(AdFormat::Rewarded, std::move(response)) {}

    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);

    // Shows the ad; `onUserEarnedReward` runs (on the main loop) when the
    // countdown has run out, before the ad is closed.
    void Show(std::function<void(const Reward&)> onUserEarnedReward) {
        ShowFullScreen(std::move(onUserEarnedReward));
    }
};

}  // namespace Sdk::Ads
