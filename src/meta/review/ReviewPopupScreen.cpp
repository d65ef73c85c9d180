#include "meta/review/ReviewPopupScreen.h"

#include <string>

#include "engine/ui/CanvasComponent.h"
#include "engine/ui/ScreenKit.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTheme.h"

namespace Tarn::Services {
namespace {

using Engine::Vector2;
using Engine::UI::Button;
using Engine::UI::ButtonRole;
using Engine::UI::ScreenKit;
using Engine::UI::TextRole;
using Engine::UI::Widget;

// Above the game's screens and the test ads' cards.
constexpr int PopupSortOrder = 900;
constexpr Vector2 CardSize{1100, 660};
constexpr float ContentWidth = 980;

// One frame: a heading, a line of explanation and the two answers (no on
// the left, yes on the right).
void BuildFrame(Widget& card, ReviewContentFrame& frame, std::string_view name, std::string title,
                std::string body, std::string_view yesName, std::string yes,
                std::string_view noName, std::string no) {
    const auto& theme = Engine::UI::UiTheme::Current();
    Widget& root = card.AddChild<Widget>(std::string(name));
    root.SetLayout(Engine::UI::RectTransform::Stretch());
    ScreenKit::AddLabel(root, "Title", std::move(title), TextRole::Heading,
                        ScreenKit::Place({0, -225}, {ContentWidth, theme.HeadingSize * 1.4f}));
    ScreenKit::AddLabel(root, "Body", std::move(body), TextRole::Body,
                        ScreenKit::Place({0, -130}, {ContentWidth, theme.BodySize * 2.4f}));
    frame.Frame = root;
    frame.NoButton =
        ScreenKit::AddButton(root, std::string(noName), std::move(no), ButtonRole::Secondary,
                             ScreenKit::Row(0, 2, 200, theme.ButtonSize));
    frame.YesButton =
        ScreenKit::AddButton(root, std::string(yesName), std::move(yes), ButtonRole::Primary,
                             ScreenKit::Row(1, 2, 200, theme.ButtonSize));
    root.SetActive(false);
}

}  // namespace

ReviewPopup& BuildReviewPopup(Engine::GameObject& object) {
    using Names = ReviewPopupNames;
    auto& canvasComponent = object.AddComponent<Engine::UI::CanvasComponent>();
    Engine::UI::Canvas& canvas = canvasComponent.Root();
    canvas.SetSortOrder(PopupSortOrder);
    auto& popup = object.AddComponent<ReviewPopup>();

    // The backdrop takes every press and the keyboard and gamepad focus.
    Engine::UI::Panel& panel = ScreenKit::AddBlockingPanel(canvas, std::string(Names::Panel));
    panel.DefaultFocus = std::string(Names::LikeYes);
    popup.Panel = panel;
    Widget& card = ScreenKit::AddCard(panel, "Card", CardSize);

    BuildFrame(card, popup.InitialContentFrame, Names::InitialFrame, "Enjoying Curbside?",
               "Tell us how the parking is going.", Names::LikeYes, "Yes!", Names::LikeNo,
               "Not really");
    BuildFrame(card, popup.LeaveReviewContentFrame, Names::LeaveReviewFrame, "Glad you like it!",
               "Would you rate Curbside on its store page?", Names::RateYes, "Rate it",
               Names::RateNo, "No thanks");
    BuildFrame(card, popup.LeaveFeedbackContentFrame, Names::LeaveFeedbackFrame,
               "What should we fix?", "A few words help us make Curbside better.",
               Names::FeedbackSend, "Send", Names::FeedbackNo, "No thanks");
    popup.LeaveFeedbackContentFrame.FeedbackTextInputElement = ScreenKit::AddTextInput(
        *popup.LeaveFeedbackContentFrame.Frame, std::string(Names::FeedbackInput),
        "Type your feedback here",
        ScreenKit::Place({0, 10}, {ContentWidth, Engine::UI::UiTheme::Current().FieldHeight}));

    // Back (Escape, the east button) declines on the rating and feedback
    // frames, through the same hit-tested press as a click. The question has
    // no back: either answer is a report, so the player picks one.
    Engine::Ref<ReviewPopup> view = popup;
    panel.BackAction = [view] {
        const ReviewPopup* shown = view.Get();
        auto* ui = Engine::UI::UiSystem::TryCurrent();
        if (shown == nullptr || ui == nullptr) {
            return;
        }
        for (const ReviewContentFrame* frame :
             {&shown->LeaveReviewContentFrame,
              static_cast<const ReviewContentFrame*>(&shown->LeaveFeedbackContentFrame)}) {
            if (frame->IsShown() && frame->NoButton) {
                ui->Click(*frame->NoButton);
                return;
            }
        }
    };

    panel.SetActive(false);
    return popup;
}

}  // namespace Tarn::Services
