#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/ui/Widget.h"

namespace Engine::UI {

enum class ImageType : std::uint8_t { Simple, Filled };
// How a filled image shows its fill amount: a bar growing from one edge, or
// a pie growing clockwise from the top.
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
// Horizontal: Start = left; Vertical: Start = bottom.
enum class FillOrigin : std::uint8_t { Start, End };

// A coloured rectangle, optionally showing a sprite (by id; the renderer
// resolves it), optionally filled only in part. A raycast target unless
// turned off.
class Image : public Widget {
public:
    explicit Image(std::string name = "Image", Color color = Color::White())
        : Widget(std::move(name)), _color(color) {
        SetRaycastTarget(true);
    }
    WidgetKind Kind() const override { return WidgetKind::Image; }

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Opacity is the colour's alpha.
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string spriteId) { _sprite = std::move(spriteId); }

    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod Method() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    FillOrigin Origin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
    // 0 to 1 (clamped; NaN is ignored). Drawn only for ImageType::Filled.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) {
        if (!std::isnan(amount))
            _fillAmount = std::clamp(amount, 0.0f, 1.0f);
    }

    // The colour to draw (a button tints it by its state).
    virtual Color DisplayColor() const { return _color; }

private:
    Color _color;
    std::string _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    FillOrigin _fillOrigin = FillOrigin::Start;
    float _fillAmount = 1;
};

// A full-size backdrop for a screen: an image, translucent white unless
// coloured otherwise, that catches presses, so a panel shown over others
// blocks them.
//
// A panel that stops driving (a pop-up, menu, story or pause screen, a
// full-screen ad) opts in as navigable: while it is the top-most panel
// shown, the arrow keys, Tab / Shift+Tab, the gamepad's d-pad and left stick
// move a focus ring between its interactable buttons and fields, Enter,
// Space and the gamepad's south button press the focused one (as a click),
// and Escape and the east button run its back action. The driving HUD is
// never navigable, so there those keys drive the car.
class Panel final : public Image {
public:
    explicit Panel(std::string name = "Panel", Color color = Color(1, 1, 1, 100.0f / 255.0f))
        : Image(std::move(name), color) {
        SetLayout(RectTransform::Stretch());
    }

    bool Navigable() const { return _navigable; }
    void SetNavigable(bool on) { _navigable = on; }

    // Name of the control focused when the panel comes on top; empty, or no
    // such interactable control: the first one in tree order.
    std::string DefaultFocus;
    // The back action: the button of this name is pressed (through the hit
    // test, like a click) when set; otherwise BackAction runs when set.
    std::string BackButton;
    std::function<void()> BackAction;

    bool HasBackAction() const { return !BackButton.empty() || static_cast<bool>(BackAction); }

private:
    bool _navigable = false;
};

}  // namespace Engine::UI
