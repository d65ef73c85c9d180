#include "game/BootScreens.h"

#include <string>

#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenKit.h"

namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::UI::Button;
using Engine::UI::Image;
using Engine::UI::RectTransform;
using Engine::UI::Text;
using Engine::UI::TextAlignment;
using Engine::UI::Widget;

constexpr Vector2 CardSize{1100, 640};

Text& AddText(Widget& parent, std::string name, std::string text, float size, Color color,
              const RectTransform& layout) {
    Text& label = parent.AddChild<Text>(std::move(name), std::move(text));
    label.SetLayout(layout);
    label.SetFontSize(size);
    label.SetColor(color);
    return label;
}

}  // namespace

BootScreens BootScreens::Build(Engine::GameObject& object) {
    Engine::UI::Canvas& canvas = object.AddComponent<Engine::UI::CanvasComponent>().Root();
    canvas.SetSortOrder(SortOrder);
    BootScreens screens;

    // The loading screen covers everything and swallows presses.
    Image& loading = canvas.AddChild<Image>(std::string(BootScreenNames::LoadingScreen),
                                            Color::Hex(0x1b2330));
    loading.SetLayout(RectTransform::Stretch());
    loading.SetRaycastTarget(true);
    AddText(loading, "Title", "Curbside", 140, Color::Hex(0xf2c14e),
            RectTransform::At({0.5f, 0.5f}, {0, -160}, {1200, 180}));
    AddText(loading, "Tagline", "Park it. Every wheel inside the lines.", 44,
            Color::Hex(0xc9d1dc), RectTransform::At({0.5f, 0.5f}, {0, -40}, {1200, 70}));
    auto& progress = loading.AddChild<Engine::UI::Slider>(std::string(BootScreenNames::Progress));
    progress.SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 140}, {900, 28}));
    progress.SetInteractable(false);
    progress.HandleSize = 0;
    progress.BackgroundColor = Color::Hex(0x39465a);
    progress.FillColor = Color::Hex(0xf2c14e);
    Text& status = AddText(loading, std::string(BootScreenNames::Status), "", 40,
                           Color::Hex(0xff8a80),
                           RectTransform::At({0.5f, 0.5f}, {0, 240}, {1400, 70}));
    status.SetActive(false);
    loading.SetActive(false);

    // The privacy panel dims the loading screen and takes every press; the
    // keyboard and gamepad move between its two buttons (Enter accepts).
    Engine::UI::Panel& privacy =
        Engine::UI::ScreenKit::AddBlockingPanel(canvas, std::string(BootScreenNames::PrivacyPolicy));
    Widget& card =
        Engine::UI::ScreenKit::AddTitledCard(privacy, "Card", "Before you drive", CardSize);
    Text& body = Engine::UI::ScreenKit::AddLabel(
        card, "Body",
        "Curbside keeps anonymous play statistics (levels, times, crashes) to make the game "
        "better. Please read and accept the privacy policy to play.",
        Engine::UI::TextRole::Body,
        RectTransform::At({0.5f, 0}, {0, 170}, {CardSize.x - 140, 200}, {0.5f, 0}));
    body.SetAlignment(TextAlignment::TopCenter);
    body.SetWrap(true);
    const Vector2 buttonSize{420, 110};
    screens.PolicyLink = &Engine::UI::ScreenKit::AddButton(
        card, std::string(BootScreenNames::PolicyLink), "Privacy policy",
        Engine::UI::ButtonRole::Secondary,
        RectTransform::At({0.5f, 1}, {-260, -60}, buttonSize, {0.5f, 1}));
    screens.Accept = &Engine::UI::ScreenKit::AddButton(
        card, std::string(BootScreenNames::Accept), "Accept and play",
        Engine::UI::ButtonRole::Primary,
        RectTransform::At({0.5f, 1}, {260, -60}, buttonSize, {0.5f, 1}));
    privacy.DefaultFocus = std::string(BootScreenNames::Accept);
    privacy.SetActive(false);

    screens.LoadingScreen = &loading;
    screens.Progress = &progress;
    screens.Status = &status;
    screens.PrivacyPolicy = &privacy;
    return screens;
}
