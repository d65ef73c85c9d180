#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"
#include "meta/review/ReviewContentFrame.h"

namespace Tarn::Services {

// The review prompt's screen: three frames of which the controller shows one
// at a time, on a panel that blocks everything under it while shown.
class ReviewPopup final : public Engine::Component {
public:
    // Whether the player likes the game.
    ReviewContentFrame InitialContentFrame;
    // The invitation to rate the game on its store page.
    ReviewContentFrame LeaveReviewContentFrame;
    // The invitation to write feedback.
    Tarn::Services::LeaveFeedbackContentFrame LeaveFeedbackContentFrame;
    // The whole prompt (shown and hidden as one).
    Engine::UI::UiRef<Engine::UI::Widget> Panel;

    void Show() const { Panel->SetActive(true); }
    void Hide() const { Panel->SetActive(false); }
    bool IsShown() const { return Panel && Panel->ActiveInHierarchy(); }
};

}  // namespace Tarn::Services
