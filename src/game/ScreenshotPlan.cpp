#include "game/ScreenshotPlan.h"

#include <algorithm>

#include "engine/loop/Time.h"
#include "engine/render/RenderSystem.h"
#include "level/GameManager.h"

void ScreenshotPlan::Awake() {
    // Pictures of given frames are the renderer's own to take.
    if (auto* render = Engine::RenderSystem::TryCurrent()) {
        for (const auto& shot : _shots) {
            if (shot.Frame > 0)
                render->RequestScreenshot(shot.Frame, shot.File);
        }
    }
    std::erase_if(_shots, [](const auto& s) { return s.Frame > 0; });
}

void ScreenshotPlan::Update() {
    if (!GameManager::MainPlayer) {
        return;
    }
    if (!_sawCar) {
        _sawCar = true;
        std::stable_sort(_shots.begin(), _shots.end(),
                         [](const auto& a, const auto& b) { return a.AtSeconds < b.AtSeconds; });
    } else {
        // Unscaled, so the pictures come even while the story screen stops game time.
        _levelTime += Engine::Time::UnscaledDeltaTime();
    }
    auto* render = Engine::RenderSystem::TryCurrent();
    while (_next < _shots.size() && _shots[_next].AtSeconds <= _levelTime) {
        if (render && !_shots[_next].AtCompletion) {
            render->TakeScreenshot(_shots[_next].File);
        }
        ++_next;
    }
    if (GameManager::IsLevelComplete && !_completionTaken) {
        _completionTaken = true;
        for (const auto& shot : _shots) {
            if (shot.AtCompletion && render) {
                render->TakeScreenshot(shot.File);
            }
        }
    }
}

bool ScreenshotPlan::Done() const {
    bool wantsCompletion =
        std::any_of(_shots.begin(), _shots.end(), [](const auto& s) { return s.AtCompletion; });
    return _next >= _shots.size() && (!wantsCompletion || _completionTaken);
}
