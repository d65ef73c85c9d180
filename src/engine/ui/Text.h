/*
 * Holds the string and look of a text label as plain state. The setters only store; nothing is
 * measured or laid out here, and UiDrawWalker::EmitText reads the values through the getters each
 * time it emits the widget.
 */
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/ui/Widget.h"

namespace Engine::UI {

enum class TextAlignment : std::uint8_t {
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

// A text label (UTF-8). Not a raycast target unless turned on.
class Text final : public Widget {
public:
    explicit Text(std::string name = "Text", std::string text = {})
        : Widget(std::move(name)), _text(std::move(text)) {}
    WidgetKind Kind() const override { return WidgetKind::Text; }

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    float Alpha() const { return _color.a; }
    // Replaces the colour's own opacity; canvas group fading is multiplied in at drawing and never
    // stored here.
    void SetAlpha(float alpha) { _color.a = alpha; }
    // Height of a line in canvas units.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) {
        // Zero, negative and NaN sizes fail this test and leave the previous size in place.
        if (size > 0)
            _fontSize = size;
    }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment a) { _alignment = a; }
    // Wrap long lines at the rectangle's width.
    bool Wrap() const { return _wrap; }
    void SetWrap(bool on) { _wrap = on; }
    bool Bold() const { return _bold; }
    void SetBold(bool on) { _bold = on; }

private:
    std::string _text;
    Color _color = Color::Black();
    float _fontSize = 36;
    TextAlignment _alignment = TextAlignment::MiddleCenter;
    // On by default, so a label that must stay on one line needs SetWrap(false).
    bool _wrap = true;
    bool _bold = false;
};

}  // namespace Engine::UI
