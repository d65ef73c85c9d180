#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/RandomStream.h"
#include "engine/loop/IEngineSystem.h"
#include "engine/ui/Canvas.h"
#include "sdk/ads/AdNetworkOptions.h"
#include "sdk/ads/AdScreens.h"
#include "sdk/ads/AdTypes.h"

namespace Engine {
class Runtime;
}

namespace Sdk::Ads {

class BannerView;
class FullScreenAd;

// The local ad network: it serves test ads that the game draws itself, on a
// canvas of its own above every screen, and answers as the configuration
// says (fill rate, load latency in game time, load and open failures).
//
// Everything it reports (initialization, load results, ad events, rewards)
// is queued and delivered at the after-update phase of a frame, never inside
// the call that caused it; callbacks queued while delivering wait for the
// next frame. A load result is due once its latency has passed in game time,
// so it waits while game time stands still.
//
// A full-screen ad (app-open, rewarded, or a banner's landing card) takes
// all input while it shows and stops game time: it saves the time scale it
// found and puts exactly that value back when it closes. A screen that sets
// the time scale while the card shows (one that opened under it, such as a
// level's story screen stopping time) changes what the close puts back,
// while game time stays stopped until then. Only one card shows at a time;
// showing another meanwhile fails to open. The rewarded countdown runs on
// unscaled time.
//
// Buttons (stable names for scripted presses): "AdClose" closes the card on
// screen; "AdBanner" is the banner strip.
class AdNetwork final : public Engine::IEngineSystem {
public:
    // After the components' Update, so what a frame's presses and updates
    // caused is delivered in the same frame.
    static constexpr int Order = 500;
    // Above every screen of the game.
    static constexpr int CanvasSortOrder = 30000;
    static constexpr double RewardCountdownSeconds = 5;
    // What one impression earns.
    static constexpr std::int64_t ImpressionValueMicros = 1000;
    static constexpr const char* Currency = "USD";

    // Adds the network (and the UI system it draws with) to a runtime,
    // between frames; an installed network keeps its options.
    static AdNetwork& Install(Engine::Runtime& runtime, AdNetworkOptions options = {});
    // The network of the running engine (InvalidOperationException if none).
    static AdNetwork& Current();
    static AdNetwork* TryCurrent();

    explicit AdNetwork(AdNetworkOptions options = {});
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // The configuration; changes apply to requests made afterwards.
    AdNetworkOptions& Options() { return _options; }
    const AdNetworkOptions& Options() const { return _options; }

    // SDK operations (the ad classes call these).
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    void LoadFullScreen(AdFormat format, const std::string& adUnitId,
                        std::function<void(std::shared_ptr<FullScreenAd>, const LoadAdError*)> done);
    void LoadBanner(const std::shared_ptr<BannerView>& view);
    void Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward);
    void Release(FullScreenAd& ad);
    void Release(BannerView& view);

    // State, for the game and tests.
    bool IsInitialized() const { return _initialized; }
    // Load requests made so far, per format.
    int LoadRequests(AdFormat format) const;
    // Callbacks waiting to be delivered.
    std::size_t PendingCount() const { return _pending.size(); }
    bool IsShowingFullScreenAd() const { return _showing.has_value(); }
    // The format on screen (Banner for a banner's landing card).
    std::optional<AdFormat> ShowingFormat() const;
    // Seconds left before the reward is earned (0 when none is counting).
    double RewardSecondsLeft() const;
    bool RewardEarned() const { return _showing && _showing->RewardGranted; }
    // The time scale that closing the current card will put back.
    std::optional<float> SavedTimeScale() const;
    // Whether a banner strip is on screen.
    bool IsBannerShown() const;
    // The canvas the ads are drawn on.
    Engine::UI::Canvas& Screen() const { return *_canvas; }

    // Closes the card on screen (what "AdClose" does).
    void CloseFullScreen();

    void AfterUpdate() override;

private:
    struct Pending {
        double DueGameTime;
        std::uint64_t Sequence;
        std::function<void()> Run;
    };
    struct Showing {
        AdFormat Format;
        // The ad on screen is kept alive until it closes, even when its
        // owner lets it go meanwhile.
        std::shared_ptr<FullScreenAd> Ad;
        std::weak_ptr<BannerView> Banner;  // a landing card
        float SavedTimeScale = 1;
        // Time::TimeScaleSetCount() after the card last stopped time.
        std::uint64_t TimeScaleSets = 0;
        double SecondsLeft = 0;
        bool RewardGranted = false;
        std::function<void(const Reward&)> OnReward;
        AdCard Card;
    };
    struct BannerSlot {
        std::weak_ptr<BannerView> View;
        BannerView* Key = nullptr;
        Engine::UI::UiRef<Engine::UI::Widget> Strip;
    };

    // Queues `run` for the first delivery at least `gameDelay` game seconds from now.
    void Post(double gameDelay, std::function<void()> run);
    // Decides a load's outcome now: null when it fills, else the error.
    std::optional<LoadAdError> DrawLoadOutcome(AdFormat format, const std::string& adUnitId);
    ResponseInfo NextResponse(const std::string& adUnitId);
    void OpenCard(Showing showing);
    void TickCountdown(double unscaledDelta);
    // Keeps game time stopped under the card; a time scale set meanwhile
    // (a screen that opened under it) is the one the close puts back.
    void HoldTime(Showing& showing);
    void ShowBannerStrip(const std::shared_ptr<BannerView>& view);
    void OpenLandingCard(const std::shared_ptr<BannerView>& view);
    BannerSlot* FindSlot(const BannerView* view);
    // Takes down the strips of views that are gone.
    void PruneBanners();
    void DropCard(Showing& showing);

    AdNetworkOptions _options;
    Engine::RandomStream _fills;
    std::shared_ptr<Engine::UI::Canvas> _canvas;
    std::vector<Pending> _pending;
    std::uint64_t _sequence = 0;
    std::uint64_t _responses = 0;
    int _loadRequests[3] = {0, 0, 0};
    bool _initialized = false;
    std::optional<Showing> _showing;
    std::vector<BannerSlot> _banners;
};

}  // namespace Sdk::Ads
