#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/ui/UiDrawItem.h"

namespace Engine {

// Where a frame's UI hides everything drawn before it: the index of the last
// item of `items` (window pixels, bottom first) that paints every pixel of a
// width x height window opaquely — a plain, fully opaque, axis-aligned quad,
// neither cut by a fill amount nor rounded, reaching to or past every edge.
// The 3D scene and the items before it cannot be seen then. None when no
// item covers the window.
std::optional<std::size_t> LastCoveringItem(const std::vector<UI::UiDrawItem>& items, int width,
                                            int height);

}  // namespace Engine
