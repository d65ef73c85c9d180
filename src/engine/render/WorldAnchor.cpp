/*
 * Projects the object's world position through the main camera and uses the result twice: x and y
 * place the widget, while the depth z decides whether it shows and how large it is.
 */
#include "engine/render/WorldAnchor.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasComponent.h"

namespace Engine::UI {

void WorldAnchor::LateUpdate() {
    Place();
}

void WorldAnchor::Place() {
    Widget* target = Target.Get();
    const auto* canvas = GetGameObject().GetComponent<CanvasComponent>();
    if (!target || !canvas)
        return;
    const Camera* camera = Camera::Main();
    if (!camera) {
        target->SetActive(false);
        return;
    }
    const Canvas& root = canvas->Root();
    const Vector2 screen = root.ScreenSize();
    const Vector3 p = camera->WorldToScreenPoint(
        GetTransform().Position(), static_cast<int>(screen.x), static_cast<int>(screen.y));
    const bool inFront = p.z > camera->NearClipPlane();
    target->SetActive(inFront);
    if (!inFront)
        return;
    target->SetAnchoredPosition(root.ScreenToCanvas({p.x, p.y}));
    // With the default values a depth of 5 gives 2, cut to 1; 12.5 gives 0.8; 40 gives 0.25,
    // raised to 0.75. std::clamp needs MinScale to be at most 1.
    const float scale = std::clamp(FullSizeDistance / p.z, MinScale, 1.0f);
    target->SetLocalScale({scale, scale, 1});
}

}  // namespace Engine::UI
