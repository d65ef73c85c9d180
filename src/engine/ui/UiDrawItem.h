#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Engine::UI {

// One thing to draw, in window pixels, in drawing order (later items lie on
// top). The renderer draws a Quad as its four corners (a turned widget is
// not axis-aligned) filled with Color, or with Sprite tinted by Color, cut
// to FillAmount when Type is Filled; a TextRun as Text inside Bounds; an
// Outline as a line OutlineWidth pixels wide along the edge of Bounds (the
// focus ring), rounded like a "Rounded:N" Sprite.
struct UiDrawItem {
    enum class Kind : std::uint8_t { Quad, TextRun, Outline };
    Kind What = Kind::Quad;
    // Top-left, top-right, bottom-right, bottom-left.
    std::array<Vector2, 4> Corners{};
    // Bounding box of the corners.
    Engine::Rect Bounds;
    // Opacity of canvas groups already multiplied in.
    Color Tint = Color::White();
    std::string Sprite;
    ImageType Type = ImageType::Simple;
    FillMethod Method = FillMethod::Horizontal;
    FillOrigin Origin = FillOrigin::Start;
    float FillAmount = 1;
    std::string Text;
    float FontSize = 0;  // pixels
    TextAlignment Alignment = TextAlignment::MiddleCenter;
    bool Wrap = true;
    bool Bold = false;
    float OutlineWidth = 0;  // pixels
    // The widget the item comes from (Widget::Id()).
    std::uint64_t WidgetId = 0;
};

}  // namespace Engine::UI
