#include "sdk/ads/AdScreens.h"

#include <cmath>

#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"

namespace Sdk::Ads {

using namespace Engine::UI;
using Engine::Color;
using Engine::Vector2;

namespace {

const Color Backdrop = Color::Hex(0x0b0f19, 0.94f);
const Color CardFace = Color::Hex(0xf7f8fb);
const Color Ink = Color::Hex(0x1b2233);
const Color SoftInk = Color::Hex(0x5a6478);
const Color Accent = Color::Hex(0x2f7de1);
const Color BadgeFace = Color::Hex(0xf2c230);
const Color Earned = Color::Hex(0x1ea65a);

Text& Label(Widget& parent, const char* name, std::string text, float size, Color color,
            RectTransform layout, TextAlignment align = TextAlignment::MiddleCenter) {
    auto& t = parent.AddChild<Text>(name, std::move(text));
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlignment(align);
    t.SetLayout(layout);
    return t;
}

// The yellow "Test Ad" mark every test creative carries.
void Badge(Widget& parent, Vector2 at) {
    auto& badge = parent.AddChild<Image>("AdBadge", BadgeFace);
    badge.SetRaycastTarget(false);
    badge.SetLayout(RectTransform::TopLeft(at.x, at.y, 150, 48));
    Label(badge, "AdBadgeText", "Test Ad", 28, Ink, RectTransform::Stretch());
}

Button& CloseButton(Widget& parent, std::string label, RectTransform layout) {
    auto& b = parent.AddChild<Button>(AdWidgetNames::Close, Accent);
    b.SetLayout(layout);
    Label(b, "Label", std::move(label), 36, Color::White(), RectTransform::Stretch());
    return b;
}

// Backdrop over the whole canvas (it takes every press) and the card face.
Widget& Frame(Widget& parent, const char* name, AdCard& card, Color backdrop, Vector2 size) {
    auto& root = parent.AddChild<Panel>(name, backdrop);
    card.Root = root;
    auto& face = root.AddChild<Image>("Card", CardFace);
    face.SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 0}, size));
    return face;
}

}  // namespace

AdCard BuildAppOpenCard(Widget& parent) {
    AdCard card;
    Widget& face = Frame(parent, AdWidgetNames::AppOpenCard, card, Backdrop, {1000, 640});
    Badge(face, {40, 36});
    auto& art = face.AddChild<Image>("Art", Color::Hex(0x2a3d66));
    art.SetRaycastTarget(false);
    art.SetLayout(RectTransform::TopLeft(40, 110, 920, 250));
    Label(art, "Headline", "Park it like a pro", 72, Color::White(), RectTransform::Stretch());
    Label(face, "Body", "A test app-open ad from the local ad network.", 36, SoftInk,
          RectTransform::TopLeft(40, 390, 920, 60));
    card.Close = CloseButton(face, "Continue to game",
                             RectTransform::At({0.5f, 1}, {0, -50}, {520, 100}, {0.5f, 1}));
    return card;
}

AdCard BuildRewardedCard(Widget& parent, double countdownSeconds) {
    AdCard card;
    Widget& face = Frame(parent, AdWidgetNames::RewardedCard, card, Backdrop, {1100, 720});
    Badge(face, {40, 36});
    card.Countdown = Label(face, AdWidgetNames::Countdown, "", 36, Ink,
                           RectTransform::At({1, 0}, {-40, 36}, {420, 48}, {1, 0}),
                           TextAlignment::MiddleRight);
    auto& art = face.AddChild<Image>("Art", Color::Hex(0x3b2a66));
    art.SetRaycastTarget(false);
    art.SetLayout(RectTransform::TopLeft(40, 110, 1020, 280));
    Label(art, "Headline", "Rewarded test ad", 72, Color::White(), RectTransform::Stretch());
    card.Status = Label(face, AdWidgetNames::Status, "", 40, SoftInk,
                        RectTransform::TopLeft(40, 420, 1020, 60));
    auto& track = face.AddChild<Image>("ProgressTrack", Color::Hex(0xdde1ea));
    track.SetRaycastTarget(false);
    track.SetLayout(RectTransform::TopLeft(40, 500, 1020, 16));
    auto& bar = track.AddChild<Image>("Progress", Accent);
    bar.SetRaycastTarget(false);
    bar.SetType(ImageType::Filled);
    bar.SetFillMethod(FillMethod::Horizontal);
    bar.SetLayout(RectTransform::Stretch());
    card.Progress = bar;
    card.Close = CloseButton(face, "Close",
                             RectTransform::At({0.5f, 1}, {0, -50}, {420, 100}, {0.5f, 1}));
    SetRewardCountdown(card, countdownSeconds, countdownSeconds);
    return card;
}

AdCard BuildLandingCard(Widget& parent) {
    AdCard card;
    Widget& face = Frame(parent, AdWidgetNames::LandingCard, card, Backdrop, {1000, 560});
    Badge(face, {40, 36});
    Label(face, "Headline", "Advertiser page", 64, Ink, RectTransform::TopLeft(40, 130, 920, 90));
    Label(face, "Body", "A banner press of the local ad network opens this page.", 34, SoftInk,
          RectTransform::TopLeft(40, 240, 920, 60));
    card.Close = CloseButton(face, "Back to game",
                             RectTransform::At({0.5f, 1}, {0, -50}, {480, 100}, {0.5f, 1}));
    return card;
}

UiRef<Button> BuildBannerStrip(Widget& parent, AdPosition position, const ResponseInfo& response) {
    auto& strip = parent.AddChild<Button>(AdWidgetNames::Banner, Color::Hex(0x1b2233));
    // A 320 x 50 banner at the scale of a 1080-line screen, against the edge.
    const float y = position == AdPosition::Top ? 0.0f : 1.0f;
    strip.SetLayout(RectTransform::At({0.5f, y}, {0, 0}, {960, 150}, {0.5f, y}));
    Badge(strip, {20, 51});
    Label(strip, "Headline", "Curbside test banner", 40, Color::White(),
          RectTransform::TopLeft(190, 28, 740, 54), TextAlignment::MiddleLeft);
    Label(strip, "Detail", "Local ad network \xC2\xB7 " + response.ResponseId, 26,
          Color::Hex(0xaab3c5), RectTransform::TopLeft(190, 86, 740, 36),
          TextAlignment::MiddleLeft);
    return strip;
}

void SetRewardCountdown(AdCard& card, double secondsLeft, double totalSeconds) {
    const int whole = static_cast<int>(std::ceil(secondsLeft - 1e-9));
    if (auto* t = card.Countdown.Get())
        t->SetText("Reward in " + std::to_string(whole) + " s");
    if (auto* t = card.Status.Get())
        t->SetText("Watch to the end to earn your reward.");
    if (auto* bar = card.Progress.Get())
        bar->SetFillAmount(totalSeconds > 0 ? static_cast<float>(1 - secondsLeft / totalSeconds)
                                            : 1.0f);
}

void SetRewardEarned(AdCard& card) {
    if (auto* t = card.Countdown.Get())
        t->SetText("");
    if (auto* t = card.Status.Get()) {
        t->SetText("Reward earned");
        t->SetColor(Earned);
        t->SetFontSize(56);
    }
    if (auto* bar = card.Progress.Get()) {
        bar->SetFillAmount(1);
        bar->SetColor(Earned);
    }
}

}  // namespace Sdk::Ads
