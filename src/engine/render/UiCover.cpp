/*
 * Searches the UI items from the top down for one opaque upright quad that spans the window, so
 * the first hit is the highest such item.
 */
#include "engine/render/UiCover.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

bool CoversWindow(const UI::UiDrawItem& item, float width, float height) {
    if (item.What != UI::UiDrawItem::Kind::Quad || !item.Sprite.empty() || !(item.Tint.a >= 1.0f) ||
        (item.Type == UI::ImageType::Filled && item.FillAmount < 1.0f))
        return false;
    // Corners top-left, top-right, bottom-right, bottom-left of an upright
    // rectangle: a turned quad has soft (antialiased) edges.
    const auto& c = item.Corners;
    // The slack forgives rounding in the corners' alignment, not in the reach: a left edge at
    // 0.005 counts as upright but fails the test against 0.
    constexpr float kSlack = 0.01f;
    const bool upright = std::fabs(c[0].y - c[1].y) < kSlack &&
                         std::fabs(c[1].x - c[2].x) < kSlack &&
                         std::fabs(c[2].y - c[3].y) < kSlack && std::fabs(c[3].x - c[0].x) < kSlack;
    if (!upright)
        return false;
    const float left = std::min(c[0].x, c[1].x), right = std::max(c[0].x, c[1].x);
    const float top = std::min(c[0].y, c[3].y), bottom = std::max(c[0].y, c[3].y);
    return left <= 0 && top <= 0 && right >= width && bottom >= height;
}

}  // namespace

std::optional<std::size_t> LastCoveringItem(const std::vector<UI::UiDrawItem>& items, int width,
                                            int height) {
    // The index is unsigned, so it is tested before it is lowered; an empty list ends at once.
    for (std::size_t i = items.size(); i-- > 0;)
        if (CoversWindow(items[i], static_cast<float>(width), static_cast<float>(height)))
            return i;
    return std::nullopt;
}

}  // namespace Engine
