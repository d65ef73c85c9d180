#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"

// A button that opens a configured address and shows a red "new" dot until it
// has been pressed once (remembered under ClickSaveKey).
class OpenLinkButton : public Engine::Component {
public:
    Engine::UI::UiRef<Engine::UI::Widget> RedDotNotification;
    std::string ClickSaveKey = "DefaultOpenLinkKey";
    std::string LinkToOpen;

    bool HasBeenClicked() const;
    void SetHasBeenClicked(bool clicked);

    void Awake() override;
    void OpenLink();
};
