#include "game/BootScreens.h"

#include <string>

#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"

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

Button& AddButton(Widget& parent, std::string_view name, std::string label, Color color, float x,
                  float width) {
    Button& button = parent.AddChild<Button>(std::string(name), color);
    button.SetLayout(RectTransform::At({0.5f, 1}, {x, -60}, {width, 110}, {0.5f, 1}));
    AddText(button, "Label", std::move(label), 42, Color::White(), RectTransform::Stretch());
    return button;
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

    // The privacy panel dims the loading screen and takes every press.
    Image& privacy = canvas.AddChild<Image>(std::string(BootScreenNames::PrivacyPolicy),
                                            Color::Hex(0x000000, 0.55f));
    privacy.SetLayout(RectTransform::Stretch());
    privacy.SetRaycastTarget(true);
    Image& card = privacy.AddChild<Image>("Card", Color::Hex(0xf4f1ea));
    card.SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 0}, CardSize));
    AddText(card, "Title", "Before you drive", 64, Color::Hex(0x1f2430),
            RectTransform::At({0.5f, 0}, {0, 60}, {CardSize.x - 120, 90}, {0.5f, 0}));
    Text& body = AddText(
        card, "Body",
        "Curbside keeps anonymous play statistics (levels, times, crashes) to make the game "
        "better. Please read and accept the privacy policy to play.",
        36, Color::Hex(0x3a4150),
        RectTransform::At({0.5f, 0}, {0, 170}, {CardSize.x - 140, 200}, {0.5f, 0}));
    body.SetAlignment(TextAlignment::TopCenter);
    screens.PolicyLink = &AddButton(card, BootScreenNames::PolicyLink, "Privacy policy",
                                    Color::Hex(0x5b6b82), -260, 420);
    screens.Accept = &AddButton(card, BootScreenNames::Accept, "Accept and play",
                                Color::Hex(0x2e9e5b), 260, 420);
    privacy.SetActive(false);

    screens.LoadingScreen = &loading;
    screens.Progress = &progress;
    screens.Status = &status;
    screens.PrivacyPolicy = &privacy;
    return screens;
}
