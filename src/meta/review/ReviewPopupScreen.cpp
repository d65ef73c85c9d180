#include "meta/review/ReviewPopupScreen.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace Tarn::Services {
namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::UI::Button;
using Engine::UI::Image;
using Engine::UI::RectTransform;
using Engine::UI::Text;
using Engine::UI::Widget;

// Above the game's screens and the test ads' cards.
constexpr int PopupSortOrder = 900;
constexpr Vector2 CardSize{1000, 620};

Text& AddText(Widget& parent, std::string name, std::string text, float size, float y,
              float height) {
    Text& label = parent.AddChild<Text>(std::move(name), std::move(text));
    label.SetLayout(RectTransform::At({0.5f, 0}, {0, y}, {CardSize.x - 120, height}, {0.5f, 0}));
    label.SetFontSize(size);
    label.SetColor(Color::Hex(0x1f2430));
    return label;
}

Button& AddButton(Widget& parent, std::string_view name, std::string label, bool primary, float x) {
    Button& button = parent.AddChild<Button>(std::string(name),
                                             primary ? Color::Hex(0x2e9e5b) : Color::Hex(0x8a93a3));
    button.SetLayout(RectTransform::At({0.5f, 1}, {x, -60}, {360, 110}, {0.5f, 1}));
    Text& text = button.AddChild<Text>("Label", std::move(label));
    text.SetLayout(RectTransform::Stretch());
    text.SetFontSize(44);
    text.SetColor(Color::White());
    return button;
}

// One frame: a title, a line of explanation and the two answers.
void BuildFrame(Widget& card, ReviewContentFrame& frame, std::string_view name, std::string title,
                std::string body, std::string_view yesName, std::string yes,
                std::string_view noName, std::string no) {
    Widget& root = card.AddChild<Widget>(std::string(name));
    root.SetLayout(RectTransform::Stretch());
    AddText(root, "Title", std::move(title), 64, 60, 90);
    AddText(root, "Body", std::move(body), 38, 170, 110);
    frame.Frame = root;
    frame.YesButton = AddButton(root, yesName, std::move(yes), true, 200);
    frame.NoButton = AddButton(root, noName, std::move(no), false, -200);
    root.SetActive(false);
}

}  // namespace

ReviewPopup& BuildReviewPopup(Engine::GameObject& object) {
    auto& canvasComponent = object.AddComponent<Engine::UI::CanvasComponent>();
    Engine::UI::Canvas& canvas = canvasComponent.Root();
    canvas.SetSortOrder(PopupSortOrder);
    auto& popup = object.AddComponent<ReviewPopup>();

    // A dimmed, full-screen raycast target: presses on it go nowhere.
    Image& panel =
        canvas.AddChild<Image>(std::string(ReviewPopupNames::Panel), Color::Hex(0x000000, 0.6f));
    panel.SetLayout(RectTransform::Stretch());
    Image& card = panel.AddChild<Image>("Card", Color::Hex(0xf4f1ea));
    card.SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 0}, CardSize));
    popup.Panel = panel;

    using Names = ReviewPopupNames;
    BuildFrame(card, popup.InitialContentFrame, Names::InitialFrame, "Enjoying Curbside?",
               "Tell us how the parking is going.", Names::LikeYes, "Yes!", Names::LikeNo,
               "Not really");
    BuildFrame(card, popup.LeaveReviewContentFrame, Names::LeaveReviewFrame, "Glad you like it!",
               "Would you rate Curbside on its store page?", Names::RateYes,
               "Rate it", Names::RateNo, "No thanks");
    BuildFrame(card, popup.LeaveFeedbackContentFrame, Names::LeaveFeedbackFrame,
               "What should we fix?", "A few words help us make Curbside better.",
               Names::FeedbackSend, "Send", Names::FeedbackNo, "No thanks");

    Widget& feedbackFrame = *popup.LeaveFeedbackContentFrame.Frame;
    auto& input = feedbackFrame.AddChild<Engine::UI::InputField>(std::string(Names::FeedbackInput));
    input.SetLayout(RectTransform::At({0.5f, 0}, {0, 290}, {CardSize.x - 120, 110}, {0.5f, 0}));
    input.SetPlaceholder("Type your feedback here");
    input.BackgroundColor = Color::White();
    input.FontSize = 36;
    popup.LeaveFeedbackContentFrame.FeedbackTextInputElement = input;

    panel.SetActive(false);
    return popup;
}

}  // namespace Tarn::Services
