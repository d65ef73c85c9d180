#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

namespace Engine::UI {

// Puts a widget tree into a scene: the component owns one Canvas, shows it
// while the component is enabled and its object active, registers it with
// the UI system when it wakes, and destroys the whole tree with the object
// (so a screen goes with its scene). Build the screen under Root().
class CanvasComponent final : public Component {
public:
    CanvasComponent();
    ~CanvasComponent() override;

    Canvas& Root() const { return *_canvas; }
    const std::shared_ptr<Canvas>& RootPtr() const { return _canvas; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Canvas> _canvas;
};

}  // namespace Engine::UI
