/*
 * Builds two full-screen layers on one canvas: the loading screen first, then the privacy panel
 * with its card and two buttons. Both layers are complete when they are switched off, so showing
 * one later takes no more than activating it. The caller gets plain pointers to the widgets it has
 * to drive and attaches the click handlers itself, as none are added here.
 */
#include "game/BootScreens.h"

#include <string>

#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenKit.h"
#include "engine/ui/UiTheme.h"

namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::UI::Button;
using Engine::UI::Image;
using Engine::UI::RectTransform;
using Engine::UI::ScreenKit;
using Engine::UI::Text;
using Engine::UI::TextAlignment;
using Engine::UI::TextRole;
using Engine::UI::UiTheme;
using Engine::UI::Widget;

// The body text takes its width from this size, but the button offsets are fixed numbers and have
// to be checked by hand when the card's width changes.
constexpr Vector2 CardSize{1100, 560};

}  // namespace

BootScreens BootScreens::Build(Engine::GameObject& object) {
    Engine::UI::Canvas& canvas = object.AddComponent<Engine::UI::CanvasComponent>().Root();
    canvas.SetSortOrder(SortOrder);
    BootScreens screens;

    // The loading screen covers everything and swallows presses.
    const UiTheme& t = UiTheme::Current();
    // The reference stays in use down to the end of the function: the title, tagline, bar and
    // status line are all added as children of this image, so hiding it hides them too.
    Image& loading =
        canvas.AddChild<Image>(std::string(BootScreenNames::LoadingScreen), t.Background);
    loading.SetLayout(RectTransform::Stretch());
    loading.SetRaycastTarget(true);
    ScreenKit::AddLabel(loading, "Title", "Curbside", TextRole::Display, {0, -160}, {1200, 180});
    Text& tagline =
        ScreenKit::AddLabel(loading, "Tagline", "Park it. Every wheel inside the lines.",
                            TextRole::Body, {0, -40}, {1200, 70});
    tagline.SetColor(t.TextMuted);
    auto& progress = loading.AddChild<Engine::UI::Slider>(std::string(BootScreenNames::Progress));
    progress.SetLayout(ScreenKit::Place({0, 140}, {900, t.BarHeight}));
    // The slider serves as a progress display only: the player cannot drag it, and a handle size
    // of 0 leaves just the bar.
    progress.SetInteractable(false);
    progress.HandleSize = 0;
    progress.BackgroundColor = t.Border;
    progress.FillColor = t.Accent;
    // Background and fill share one sprite, made from half the bar's height, so their ends have
    // the same shape.
    progress.BackgroundSprite = progress.FillSprite = ScreenKit::Rounded(t.BarHeight * 0.5f);
    Text& status = ScreenKit::AddLabel(loading, std::string(BootScreenNames::Status), "",
                                       TextRole::Body, {0, 240}, {1400, 70});
    status.SetColor(t.Negative);
    // Hidden on its own as well as through its parent: showing the loading screen does not bring
    // up the empty status line, which has to be activated separately once it has text.
    status.SetActive(false);
    loading.SetActive(false);

    // The privacy panel dims the loading screen and takes every press; the
    // keyboard and gamepad move between its two buttons (Enter accepts).
    Engine::UI::Panel& privacy =
        ScreenKit::AddBlockingPanel(canvas, std::string(BootScreenNames::PrivacyPolicy));
    Widget& card = ScreenKit::AddTitledCard(privacy, "Card", "Before you drive", CardSize);
    // The width is 1100 - 140 = 960, which leaves 70 on each side of the centred text.
    Text& body = ScreenKit::AddLabel(
        card, "Body",
        "Curbside keeps anonymous play statistics (levels, times, crashes) to make the game "
        "better. Please read and accept the privacy policy to play.",
        TextRole::Body, RectTransform::At({0.5f, 0}, {0, 170}, {CardSize.x - 140, 200}, {0.5f, 0}));
    body.SetAlignment(TextAlignment::TopCenter);
    body.SetWrap(true);
    // Both buttons are 420 wide and centred 260 to either side of the middle, so they span -470 to
    // -50 and 50 to 470: a gap of 100 between them and 80 to each edge of the card.
    const Vector2 buttonSize{420, 110};
    screens.PolicyLink =
        &ScreenKit::AddButton(card, std::string(BootScreenNames::PolicyLink), "Privacy policy",
                              Engine::UI::ButtonRole::Secondary,
                              RectTransform::At({0.5f, 1}, {-260, -60}, buttonSize, {0.5f, 1}));
    screens.Accept =
        &ScreenKit::AddButton(card, std::string(BootScreenNames::Accept), "Accept and play",
                              Engine::UI::ButtonRole::Primary,
                              RectTransform::At({0.5f, 1}, {260, -60}, buttonSize, {0.5f, 1}));
    // Focus is given by name, so this must stay the same constant the accept button was created
    // with.
    privacy.DefaultFocus = std::string(BootScreenNames::Accept);
    privacy.SetActive(false);

    // The struct does not own these widgets. They live in the canvas on the given object, so the
    // pointers must not be used after that canvas is gone.
    screens.LoadingScreen = &loading;
    screens.Progress = &progress;
    screens.Status = &status;
    screens.PrivacyPolicy = &privacy;
    return screens;
}
