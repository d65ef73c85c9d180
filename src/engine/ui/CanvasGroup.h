#pragma once

#include <algorithm>
#include <cmath>

#include "engine/ui/Widget.h"

namespace Engine::UI {

// Fades and gates a whole subtree: Alpha multiplies the opacity of
// everything under it; with Interactable off no button, slider or field
// under it responds (presses are still caught); with BlocksRaycasts off
// presses pass through the subtree to whatever lies below.
class CanvasGroup final : public Widget {
public:
    explicit CanvasGroup(std::string name = "CanvasGroup") : Widget(std::move(name)) {}
    WidgetKind Kind() const override { return WidgetKind::CanvasGroup; }

    float Alpha() const { return _alpha; }
    // Clamped to 0..1; NaN is ignored.
    void SetAlpha(float alpha) {
        if (!std::isnan(alpha))
            _alpha = std::clamp(alpha, 0.0f, 1.0f);
    }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }

protected:
    bool SelfInteractable() const override { return _interactable; }

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace Engine::UI
