/*
 * Builds the widget trees of the test ads and updates the rewarded card while its countdown runs.
 * The card builders share one path: Frame adds the blocking root panel and returns the card face,
 * then the small helpers place the badge, texts and close button on that face. Handles to the
 * parts a caller needs later go into the returned AdCard. SetRewardCountdown and SetRewardEarned
 * reach the widgets through those handles and skip a part whose handle gives null. The banner
 * strip is a single button, so its builder returns just that handle.
 */
#include "sdk/ads/AdScreens.h"

#include <cmath>

#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenKit.h"
#include "engine/ui/UiTheme.h"

namespace Sdk::Ads {

using namespace Engine::UI;
using Engine::Color;
using Engine::Vector2;

namespace {

// The creative's picture: a deep blue block with the headline on it, the
// same in every test ad so they read as one advertiser's.
const Color ArtColor = Color::Hex(0x2b4fa8);
const Color RewardArtColor = Color::Hex(0x5b3aa8);

// The "Test Ad" mark every test creative carries, at the card's top left.
void Badge(Widget& parent, Vector2 at) {
    const UiTheme& t = UiTheme::Current();
    Image& badge =
        ScreenKit::AddImage(parent, "AdBadge", "", t.Accent, RectTransform::TopLeft(at.x, at.y, 170, 52));
    Text& label = ScreenKit::AddLabel(badge, "AdBadgeText", "Test Ad", TextRole::Small,
                                      RectTransform::Stretch());
    label.SetBold(true);
    label.SetColor(t.OnAccent);
}

// A row across the card, inside its padding, `top` units from its top.
RectTransform CardRow(float top, float height) {
    // The anchors span the parent's full width at its top edge, so the row follows the card's
    // width while its height stays fixed.
    RectTransform layout;
    layout.AnchorMin = {0, 0};
    layout.AnchorMax = {1, 0};
    layout.Pivot = {0.5f, 0};
    layout.AnchoredPosition = {0, top};
    // With stretched anchors the x size is a difference from the parent's width, so a negative
    // value insets the row. If the padding were 40, a card 1040 wide would give a row of 1040 - 80
    // = 960, centred by the pivot.
    layout.SizeDelta = {-2 * UiTheme::Current().CardPadding, height};
    return layout;
}

// The picture block with the headline.
void Art(Widget& card, Color color, std::string headline, float top, float height) {
    const UiTheme& t = UiTheme::Current();
    Image& art = ScreenKit::AddImage(card, "Art", "", color, CardRow(top, height));
    Text& text = ScreenKit::AddLabel(art, "Headline", std::move(headline), TextRole::Title,
                                     RectTransform::Stretch(t.Spacing));
    text.SetColor(Color::White());
}

// A line of text across the card at `top`.
Text& Line(Widget& card, const char* name, std::string text, TextRole role, float top,
           float height) {
    return ScreenKit::AddLabel(card, name, std::move(text), role, CardRow(top, height));
}

Button& CloseButton(Widget& card, std::string label, float width) {
    const UiTheme& t = UiTheme::Current();
    // Anchor and pivot both sit at the bottom centre, so the negative y offset lifts the button
    // one padding above the card's lower edge, whatever the card's height.
    return ScreenKit::AddButton(
        card, AdWidgetNames::Close, std::move(label), ButtonRole::Primary,
        RectTransform::At({0.5f, 1}, {0, -t.CardPadding}, {width, t.ButtonSize.y}, {0.5f, 1}));
}

// The full-screen layer: opaque (an ad covers the game), it takes every
// press, and keyboard or gamepad focus starts on the close button, which
// Escape (or the east button) also presses.
Widget& Frame(Widget& parent, const char* name, AdCard& card, Vector2 size) {
    const UiTheme& t = UiTheme::Current();
    Panel& root = ScreenKit::AddBlockingPanel(parent, name);
    root.SetColor(t.Background);
    // Focus and back refer to the button by name, and it does not exist yet at this point. A
    // builder that calls Frame must therefore also add a CloseButton to the face.
    root.DefaultFocus = AdWidgetNames::Close;
    root.BackButton = AdWidgetNames::Close;
    // The root goes out through the card because the return value is the inner face, on which the
    // builders place their parts.
    card.Root = root;
    return ScreenKit::AddCard(root, "Card", size);
}

}  // namespace

AdCard BuildAppOpenCard(Widget& parent) {
    const UiTheme& t = UiTheme::Current();
    AdCard card;
    Widget& face = Frame(parent, AdWidgetNames::AppOpenCard, card, {1040, 700});
    Badge(face, {t.CardPadding, t.CardPadding - 8});
    Art(face, ArtColor, "Park it like a pro", 128, 250);
    Line(face, "Body", "A test app-open ad from the local ad network.", TextRole::Body, 400, 60);
    card.Close = CloseButton(face, "Continue to game", 540);
    return card;
}

AdCard BuildRewardedCard(Widget& parent, double countdownSeconds) {
    const UiTheme& t = UiTheme::Current();
    AdCard card;
    Widget& face = Frame(parent, AdWidgetNames::RewardedCard, card, {1120, 780});
    Badge(face, {t.CardPadding, t.CardPadding - 8});
    // Pinned by its top right corner, with the same top offset and height of 52 as the badge, so
    // the two share one line.
    Text& countdown = ScreenKit::AddLabel(
        face, AdWidgetNames::Countdown, "", TextRole::Body,
        RectTransform::At({1, 0}, {-t.CardPadding, t.CardPadding - 8}, {460, 52}, {1, 0}));
    countdown.SetAlignment(TextAlignment::MiddleRight);
    countdown.SetBold(true);
    card.Countdown = countdown;
    Art(face, RewardArtColor, "Rewarded test ad", 128, 280);
    card.Status = Line(face, AdWidgetNames::Status, "", TextRole::Body, 436, 64);
    // The same inset as CardRow, with the theme's bar height. It starts 20 units below the status
    // line, which ends at 436 + 64 = 500.
    RectTransform bar;
    bar.AnchorMin = {0, 0};
    bar.AnchorMax = {1, 0};
    bar.Pivot = {0.5f, 0};
    bar.AnchoredPosition = {0, 520};
    bar.SizeDelta = {-2 * t.CardPadding, t.BarHeight};
    card.Progress = ScreenKit::AddProgressBar(face, "AdProgress", bar, 0);
    card.Close = CloseButton(face, "Close", 440);
    // Must come after the handles are set, since it writes through them. Equal arguments give the
    // starting state: the full number of seconds and an empty bar.
    SetRewardCountdown(card, countdownSeconds, countdownSeconds);
    return card;
}

AdCard BuildLandingCard(Widget& parent) {
    const UiTheme& t = UiTheme::Current();
    AdCard card;
    Widget& face = Frame(parent, AdWidgetNames::LandingCard, card, {1040, 600});
    Badge(face, {t.CardPadding, t.CardPadding - 8});
    Line(face, "Headline", "Advertiser page", TextRole::Title, 140, 100);
    Line(face, "Body", "A press on a test banner opens this page.",
         TextRole::Body, 260, 60);
    card.Close = CloseButton(face, "Back to game", 480);
    return card;
}

UiRef<Button> BuildBannerStrip(Widget& parent, AdPosition position, const ResponseInfo& response) {
    const UiTheme& t = UiTheme::Current();
    auto& strip = parent.AddChild<Button>(AdWidgetNames::Banner);
    // A 320 x 50 banner at the scale of a 1080-line screen, against the edge.
    const float y = position == AdPosition::Top ? 0.0f : 1.0f;
    // Using y for both anchor and pivot keeps the strip inside the screen: 0 hangs it from the top
    // edge, 1 stands it on the bottom edge.
    strip.SetLayout(RectTransform::At({0.5f, y}, {0, 0}, {960, 150}, {0.5f, y}));
    strip.SetSprite(ScreenKit::Rounded(t.ControlRadius));
    strip.StateColors = t.Secondary.Fill;
    // An offset of 49 centres the 52-high badge in the strip: (150 - 52) / 2. It ends at x = 194,
    // and the texts start at 220.
    Badge(strip, {24, 49});
    Text& headline = ScreenKit::AddLabel(strip, "Headline", "Curbside test banner", TextRole::Body,
                                         RectTransform::TopLeft(220, 24, 710, 56));
    headline.SetAlignment(TextAlignment::MiddleLeft);
    headline.SetBold(true);
    // The escaped bytes are the UTF-8 form of a middle dot.
    Text& detail =
        ScreenKit::AddLabel(strip, "Detail", "Local ad network \xC2\xB7 " + response.ResponseId,
                            TextRole::Small, RectTransform::TopLeft(220, 84, 710, 40));
    detail.SetAlignment(TextAlignment::MiddleLeft);
    return strip;
}

void SetRewardCountdown(AdCard& card, double secondsLeft, double totalSeconds) {
    // Rounds up so that a started second still counts: 4.2 shows 5. The tiny subtraction absorbs
    // floating-point noise, so 3.0000000001 shows 3 and not 4.
    const int whole = static_cast<int>(std::ceil(secondsLeft - 1e-9));
    if (auto* t = card.Countdown.Get())
        t->SetText("Reward in " + std::to_string(whole) + " s");
    if (auto* t = card.Status.Get())
        t->SetText("Watch to the end to earn your reward.");
    // The bar shows the elapsed share: 2 seconds left of 5 fill it to 0.6. A total of zero or less
    // gives a full bar and avoids the division.
    if (auto* bar = card.Progress.Get())
        bar->SetFillAmount(totalSeconds > 0 ? static_cast<float>(1 - secondsLeft / totalSeconds)
                                            : 1.0f);
}

// The final state of the card. SetRewardCountdown would put back the texts and the fill but not
// the colours, size or weight set here, so call it before this and not after.
void SetRewardEarned(AdCard& card) {
    const UiTheme& theme = UiTheme::Current();
    if (auto* t = card.Countdown.Get())
        t->SetText("");
    if (auto* t = card.Status.Get()) {
        t->SetText("Reward earned");
        t->SetColor(theme.Positive);
        t->SetFontSize(theme.HeadingSize);
        t->SetBold(true);
    }
    if (auto* bar = card.Progress.Get()) {
        bar->SetFillAmount(1);
        bar->SetColor(theme.Positive);
    }
}

}  // namespace Sdk::Ads
