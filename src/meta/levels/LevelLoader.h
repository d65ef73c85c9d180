#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"

// The menu's loading panel: when it is first shown the loader starts loading
// the chosen game scene in the background (replacing the menu when done) and
// moves the progress bar with it (a progress of 0.9 counts as full). Without
// a panel set, the loader starts when it starts.
class LevelLoader : public Engine::Component {
public:
    // Build index of the scene to load; written before the panel is shown.
    static inline int LoadSceneIndex = 0;

    Engine::UI::UiRef<Engine::UI::Slider> ProgressSlider;
    Engine::UI::UiRef<Engine::UI::Widget> Panel;

    void Start() override;
    void Update() override;

    // The bar's value for a load progress: progress / 0.9, clamped to 0..1.
    static float BarValue(float progress);
    bool IsLoading() const { return _load != nullptr; }

private:
    std::shared_ptr<Engine::AsyncOperation> _load;
};
