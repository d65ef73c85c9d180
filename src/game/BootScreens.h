#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

// The stable names of the boot screens' widgets (scripted input, the
// autopilot and tests press them by name).
struct BootScreenNames {
    static constexpr std::string_view LoadingScreen = "LoadingScreen";
    static constexpr std::string_view Progress = "LoadingProgress";
    static constexpr std::string_view Status = "LoadingStatus";
    static constexpr std::string_view PrivacyPolicy = "PrivacyPolicy";
    static constexpr std::string_view Accept = "PrivacyAccept";
    static constexpr std::string_view PolicyLink = "PrivacyPolicyLink";
};

// The loading screen (title, progress bar, a status line for a failed load)
// and the privacy panel over it (a short text, a link button to the policy
// page and the accept button), on a canvas of their own on `object`. Both
// start hidden; the services host shows them.
struct BootScreens {
    // Above the game's screens, below the review prompt and the test ads.
    static constexpr int SortOrder = 800;

    Engine::UI::Widget* LoadingScreen = nullptr;
    Engine::UI::Slider* Progress = nullptr;
    Engine::UI::Text* Status = nullptr;
    Engine::UI::Widget* PrivacyPolicy = nullptr;
    Engine::UI::Button* Accept = nullptr;
    Engine::UI::Button* PolicyLink = nullptr;

    static BootScreens Build(Engine::GameObject& object);
};
