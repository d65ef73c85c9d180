#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/services/IAnalyticsAggregationService.h"
#include "engine/app/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRef.h"
#include "meta/review/ReviewPopup.h"

namespace Tarn::Services {

// Drives the review prompt: asks whether the player likes the game, then
// invites a player who does to rate it on its store page and one who does
// not to write feedback. Every answer is reported with the place the prompt
// was opened from. Nothing of its own is stored.
//
// The services host creates one at start-up and keeps it:
//     controller = std::make_unique<ReviewPopupController>(popup, analytics, storeLink);
//     controller->Show("MainMenu");
class ReviewPopupController {
public:
    static constexpr std::string_view UnknownPopupSource = "Unknown";
    // What the feedback input holds after each closing answer.
    static constexpr std::string_view ClearedFeedbackText = "...";

    // Stores the three and attaches the six button handlers. A missing view or
    // analytics service raises ArgumentNullException.
    ReviewPopupController(Engine::Ref<ReviewPopup> view,
                          std::shared_ptr<IAnalyticsAggregationService> analytics,
                          std::string reviewLink);
    // Detaches the handlers from the buttons that still exist.
    ~ReviewPopupController();
    ReviewPopupController(const ReviewPopupController&) = delete;
    ReviewPopupController& operator=(const ReviewPopupController&) = delete;

    Engine::Ref<ReviewPopup> View;
    std::shared_ptr<IAnalyticsAggregationService> Analytics;
    std::string ReviewLink;
    std::string CurrentPopupSourceField;

    // CurrentPopupSourceField, or "Unknown" when it is empty.
    std::string CurrentPopupSource() const;

    // Opens the prompt at its first frame (again, when it is open already).
    void Show(std::string_view popupSource);
    void Hide();
    void InitializePopup();

    void OnInitialContentYesButtonPressed();
    void OnInitialContentNoButtonPressed();
    void OnLeaveReviewContentYesButtonPressed();
    void OnLeaveReviewContentNoButtonPressed();
    void OnLeaveFeedbackContentYesButtonPressed();
    void OnLeaveFeedbackContentNoButtonPressed();

private:
    struct Handler {
        Engine::UI::UiRef<Engine::UI::Button> Button;
        Engine::ListenerId Id;
    };
    void Attach(const Engine::UI::UiRef<Engine::UI::Button>& button,
                void (ReviewPopupController::*handler)());

    std::vector<Handler> _handlers;
};

}  // namespace Tarn::Services
