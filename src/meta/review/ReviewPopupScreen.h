#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "meta/review/ReviewPopup.h"

namespace Tarn::Services {

// The stable names of the prompt's widgets (scripted input, the autopilot
// and tests press them by name).
struct ReviewPopupNames {
    static constexpr std::string_view Panel = "ReviewPopup";
    static constexpr std::string_view InitialFrame = "ReviewQuestion";
    static constexpr std::string_view LeaveReviewFrame = "ReviewRate";
    static constexpr std::string_view LeaveFeedbackFrame = "ReviewFeedback";
    static constexpr std::string_view LikeYes = "ReviewLikeYes";
    static constexpr std::string_view LikeNo = "ReviewLikeNo";
    static constexpr std::string_view RateYes = "ReviewRateYes";
    static constexpr std::string_view RateNo = "ReviewRateNo";
    static constexpr std::string_view FeedbackSend = "ReviewFeedbackSend";
    static constexpr std::string_view FeedbackNo = "ReviewFeedbackNo";
    static constexpr std::string_view FeedbackInput = "ReviewFeedbackInput";
};

// Builds the review prompt on `object`: its own canvas above every other
// screen, a panel that blocks what lies under it, and the three frames. The
// prompt starts hidden; the review controller shows it. Returns the view to
// hand to ReviewPopupController.
ReviewPopup& BuildReviewPopup(Engine::GameObject& object);

}  // namespace Tarn::Services
