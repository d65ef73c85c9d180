#pragma once

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"
#include "engine/vehicle/CarController.h"
#include "level/GameManager.h"

// Small helpers that the in-level screen's two source files share.
namespace UiManagerParts {

inline Engine::ISettingsStore& Settings() {
    return Engine::Runtime::Current().Settings();
}

inline Engine::CarController* PlayerController() {
    Engine::GameObject* car = GameManager::MainPlayer.Get();
    return car ? car->GetComponent<Engine::CarController>() : nullptr;
}

template <class T>
void SetShown(const Engine::UI::UiRef<T>& widget, bool shown) {
    if (T* w = widget.Get())
        w->SetActive(shown);
}

// Shown on screen: active itself and under active parents.
template <class T>
bool Shown(const Engine::UI::UiRef<T>& widget) {
    const T* w = widget.Get();
    return w && w->ActiveInHierarchy();
}

}  // namespace UiManagerParts
