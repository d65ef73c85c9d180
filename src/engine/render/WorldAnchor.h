#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"

namespace Engine::UI {

// Keeps a widget of its object's canvas (CanvasComponent) over its object's
// place in the 3D scene, as the main camera sees it: every frame the
// target's anchored position becomes the object's projection in canvas
// units (so the target should be pinned to the canvas' top-left corner),
// and the target hides while the object is behind the camera. Nearby the
// widget is drawn at full size; farther away it shrinks, down to MinScale.
class WorldAnchor final : public Component {
public:
    UiRef<Widget> Target;
    // Distance (metres) up to which the target keeps its full size.
    float FullSizeDistance = 10.0f;
    float MinScale = 0.75f;

    void LateUpdate() override;
    // Places the target now (LateUpdate does this every frame).
    void Place();
};

}  // namespace Engine::UI
