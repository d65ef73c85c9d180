/*
 * Moves the review prompt through its frames in answer to six button handlers. The constructor
 * attaches them, Show opens the prompt on the question, and the answer there leads to the rating
 * or the feedback frame, whose buttons both close the prompt. The source given to Show is kept
 * until Hide clears it, and the reports in between read it through CurrentPopupSource.
 */
#include "meta/review/ReviewPopupController.h"

#include <utility>

#include "analytics/events/AnalyticsEvents.h"
#include "engine/loop/Application.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/util/TovinExtensions.h"

namespace Tarn::Services {

ReviewPopupController::ReviewPopupController(
    Engine::Ref<ReviewPopup> view, std::shared_ptr<IAnalyticsAggregationService> analytics,
    std::string reviewLink)
    : View(std::move(view)), Analytics(std::move(analytics)), ReviewLink(std::move(reviewLink)) {
    // Both checks come before the attaching, which dereferences the view, and before a handler can
    // use the analytics.
    if (!View) {
        throw Shared::ArgumentNullException("view");
    }
    if (!Analytics) {
        throw Shared::ArgumentNullException("analytics");
    }
    ReviewPopup& popup = *View;
    Attach(popup.InitialContentFrame.YesButton,
           &ReviewPopupController::OnInitialContentYesButtonPressed);
    Attach(popup.InitialContentFrame.NoButton,
           &ReviewPopupController::OnInitialContentNoButtonPressed);
    Attach(popup.LeaveReviewContentFrame.YesButton,
           &ReviewPopupController::OnLeaveReviewContentYesButtonPressed);
    Attach(popup.LeaveReviewContentFrame.NoButton,
           &ReviewPopupController::OnLeaveReviewContentNoButtonPressed);
    Attach(popup.LeaveFeedbackContentFrame.YesButton,
           &ReviewPopupController::OnLeaveFeedbackContentYesButtonPressed);
    Attach(popup.LeaveFeedbackContentFrame.NoButton,
           &ReviewPopupController::OnLeaveFeedbackContentNoButtonPressed);
}

// The stored lambdas capture this, so they must leave the buttons before the controller goes. A
// button destroyed earlier gives null here and is skipped.
ReviewPopupController::~ReviewPopupController() {
    for (const Handler& handler : _handlers) {
        if (Engine::UI::Button* button = handler.Button.Get()) {
            button->OnClick.Remove(handler.Id);
        }
    }
}

void ReviewPopupController::Attach(const Engine::UI::UiRef<Engine::UI::Button>& button,
                                   void (ReviewPopupController::*handler)()) {
    Engine::UI::Button& target = *button;  // a frame without its button is a set-up fault
    // The listener id is kept beside its button because the destructor needs both to remove the
    // handler.
    _handlers.push_back({button, target.OnClick.Add([this, handler] { (this->*handler)(); })});
}

std::string ReviewPopupController::CurrentPopupSource() const {
    return Shared::IsNullOrEmpty(CurrentPopupSourceField) ? std::string(UnknownPopupSource)
                                                          : CurrentPopupSourceField;
}

// The source is stored first so that the report can read it, and the frames are reset before the
// panel appears, so the player doesn't see the frame left from the last time. An empty source is
// reported as "Unknown".
void ReviewPopupController::Show(std::string_view popupSource) {
    CurrentPopupSourceField = std::string(popupSource);
    AnalyticsEvents::ReviewPopupShown(*Analytics, CurrentPopupSource());
    InitializePopup();
    View->Show();
}

// Clears the source, so a report made after this would carry "Unknown". The closing handlers
// therefore report first and call Hide last.
void ReviewPopupController::Hide() {
    CurrentPopupSourceField.clear();
    View->Hide();
}

// Resets all three frames, since the previous run may have ended on either of the later two.
void ReviewPopupController::InitializePopup() {
    ReviewPopup& popup = *View;
    popup.InitialContentFrame.Show();
    popup.LeaveFeedbackContentFrame.Hide();
    popup.LeaveReviewContentFrame.Hide();
}

void ReviewPopupController::OnInitialContentYesButtonPressed() {
    View->InitialContentFrame.Hide();
    View->LeaveReviewContentFrame.Show();
    AnalyticsEvents::GameLiked(*Analytics, true, CurrentPopupSource());
}

void ReviewPopupController::OnInitialContentNoButtonPressed() {
    View->InitialContentFrame.Hide();
    View->LeaveFeedbackContentFrame.Show();
    AnalyticsEvents::GameLiked(*Analytics, false, CurrentPopupSource());
}

void ReviewPopupController::OnLeaveReviewContentYesButtonPressed() {
    AnalyticsEvents::ReviewLinkPressed(*Analytics, true, CurrentPopupSource());
    Engine::Application::OpenURL(ReviewLink);
    Hide();
}

void ReviewPopupController::OnLeaveReviewContentNoButtonPressed() {
    AnalyticsEvents::ReviewLinkPressed(*Analytics, false, CurrentPopupSource());
    Hide();
}

void ReviewPopupController::OnLeaveFeedbackContentYesButtonPressed() {
    Engine::UI::InputField& input = *View->LeaveFeedbackContentFrame.FeedbackTextInputElement;
    // Takes its own copy of the text before the input is reset below; the copy is then moved into
    // the report.
    std::string feedback = input.GetText();
    AnalyticsEvents::ReviewFeedbackSubmitted(*Analytics, std::move(feedback), CurrentPopupSource());
    input.SetText(std::string(ClearedFeedbackText));
    Hide();
}

// Declining also resets the input, so a half-typed text isn't there at the next opening; the
// report carries only the source.
void ReviewPopupController::OnLeaveFeedbackContentNoButtonPressed() {
    View->LeaveFeedbackContentFrame.FeedbackTextInputElement->SetText(
        std::string(ClearedFeedbackText));
    AnalyticsEvents::ReviewFeedbackNotSubmitted(*Analytics, CurrentPopupSource());
    Hide();
}

}  // namespace Tarn::Services
