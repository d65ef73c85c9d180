#pragma once

#include <memory>

#include "config/LevelLayout.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Sits on a level's root object and keeps the layout the level was built
// from: the autopilot reads its route, and while the level is shown the
// renderer's lot is sized to the level's ground and lit by its theme.
class LevelInfo : public Engine::Component {
public:
    explicit LevelInfo(std::shared_ptr<const LevelLayout> layout) : _layout(std::move(layout)) {}

    const LevelLayout& Layout() const { return *_layout; }

    // The level shown now, or an empty reference.
    static Engine::Ref<LevelInfo> Active() { return _active; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const LevelLayout> _layout;
    static inline Engine::Ref<LevelInfo> _active;
};
