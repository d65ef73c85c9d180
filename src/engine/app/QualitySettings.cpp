/*
 * Stores the clamped quality level before raising the event, so listeners already read the new
 * value.
 */
#include "engine/app/QualitySettings.h"

#include <algorithm>

namespace Engine {

void QualitySettings::SetQualityLevel(int level) {
    level = std::clamp(level, Low, High);
    if (level == _level)
        return;
    _level = level;
    _changed.Invoke(level);
}

}  // namespace Engine
