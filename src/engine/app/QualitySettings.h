#pragma once

#include "engine/app/Event.h"

namespace Engine {

// The graphics quality level the player chose: 0 (Low), 1 (Medium) or 2
// (High, the default). The renderer reads it every frame; what each level
// changes is the renderer's business.
class QualitySettings {
public:
    static constexpr int Low = 0;
    static constexpr int Medium = 1;
    static constexpr int High = 2;

    static int GetQualityLevel() { return _level; }
    // Levels outside 0..2 are clamped. Raises Changed when the level changes.
    static void SetQualityLevel(int level);
    static Event<int>& Changed() { return _changed; }

private:
    static inline int _level = High;
    static inline Event<int> _changed;
};

}  // namespace Engine
