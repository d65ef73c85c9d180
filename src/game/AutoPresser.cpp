#include "game/AutoPresser.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace {

// The first shown, pressable button of this name in the subtree.
Engine::UI::Button* FindShownButton(Engine::UI::Widget& widget, const std::string& name) {
    if (!widget.ActiveInHierarchy())
        return nullptr;
    if (auto* button = dynamic_cast<Engine::UI::Button*>(&widget);
        button && widget.Name() == name && button->IsInteractable())
        return button;
    for (const auto& child : widget.Children())
        if (auto* found = child ? FindShownButton(*child.Get(), name) : nullptr)
            return found;
    return nullptr;
}

}  // namespace

void AutoPresser::Update() {
    auto* ui = Engine::UI::UiSystem::TryCurrent();
    if (!ui)
        return;
    auto canvases = ui->Canvases();
    // The top-most canvas first, as a press would reach it.
    std::reverse(canvases.begin(), canvases.end());
    for (const auto& name : _names) {
        for (const auto& canvas : canvases) {
            if (auto* button = FindShownButton(*canvas, name)) {
                // The same hit test as a click: a covered button is not pressed.
                if (ui->Click(*button))
                    ++_presses;
                return;  // one press per frame, then the screens move on
            }
        }
    }
}
