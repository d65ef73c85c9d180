/*
 * Turns a widget tree into a flat list of draw items in window pixels. Walk goes down the tree
 * parent first, passing on each child's rectangle, accumulated matrix and opacity, and Emit picks
 * the items for the widget's kind. Items are appended to _out in painting order, so the order of
 * the calls decides what covers what. Geometry stays in canvas units until Quad multiplies it by
 * _scale; sizes that don't pass through Quad, such as font sizes and ring widths, are scaled where
 * they are set.
 */
#include "engine/ui/UiDrawWalker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTheme.h"

namespace Engine::UI {
namespace {

Color Faded(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// Takes corners in canvas units and returns an item in pixels. Bounds is the axis-aligned box
// around the corners, so for a turned widget it is larger than the shape itself.
UiDrawItem Quad(const std::array<Vector2, 4>& corners, float scale, Color tint, std::uint64_t id) {
    UiDrawItem item;
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (std::size_t i = 0; i < 4; ++i) {
        item.Corners[i] = corners[i] * scale;
        x0 = std::min(x0, corners[i].x);
        x1 = std::max(x1, corners[i].x);
        y0 = std::min(y0, corners[i].y);
        y1 = std::max(y1, corners[i].y);
    }
    item.Bounds = {x0 * scale, y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale};
    item.Tint = tint;
    item.WidgetId = id;
    return item;
}

// The order is top-left, top-right, bottom-right, bottom-left, as UiDrawItem::Corners expects.
std::array<Vector2, 4> Corners(const Affine2D& m, const Engine::Rect& r) {
    return {m.Apply({r.x, r.y}), m.Apply({r.XMax(), r.y}), m.Apply({r.XMax(), r.YMax()}),
            m.Apply({r.x, r.YMax()})};
}

// The corner radius of a "Rounded:N" sprite (0 for any other).
float RoundedRadius(const std::string& sprite) {
    constexpr std::string_view prefix = "Rounded:";
    if (sprite.rfind(prefix, 0) != 0)
        return 0;
    char* end = nullptr;
    // "Rounded:12" gives 12. Text without a leading number parses as 0, and negative, infinite or
    // NaN results also become 0 below.
    float r = std::strtof(sprite.c_str() + prefix.size(), &end);
    return std::isfinite(r) && r > 0 ? r : 0;
}

}  // namespace

// The caller supplies the root's rectangle and matrix; the active and destroy-queued checks apply
// to children only.
void UiDrawWalker::Walk(const Widget& w, const Engine::Rect& rect, const Affine2D& m, float alpha) {
    if (w.Kind() == WidgetKind::CanvasGroup)
        alpha *= static_cast<const CanvasGroup&>(w).Alpha();
    // Opacity only multiplies on the way down, so at zero the whole subtree, focus ring included,
    // can be skipped.
    if (alpha <= 0)
        return;
    Emit(w, rect, m, alpha);
    for (std::size_t i = 0; i < w.ChildCount(); ++i) {
        const Widget& c = w.GetChild(i);
        if (!c.ActiveSelf() || c.IsDestroyQueued())
            continue;
        // The child is laid out in its parent's rectangle, then its own matrix is applied on the
        // right, so a parent's turn or scale carries over to everything below it.
        Engine::Rect r = c.Layout().Layout(rect);
        Walk(c, r, m * c.Layout().Matrix(r), alpha);
    }
    // Emitted after the children so that the ring lies over them; siblings walked later can still
    // cover it.
    if (&w == _focused)
        EmitFocusRing(w, rect, m, alpha);
}

void UiDrawWalker::Emit(const Widget& w, const Engine::Rect& rect, const Affine2D& m, float alpha) {
    switch (w.Kind()) {
        case WidgetKind::Image:
        case WidgetKind::Button:
            EmitImage(w, rect, m, alpha);
            break;
        case WidgetKind::Text:
            EmitText(w, rect, m, alpha);
            break;
        case WidgetKind::Slider:
            EmitSlider(w, rect, m, alpha);
            break;
        case WidgetKind::InputField:
            EmitInputField(w, rect, m, alpha);
            break;
        case WidgetKind::Container:
        case WidgetKind::Canvas:
        case WidgetKind::CanvasGroup:
        case WidgetKind::EventTrigger:
            break;
    }
}

void UiDrawWalker::EmitImage(const Widget& w, const Engine::Rect& rect, const Affine2D& m,
                             float alpha) {
    // Buttons share this path, so the cast relies on Button being an Image.
    const auto& image = static_cast<const Image&>(w);
    UiDrawItem item = Quad(Corners(m, rect), _scale, Faded(image.DisplayColor(), alpha), w.Id());
    item.Sprite = image.Sprite();
    item.Type = image.Type();
    item.Method = image.Method();
    item.Origin = image.Origin();
    item.FillAmount = image.FillAmount();
    if (item.Tint.a > 0)
        _out.push_back(std::move(item));
}

void UiDrawWalker::EmitText(const Widget& w, const Engine::Rect& rect, const Affine2D& m,
                            float alpha) {
    const auto& text = static_cast<const Text&>(w);
    UiDrawItem item = Quad(Corners(m, rect), _scale, Faded(text.GetColor(), alpha), w.Id());
    item.What = UiDrawItem::Kind::TextRun;
    item.Text = text.GetText();
    // Quad scales only the geometry, so the font size is scaled here. The absolute value keeps it
    // positive when the widget is mirrored vertically.
    item.FontSize = text.FontSize() * _scale * std::fabs(w.LocalScale().y);
    item.Alignment = text.Alignment();
    item.Wrap = text.Wrap();
    item.Bold = text.Bold();
    if (item.Tint.a > 0 && !item.Text.empty())
        _out.push_back(std::move(item));
}

void UiDrawWalker::EmitSlider(const Widget& w, const Engine::Rect& rect, const Affine2D& m,
                              float alpha) {
    const auto& s = static_cast<const Slider&>(w);
    UiDrawItem back = Quad(Corners(m, rect), _scale, Faded(s.BackgroundColor, alpha), w.Id());
    back.Sprite = s.BackgroundSprite;
    _out.push_back(back);
    // The fill runs from the slider's start to its value; the handle sits at its end.
    float t = std::clamp(s.NormalizedValue(), 0.0f, 1.0f);
    Engine::Rect fill = rect;
    Vector2 handle;
    // For a bar at x 100, 200 wide, with t 0.25, LeftToRight fills 100 to 150 and puts the handle
    // at 150; RightToLeft fills 250 to 300 with the handle at 250.
    switch (s.Direction()) {
        case SliderDirection::LeftToRight:
            fill.width = rect.width * t;
            handle = {fill.XMax(), rect.Center().y};
            break;
        case SliderDirection::RightToLeft:
            fill.x = rect.XMax() - rect.width * t;
            fill.width = rect.width * t;
            handle = {fill.x, rect.Center().y};
            break;
        case SliderDirection::BottomToTop:
            fill.y = rect.YMax() - rect.height * t;
            fill.height = rect.height * t;
            handle = {rect.Center().x, fill.y};
            break;
        case SliderDirection::TopToBottom:
            fill.height = rect.height * t;
            handle = {rect.Center().x, fill.YMax()};
            break;
    }
    // An empty slider shows no fill; one that has started shows a fill at
    // least as long as the bar is thick, so a rounded bar shows its round end
    // and not a sliver of a pixel (a loading bar at its first step).
    const bool horizontal = s.Direction() == SliderDirection::LeftToRight ||
                            s.Direction() == SliderDirection::RightToLeft;
    if (t > 0) {
        // A 200 x 20 bar at t 0.05 has a fill of 10, raised to 20. Requiring the bar to be at
        // least as long as it is thick keeps the raised fill inside it.
        if (horizontal && fill.width < rect.height && rect.width >= rect.height) {
            // This fill is anchored at the right edge, so its start must move along with the new
            // width.
            if (s.Direction() == SliderDirection::RightToLeft)
                fill.x = rect.XMax() - rect.height;
            fill.width = rect.height;
        } else if (!horizontal && fill.height < rect.width && rect.height >= rect.width) {
            if (s.Direction() == SliderDirection::BottomToTop)
                fill.y = rect.YMax() - rect.width;
            fill.height = rect.width;
        }
        UiDrawItem f = Quad(Corners(m, fill), _scale, Faded(s.FillColor, alpha), w.Id());
        f.Sprite = s.FillSprite;
        _out.push_back(f);
    }
    if (s.HandleSize > 0) {
        // A bar 20 thick with HandleSize 1.2 gets a handle of side 24, centred on the fill's end
        // and reaching 2 past the bar on each long side.
        float side = (horizontal ? rect.height : rect.width) * s.HandleSize;
        Engine::Rect h{handle.x - side / 2, handle.y - side / 2, side, side};
        UiDrawItem hi = Quad(Corners(m, h), _scale, Faded(s.HandleColor, alpha), w.Id());
        hi.Sprite = s.HandleSprite;
        _out.push_back(hi);
    }
}

void UiDrawWalker::EmitInputField(const Widget& w, const Engine::Rect& rect, const Affine2D& m,
                                  float alpha) {
    const auto& f = static_cast<const InputField&>(w);
    UiDrawItem back = Quad(Corners(m, rect), _scale, Faded(f.BackgroundColor, alpha), w.Id());
    back.Sprite = f.BackgroundSprite;
    _out.push_back(std::move(back));
    // The typed text with a caret while focused, else the placeholder.
    bool empty = f.GetText().empty();
    // Padding is taken from both sides; the width stops at 0 when the field is narrower than its
    // padding.
    Engine::Rect inner{rect.x + f.TextPadding, rect.y,
                       std::max(rect.width - 2 * f.TextPadding, 0.0f), rect.height};
    UiDrawItem text =
        Quad(Corners(m, inner), _scale,
             Faded(empty && !f.IsFocused() ? f.PlaceholderColor : f.TextColor, alpha), w.Id());
    text.What = UiDrawItem::Kind::TextRun;
    text.Text = empty && !f.IsFocused() ? f.Placeholder() : f.GetText();
    // Focus hides the placeholder, so an empty focused field still emits a run holding just the
    // caret.
    if (f.IsFocused())
        text.Text += "|";
    text.FontSize = f.FontSize * _scale;
    text.Alignment = f.Alignment;
    text.Wrap = false;
    if (!text.Text.empty())
        _out.push_back(std::move(text));
}

// The focus ring: a rounded outline just outside the control's edge.
void UiDrawWalker::EmitFocusRing(const Widget& w, const Engine::Rect& rect, const Affine2D& m,
                                 float alpha) {
    const UiTheme& t = UiTheme::Current();
    float grow = t.FocusRingGap + t.FocusRingWidth;
    UiDrawItem ring = Quad(Corners(m, rect), _scale, Faded(t.FocusRing, alpha), w.Id());
    ring.What = UiDrawItem::Kind::Outline;
    // Only Bounds grows, since an Outline is drawn along it; Corners stay on the widget's edge.
    // With gap 3, width 2 and scale 2, each side moves out by 10 pixels.
    ring.Bounds = {ring.Bounds.x - grow * _scale, ring.Bounds.y - grow * _scale,
                   ring.Bounds.width + 2 * grow * _scale, ring.Bounds.height + 2 * grow * _scale};
    float radius = 0;
    if (w.Kind() == WidgetKind::Button || w.Kind() == WidgetKind::Image) {
        const auto& image = static_cast<const Image&>(w);
        // A circle's radius is half its shorter side. Kinds without a known sprite radius, such as
        // sliders, keep 0.
        radius = image.Sprite() == "Circle" ? std::min(rect.width, rect.height) * 0.5f
                                            : RoundedRadius(image.Sprite());
    } else if (w.Kind() == WidgetKind::InputField) {
        radius = RoundedRadius(static_cast<const InputField&>(w).BackgroundSprite);
    }
    // Adding the growth to the radius keeps the ring's corners parallel to the control's: radius
    // 12 with growth 5 gives 17. It stays in canvas units, like the radius in a sprite id.
    ring.Sprite = "Rounded:" + std::to_string(radius + grow);
    // At least one pixel wide, so the ring doesn't vanish at small scales.
    ring.OutlineWidth = std::max(t.FocusRingWidth * _scale, 1.0f);
    _out.push_back(std::move(ring));
}

}  // namespace Engine::UI
