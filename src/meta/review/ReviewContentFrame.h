#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"

namespace Tarn::Services {

// One frame of the review prompt: a panel with a yes and a no button.
class ReviewContentFrame {
public:
    Engine::UI::UiRef<Engine::UI::Widget> Frame;
    Engine::UI::UiRef<Engine::UI::Button> YesButton;
    Engine::UI::UiRef<Engine::UI::Button> NoButton;

    void Show() const { Frame->SetActive(true); }
    void Hide() const { Frame->SetActive(false); }
    bool IsShown() const { return Frame && Frame->ActiveSelf(); }
};

// The feedback frame: a review frame with a text input the player types into.
class LeaveFeedbackContentFrame : public ReviewContentFrame {
public:
    Engine::UI::UiRef<Engine::UI::InputField> FeedbackTextInputElement;
};

}  // namespace Tarn::Services
