/*
 * Waits for its panel to become visible, starts a single background load, and then copies that
 * load's progress to the bar until it is done.
 */
#include "meta/levels/LevelLoader.h"

#include <algorithm>

#include "engine/scene/SceneManager.h"

float LevelLoader::BarValue(float progress) {
    // A progress of 0.45 gives 0.5.
    return std::clamp(progress / 0.9f, 0.0f, 1.0f);
}

void LevelLoader::Start() {
    Update();
}

void LevelLoader::Update() {
    if (!_load) {
        if (Engine::UI::Widget* panel = Panel.Get(); panel && !panel->ActiveInHierarchy())
            return;
        _load = Engine::SceneManager::LoadSceneAsync(LoadSceneIndex);
    }
    if (_load->IsDone())
        return;
    if (auto* bar = ProgressSlider.Get())
        bar->SetValueWithoutNotify(BarValue(_load->Progress()));
}
