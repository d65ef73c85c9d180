/*
 * Splits the requested pictures by trigger and hands them to the renderer. Awake() passes on those
 * tied to a frame number and drops them from the working list; Update() then runs a clock from the
 * moment the main player exists and works through the rest. Done() and Problems() read the
 * progress this leaves behind, the latter against the untouched request list.
 */
#include "game/ScreenshotPlan.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/loop/Time.h"
#include "engine/render/RenderSystem.h"
#include "foundation/util/QuotedText.h"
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
    // The first update with a car only sorts and leaves the clock at 0, so a picture asked for at
    // 0 s is due in this same update. The stable sort keeps pictures of equal time in the order
    // given.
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
        // The index moves on even without a renderer or for a completion picture, so Done() can
        // still become true; completion pictures are taken further down.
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

// Frame pictures are not waited for, as Awake() took them out of the list.
bool ScreenshotPlan::Done() const {
    bool wantsCompletion =
        std::any_of(_shots.begin(), _shots.end(), [](const auto& s) { return s.AtCompletion; });
    return _next >= _shots.size() && (!wantsCompletion || _completionTaken);
}

bool ScreenshotPlan::Taken(const CommandLine::Screenshot& shot) const {
    if (shot.Frame > 0) {
        auto* render = Engine::RenderSystem::TryCurrent();
        return render && !render->IsScreenshotPending(shot.File);
    }
    if (shot.AtCompletion)
        return _completionTaken;
    // Entries before _next have had their turn. Matching is by file name, and completion entries
    // are skipped because the index passes them without taking them.
    for (std::size_t i = 0; i < _next; ++i) {
        if (_shots[i].File == shot.File && !_shots[i].AtCompletion)
            return true;
    }
    return false;
}

std::vector<std::string> ScreenshotPlan::Problems() const {
    std::vector<std::string> problems;
    auto* render = Engine::RenderSystem::TryCurrent();
    for (const auto& shot : _asked) {
        const std::string what = "--screenshot " + Tarn::Shared::QuotedIfNeeded(shot.Spec) + ": ";
        if (!render) {
            problems.push_back(what + "not taken: nothing is drawn in this run");
        } else if (!Taken(shot)) {
            std::string why;
            if (shot.Frame > 0) {
                why = fmt::format("the run ended at frame {}", Engine::Time::FrameCount());
            } else if (!_sawCar) {
                why = "the run ended before the level started";
            } else if (shot.AtCompletion) {
                why = "the level was not completed";
            } else {
                why = fmt::format("the run ended {:.1f} s into the level", _levelTime);
            }
            problems.push_back(what + "not taken: " + why);
        } else if (std::count(render->FailedScreenshots().begin(),
                              render->FailedScreenshots().end(), shot.File) > 0) {
            problems.push_back(what + "could not be written");
        }
    }
    return problems;
}
