#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tweens/Sequence.h"
#include "engine/tweens/Tween.h"
#include "engine/tweens/TweenManager.h"

namespace Engine {
class Transform;
class GameObject;
namespace UI {
class Widget;
class Image;
class Text;
class CanvasGroup;
class Slider;
}  // namespace UI
}  // namespace Engine

// Ready-made tweens of widgets and transforms on a TweenManager (the running
// engine's when none is given). Each tween targets its widget or transform:
// it dies with it and Kill(target) stops it. All use the default ease
// (OutQuad) until SetEase.
namespace Engine::Tweens {

// The running engine's manager (InvalidOperationException without one).
TweenManager& Manager();

TweenTarget TargetOf(UI::Widget& widget);
TweenTarget TargetOf(Transform& transform);

// Widgets.
Tween ColorTo(UI::Image& image, Color end, float duration, TweenManager* manager = nullptr);
Tween ColorTo(UI::Text& text, Color end, float duration, TweenManager* manager = nullptr);
// Opacity (the colour's alpha, or the group's alpha).
Tween FadeTo(UI::Image& image, float alpha, float duration, TweenManager* manager = nullptr);
Tween FadeTo(UI::Text& text, float alpha, float duration, TweenManager* manager = nullptr);
Tween FadeTo(UI::CanvasGroup& group, float alpha, float duration, TweenManager* manager = nullptr);
// The pivot's place on the canvas (Widget::Position).
Tween MoveTo(UI::Widget& widget, Vector2 canvasPoint, float duration,
             TweenManager* manager = nullptr);
Tween AnchorPosTo(UI::Widget& widget, Vector2 anchoredPosition, float duration,
                  TweenManager* manager = nullptr);
Tween AnchorPosFromTo(UI::Widget& widget, Vector2 from, Vector2 to, float duration,
                      TweenManager* manager = nullptr);
Tween ScaleTo(UI::Widget& widget, Vector3 scale, float duration, TweenManager* manager = nullptr);
// Euler angles, component by component as given (no wrapping: 0 to 360
// turns once round).
Tween RotateTo(UI::Widget& widget, Vector3 eulerDegrees, float duration,
               TweenManager* manager = nullptr);
Tween RotateFromTo(UI::Widget& widget, Vector3 from, Vector3 to, float duration,
                   TweenManager* manager = nullptr);
Tween FillTo(UI::Image& image, float fillAmount, float duration, TweenManager* manager = nullptr);
Tween ValueTo(UI::Slider& slider, float value, float duration, TweenManager* manager = nullptr);

// Transforms (world or local). Rotations take the shorter way round on each
// axis, from the transform's current Euler angles.
Tween MoveTo(Transform& transform, Vector3 position, float duration,
             TweenManager* manager = nullptr);
Tween LocalMoveTo(Transform& transform, Vector3 localPosition, float duration,
                  TweenManager* manager = nullptr);
Tween ScaleTo(Transform& transform, Vector3 localScale, float duration,
              TweenManager* manager = nullptr);
Tween RotateTo(Transform& transform, Vector3 eulerDegrees, float duration,
               TweenManager* manager = nullptr);
Tween LocalRotateTo(Transform& transform, Vector3 eulerDegrees, float duration,
                    TweenManager* manager = nullptr);

// A plain value between two numbers, handed to `setter` every frame.
Tween Value(std::function<void(float)> setter, float from, float to, float duration,
            TweenManager* manager = nullptr);
Sequence CreateSequence(TweenManager* manager = nullptr);

// Stops every tween of the target; with complete they jump to their end.
int Kill(UI::Widget& widget, bool complete = false, TweenManager* manager = nullptr);
int Kill(Transform& transform, bool complete = false, TweenManager* manager = nullptr);
int Kill(GameObject& object, bool complete = false, TweenManager* manager = nullptr);

}  // namespace Engine::Tweens
