/*
 * Answers load, show and banner requests locally and reports every result through one queue. A
 * request settles its outcome at once and posts a closure; AfterUpdate later runs the closures
 * that are due. _showing holds the one open card, and OpenCard, HoldTime and DropCard manage the
 * engine's time scale for as long as it is set. Event closures hold ads and views weakly and check
 * _destroyed again, since a handler can release the target before the next event.
 */
#include "sdk/ads/AdNetwork.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/PlatformLog.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/FullScreenAd.h"

namespace Sdk::Ads {

using Engine::UI::Button;
using Engine::UI::UiRef;
using Engine::UI::Widget;

AdNetwork& AdNetwork::Install(Engine::Runtime& runtime, AdNetworkOptions options) {
    if (auto* existing = runtime.GetSystem<AdNetwork>())
        return *existing;
    auto& ui = Engine::UI::UiSystem::Install(runtime);
    auto& network = runtime.AddSystem(std::make_unique<AdNetwork>(std::move(options)), Order);
    ui.AddCanvas(network._canvas);
    return network;
}

AdNetwork* AdNetwork::TryCurrent() {
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    return runtime ? runtime->GetSystem<AdNetwork>() : nullptr;
}

AdNetwork& AdNetwork::Current() {
    if (auto* network = TryCurrent())
        return *network;
    throw Tarn::Shared::InvalidOperationException(
        "No ad network: install it with AdNetwork::Install on the running engine");
}

AdNetwork::AdNetwork(AdNetworkOptions options)
    : _options(std::move(options)),
      _fills(_options.Seed),
      _canvas(Engine::UI::Canvas::Create("Ads")) {
    _canvas->SetSortOrder(CanvasSortOrder);
}

AdNetwork::~AdNetwork() {
    _canvas->DestroyTree();
}

// The format's value indexes _loadRequests directly, so it must lie within 0 to 2.
int AdNetwork::LoadRequests(AdFormat format) const {
    return _loadRequests[static_cast<int>(format)];
}

void AdNetwork::Post(double gameDelay, std::function<void()> run) {
    // A negative delay counts as zero. A due time equal to the current time is already due, so
    // zero-delay posts still go out while a card has stopped game time. The sequence number keeps
    // posts with equal due times in posting order.
    _pending.push_back({Engine::Time::TimeSinceStart() + std::max(0.0, gameDelay), _sequence++,
                        std::move(run)});
}

void AdNetwork::AfterUpdate() {
    // These steps come before the queue is split, so a reward that TickCountdown posts here is
    // delivered in this same frame.
    PruneBanners();
    if (_showing)
        HoldTime(*_showing);
    TickCountdown(Engine::Time::UnscaledDeltaTime());
    // Deliver what is due now, in order; what the callbacks queue waits for
    // the next frame even when it is due at once.
    const double now = Engine::Time::TimeSinceStart();
    // Due entries are moved out of _pending before any of them runs, because a callback may call
    // Post, which appends to _pending.
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : _pending)
        (p.DueGameTime <= now ? due : later).push_back(std::move(p));
    _pending = std::move(later);
    // Entries due at 2.0 (sequence 7), 2.0 (sequence 4) and 1.5 (sequence 9) run in the order 9,
    // 4, 7.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.DueGameTime < b.DueGameTime ||
               (a.DueGameTime == b.DueGameTime && a.Sequence < b.Sequence);
    });
    for (auto& p : due) {
        try {
            p.Run();
        } catch (const std::exception& e) {
            // A callback's fault is the caller's: log it and go on with the rest.
            Tarn::Shared::PlatformLog::Error(std::string("Ad callback failed: ") + e.what());
        }
    }
}

void AdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    InitializationStatus status;
    status.Ready = IsValidAppId(_options.AppId);
    if (!status.Ready)
        Tarn::Shared::PlatformLog::Warning("Ads: the application identifier '" + _options.AppId +
                                           "' is not of the form <publisher>~<ten digits>");
    // A malformed identifier does not stop completion: the callback gets Ready as false, and
    // _initialized still becomes true on delivery.
    Post(0, [this, status, done = std::move(onComplete)] {
        _initialized = true;
        if (done)
            done(status);
    });
}

// The checks run in a fixed order: identifier form, forced failure, then the fill draw. The first
// two return before the draw, so such requests do not advance _fills.
std::optional<LoadAdError> AdNetwork::DrawLoadOutcome(AdFormat format,
                                                      const std::string& adUnitId) {
    const AdFormatOptions& o = _options.For(format);
    if (!IsValidAdUnitId(adUnitId))
        return LoadAdError{AdErrorCode::InvalidRequest,
                           "Invalid request: the ad unit id '" + adUnitId +
                               "' is not of the form <publisher>/<ten digits>."};
    if (o.LoadFails)
        return LoadAdError{AdErrorCode::InternalError, "Internal error."};
    // One draw per request, also at the rates that need none, so that
    // changing a rate does not shift later draws.
    const double draw = static_cast<double>(_fills.NextUInt()) / 4294967296.0;
    // A 32-bit value of 2147483648 gives a draw of 0.5, which fills at a rate of 0.6 but not at
    // 0.5. The strict comparison means rate 0 never fills, and the negated form also turns a NaN
    // rate into no fill.
    if (!(draw < o.FillRate))
        return LoadAdError{AdErrorCode::NoFill, "No fill."};
    return std::nullopt;
}

// Pads the counter to six digits: 7 gives "local-000007". The min keeps the subtraction from
// wrapping, so 1234567 is simply written in full. Callers ask for a response only when a load
// fills, so the numbers count fills across all formats.
ResponseInfo AdNetwork::NextResponse(const std::string& adUnitId) {
    std::string id = std::to_string(++_responses);
    return {"local-" + std::string(6 - std::min<std::size_t>(6, id.size()), '0') + id, adUnitId};
}

void AdNetwork::LoadFullScreen(
    AdFormat format, const std::string& adUnitId,
    std::function<void(std::shared_ptr<FullScreenAd>, const LoadAdError*)> done) {
    // Invalid and failing requests are counted too. Outcome, ad object and latency are all fixed
    // here, so later option changes do not touch a request already queued.
    ++_loadRequests[static_cast<int>(format)];
    auto error = DrawLoadOutcome(format, adUnitId);
    std::shared_ptr<FullScreenAd> ad;
    if (!error) {
        ResponseInfo response = NextResponse(adUnitId);
        if (format == AdFormat::AppOpen)
            ad = std::make_shared<AppOpenAd>(std::move(response));
        else
            ad = std::make_shared<RewardedAd>(std::move(response));
    }
    // The closure owns the ad until delivery. The error pointer passed to done points into the
    // closure, so it is valid only during that call.
    Post(_options.For(format).LoadLatencySeconds,
         [ad, error, done = std::move(done)] {
             if (done)
                 done(ad, error ? &*error : nullptr);
         });
}

void AdNetwork::LoadBanner(const std::shared_ptr<BannerView>& view) {
    ++_loadRequests[static_cast<int>(AdFormat::Banner)];
    auto error = DrawLoadOutcome(AdFormat::Banner, view->AdUnitId());
    std::optional<ResponseInfo> response;
    if (!error)
        response = NextResponse(view->AdUnitId());
    // Held weakly, so a pending load does not keep the view alive; a view that is gone or
    // destroyed by then gets neither event.
    std::weak_ptr<BannerView> weak = view;
    Post(_options.Banner.LoadLatencySeconds, [this, weak, error, response] {
        auto v = weak.lock();
        if (!v || v->_destroyed)
            return;
        // A failed load leaves the view's earlier response, loaded flag and strip as they were.
        if (error) {
            v->OnBannerAdLoadFailed.Invoke(*error);
            return;
        }
        v->_response = *response;
        v->_loaded = true;
        ShowBannerStrip(v);
        v->OnBannerAdLoaded.Invoke();
        // The strip is on screen: an impression, and what it earned.
        Post(0, [weak] {
            auto shown = weak.lock();
            if (!shown || shown->_destroyed)
                return;
            shown->OnAdImpressionRecorded.Invoke();
            if (!shown->_destroyed)
                shown->OnAdPaid.Invoke(AdValue{ImpressionValueMicros, Currency});
        });
    });
}

// The address alone is not enough, since a new view can be allocated where a dead one stood; the
// expiry check rules that out. The returned pointer is valid only until _banners grows or is
// pruned.
AdNetwork::BannerSlot* AdNetwork::FindSlot(const BannerView* view) {
    for (auto& slot : _banners)
        if (slot.Key == view && !slot.View.expired())
            return &slot;
    return nullptr;
}

void AdNetwork::PruneBanners() {
    std::erase_if(_banners, [](const BannerSlot& s) {
        if (!s.View.expired())
            return false;
        if (auto* strip = s.Strip.Get())
            strip->Destroy();
        return true;
    });
}

// Pruning comes before the lookup because erasing slots would invalidate the pointer FindSlot
// returns. A view that loads again reuses its slot, and its old strip is destroyed first.
void AdNetwork::ShowBannerStrip(const std::shared_ptr<BannerView>& view) {
    PruneBanners();
    BannerSlot* slot = FindSlot(view.get());
    if (!slot) {
        _banners.push_back({view, view.get(), {}});
        slot = &_banners.back();
    }
    if (auto* old = slot->Strip.Get())
        old->Destroy();
    // Below any full-screen card that is showing.
    UiRef<Button> strip = BuildBannerStrip(*_canvas, view->Position(), view->GetResponseInfo());
    if (strip) {
        strip->SetSiblingIndex(0);
        std::weak_ptr<BannerView> weak = view;
        strip->OnClick.Add([this, weak] {
            auto v = weak.lock();
            if (!v || v->_destroyed)
                return;
            // Posted before OpenLandingCard posts its own event, so the click is reported ahead of
            // the opening. The click is reported even if another card keeps the landing card from
            // opening.
            Post(0, [weak] {
                if (auto clicked = weak.lock(); clicked && !clicked->_destroyed)
                    clicked->OnAdClicked.Invoke();
            });
            OpenLandingCard(v);
        });
    }
    slot->Strip = strip;
}

bool AdNetwork::IsBannerShown() const {
    for (const auto& slot : _banners)
        if (!slot.View.expired() && slot.Strip)
            return true;
    return false;
}

void AdNetwork::Release(BannerView& view) {
    if (BannerSlot* slot = FindSlot(&view)) {
        if (auto* strip = slot->Strip.Get())
            strip->Destroy();
        slot->Strip.Reset();
    }
    // Releasing the view takes its landing card down without posting a closed event, unlike
    // CloseFullScreen.
    if (_showing && _showing->Banner.lock().get() == &view) {
        DropCard(*_showing);
        _showing.reset();
    }
}

// Requires a non-null ad. A destroyed ad is ignored silently; the other refusals are reported
// through the failure event, not to the caller directly.
void AdNetwork::Show(const std::shared_ptr<FullScreenAd>& ad,
                     std::function<void(const Reward&)> onReward) {
    std::weak_ptr<FullScreenAd> weak = ad;
    auto fail = [this, weak](AdError error) {
        Post(0, [weak, error] {
            if (auto a = weak.lock(); a && !a->_destroyed)
                a->OnAdFullScreenContentFailed.Invoke(error);
        });
    };
    if (ad->_destroyed)
        return;
    if (ad->_shown)
        return fail({AdErrorCode::AdAlreadyShown, "The ad has already been shown."});
    if (_showing)
        return fail({AdErrorCode::AnotherAdShowing, "Another full-screen ad is showing."});
    if (_options.For(ad->Format()).OpenFails)
        return fail({AdErrorCode::InternalError, "The ad failed to open (internal error)."});
    // Set only after every refusal has been passed, so an ad turned away because another was
    // showing, or because opening failed, can be shown again later.
    ad->_shown = true;
    Showing showing;
    showing.Format = ad->Format();
    showing.Ad = ad;
    showing.OnReward = std::move(onReward);
    if (ad->Format() == AdFormat::Rewarded) {
        showing.SecondsLeft = RewardCountdownSeconds;
        showing.Card = BuildRewardedCard(*_canvas, RewardCountdownSeconds);
    } else {
        showing.Card = BuildAppOpenCard(*_canvas);
    }
    OpenCard(std::move(showing));
    Post(0, [weak] {
        auto a = weak.lock();
        if (!a || a->_destroyed)
            return;
        a->OnAdFullScreenContentOpened.Invoke();
        if (!a->_destroyed)
            a->OnAdImpressionRecorded.Invoke();
        if (!a->_destroyed)
            a->OnAdPaid.Invoke(AdValue{ImpressionValueMicros, Currency});
    });
}

void AdNetwork::OpenLandingCard(const std::shared_ptr<BannerView>& view) {
    if (_showing)
        return;
    Showing showing;
    showing.Format = AdFormat::Banner;
    showing.Banner = view;
    showing.Card = BuildLandingCard(*_canvas);
    OpenCard(std::move(showing));
    std::weak_ptr<BannerView> weak = view;
    Post(0, [weak] {
        if (auto v = weak.lock(); v && !v->_destroyed)
            v->OnAdFullScreenContentOpened.Invoke();
    });
}

void AdNetwork::OpenCard(Showing showing) {
    // Game time stops under the card; what was there comes back on close.
    showing.SavedTimeScale = Engine::Time::TimeScale();
    // The old scale is saved before this write and the set count read after it, so HoldTime does
    // not mistake the card's own write for someone else's.
    Engine::Time::SetTimeScale(0);
    showing.TimeScaleSets = Engine::Time::TimeScaleSetCount();
    if (auto* close = showing.Card.Close.Get())
        close->OnClick.Add([this] { CloseFullScreen(); });
    _showing = std::move(showing);
}

// Detects outside writes by set count, because a screen writing 0 could not be told from the
// card's own 0 by value. If the card opened at scale 1 and a screen then sets 0.5, 0.5 is saved,
// time stops again, and closing restores 0.5.
void AdNetwork::HoldTime(Showing& showing) {
    if (Engine::Time::TimeScaleSetCount() == showing.TimeScaleSets)
        return;
    showing.SavedTimeScale = Engine::Time::TimeScale();
    Engine::Time::SetTimeScale(0);
    showing.TimeScaleSets = Engine::Time::TimeScaleSetCount();
}

// HoldTime runs first to pick up a scale set since the last frame's check, which the restore would
// otherwise overwrite. Callers must clear _showing as well, or the next AfterUpdate would take the
// restore for an outside write and stop time again.
void AdNetwork::DropCard(Showing& showing) {
    HoldTime(showing);
    if (auto* root = showing.Card.Root.Get())
        root->Destroy();
    Engine::Time::SetTimeScale(showing.SavedTimeScale);
}

void AdNetwork::CloseFullScreen() {
    if (!_showing)
        return;
    // Moving the state out clears _showing before the card is dropped. Closing before the
    // countdown ends discards OnReward with it, so no reward is given.
    Showing closed = std::move(*_showing);
    _showing.reset();
    DropCard(closed);
    if (auto ad = closed.Ad) {
        std::weak_ptr<FullScreenAd> weak = ad;
        Post(0, [weak] {
            if (auto a = weak.lock(); a && !a->_destroyed)
                a->OnAdFullScreenContentClosed.Invoke();
        });
    }
    if (auto view = closed.Banner.lock()) {
        std::weak_ptr<BannerView> weak = view;
        Post(0, [weak] {
            if (auto v = weak.lock(); v && !v->_destroyed)
                v->OnAdFullScreenContentClosed.Invoke();
        });
    }
}

// Takes the card down with no closed event. The reset drops the network's own reference to the ad,
// so ad is not used after it.
void AdNetwork::Release(FullScreenAd& ad) {
    if (_showing && _showing->Ad.get() == &ad) {
        DropCard(*_showing);
        _showing.reset();
    }
}

void AdNetwork::TickCountdown(double unscaledDelta) {
    if (!_showing || _showing->Format != AdFormat::Rewarded || _showing->RewardGranted)
        return;
    // Clamped at zero: with 0.3 seconds left, a 0.5 second frame ends the countdown at 0, not
    // -0.2.
    _showing->SecondsLeft = std::max(0.0, _showing->SecondsLeft - unscaledDelta);
    SetRewardCountdown(_showing->Card, _showing->SecondsLeft, RewardCountdownSeconds);
    if (_showing->SecondsLeft > 0)
        return;
    // The flag makes later calls return early, so the reward is posted once per showing.
    _showing->RewardGranted = true;
    SetRewardEarned(_showing->Card);
    auto onReward = std::move(_showing->OnReward);
    std::weak_ptr<FullScreenAd> weak = _showing->Ad;
    Post(0, [weak, onReward = std::move(onReward)] {
        auto a = weak.lock();
        if (a && !a->_destroyed && onReward)
            onReward(Reward{"coins", 1});
    });
}

std::optional<AdFormat> AdNetwork::ShowingFormat() const {
    if (!_showing)
        return std::nullopt;
    return _showing->Format;
}

// Also 0 once the reward is granted, so RewardEarned is what tells a finished countdown from none.
double AdNetwork::RewardSecondsLeft() const {
    if (!_showing || _showing->Format != AdFormat::Rewarded || _showing->RewardGranted)
        return 0;
    return _showing->SecondsLeft;
}

// A scale set during the current frame appears here only after HoldTime has run.
std::optional<float> AdNetwork::SavedTimeScale() const {
    if (!_showing)
        return std::nullopt;
    return _showing->SavedTimeScale;
}

}  // namespace Sdk::Ads
