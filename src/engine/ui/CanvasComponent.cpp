#include "engine/ui/CanvasComponent.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace Engine::UI {

CanvasComponent::CanvasComponent() : _canvas(std::make_shared<Canvas>("Canvas")) {
    // Hidden until the component is enabled: widgets built before then get
    // their OnEnabled when the screen first shows.
    _canvas->SetActive(false);
}

CanvasComponent::~CanvasComponent() {
    _canvas->DestroyTree();
}

void CanvasComponent::Awake() {
    _canvas->SetName(GetGameObject().Name());
    if (auto* ui = UiSystem::TryCurrent())
        ui->AddCanvas(_canvas);
}

void CanvasComponent::OnEnable() {
    _canvas->SetActive(true);
}

void CanvasComponent::OnDisable() {
    _canvas->SetActive(false);
}

void CanvasComponent::OnDestroy() {
    _canvas->DestroyTree();
}

}  // namespace Engine::UI
