#pragma once

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"
#include "sdk/ads/AdTypes.h"

namespace Sdk::Ads {

// Names of the widgets a test or the autopilot looks for.
namespace AdWidgetNames {
inline constexpr const char* Close = "AdClose";
inline constexpr const char* Banner = "AdBanner";
inline constexpr const char* AppOpenCard = "AppOpenAd";
inline constexpr const char* RewardedCard = "RewardedAd";
inline constexpr const char* LandingCard = "AdLandingPage";
inline constexpr const char* Countdown = "AdCountdown";
inline constexpr const char* Status = "AdStatus";
}  // namespace AdWidgetNames

// A full-screen test ad on screen: an opaque navigable panel over the whole
// canvas that swallows every press (focus starts on "AdClose", which the
// back key presses too), the card on it, and the parts that change. Built
// with the screen kit, so the look is the theme's.
struct AdCard {
    Engine::UI::UiRef<Engine::UI::Widget> Root;
    Engine::UI::UiRef<Engine::UI::Button> Close;
    Engine::UI::UiRef<Engine::UI::Text> Countdown;  // rewarded only
    Engine::UI::UiRef<Engine::UI::Image> Progress;  // rewarded only
    Engine::UI::UiRef<Engine::UI::Text> Status;     // rewarded only
};

// The test ads, built as the last children of `parent` (the ad canvas).
AdCard BuildAppOpenCard(Engine::UI::Widget& parent);
AdCard BuildRewardedCard(Engine::UI::Widget& parent, double countdownSeconds);
// What a banner press opens: the advertiser's page, as a card.
AdCard BuildLandingCard(Engine::UI::Widget& parent);
// The banner strip along the top (or bottom) edge, a button named "AdBanner".
Engine::UI::UiRef<Engine::UI::Button> BuildBannerStrip(Engine::UI::Widget& parent,
                                                       AdPosition position,
                                                       const ResponseInfo& response);

// Rewarded card states.
void SetRewardCountdown(AdCard& card, double secondsLeft, double totalSeconds);
void SetRewardEarned(AdCard& card);

}  // namespace Sdk::Ads
