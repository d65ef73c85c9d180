/*
 * Builds tweens of widget and transform properties and hands them to a TweenManager. The property
 * factories capture a checked reference by value in the setter, and in the getter where there is
 * one, and pass a TweenTarget whose test turns false once the object is gone. In the To forms the
 * getter reads the start value when the tween starts, not when the factory is called; the FromTo
 * forms carry their start with them. Kill finds tweens by the id that TargetOf put in the target,
 * so both sides must derive it the same way.
 */
#include "engine/tweens/Tweens.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/tweens/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Engine::Tweens {
namespace {

// A null manager means the running engine's, so this throws when no tween system is installed;
// with a manager passed in, no engine is needed.
TweenManager& Use(TweenManager* manager) {
    return manager ? *manager : Manager();
}

// Deduces the widget's own type, so the lambdas can call members such as SetFillAmount that a
// UiRef<Widget> would not offer.
template <class W>
UI::UiRef<W> RefOf(W& w) {
    return UI::UiRef<W>(w);
}

// Moves the end to the equivalent angle nearest the start, since the blend is plain arithmetic.
// From 350 to 10 the delta is 20 and the end becomes 370, so the tween passes 360 instead of
// running back through 180. The result may therefore lie outside 0 to 360.
Vector3 ShortestEnd(Vector3 from, Vector3 to) {
    return {from.x + Mathf::DeltaAngle(from.x, to.x), from.y + Mathf::DeltaAngle(from.y, to.y),
            from.z + Mathf::DeltaAngle(from.z, to.z)};
}

}  // namespace

TweenManager& Manager() {
    return TweenSystem::Current().Manager();
}

// The id serves Kill, the function tells whether the widget still exists. It holds its own UiRef,
// so asking is fine after the widget has died, when the reference passed in here would dangle.
TweenTarget TargetOf(UI::Widget& widget) {
    UI::UiRef<UI::Widget> ref(widget);
    return {widget.Id(), [ref] { return static_cast<bool>(ref); }};
}

// Kill(Transform&) builds this id afresh to find the tweens, so it must depend on nothing but the
// object's id. A hash of 5 gives 2^63 + 5; the set bit also keeps the id from being 0, which Kill
// does not accept.
TweenTarget TargetOf(Transform& transform) {
    Ref<Transform> ref(transform);
    // High bit set: never equal to a widget's id.
    std::uint64_t id =
        (std::uint64_t{1} << 63) | (std::hash<ObjectId>{}(ref.Id()) & ~(std::uint64_t{1} << 63));
    return {id, [ref] { return static_cast<bool>(ref); }};
}

// Widgets.

Tween ColorTo(UI::Image& image, Color end, float duration, TweenManager* manager) {
    // Blends all four channels, alpha included. A FadeTo running on the same image writes the
    // alpha too, so whichever of the two is advanced later in a pass decides it.
    auto ref = RefOf(image);
    // The tweener already skips both functions once the target is gone; the test here keeps each
    // lambda valid by itself, and the fallback only gives the getter something to return.
    return Use(manager).To<Color>([ref] { return ref ? ref->GetColor() : Color{}; },
                                  [ref](Color c) {
                                      if (ref)
                                          ref->SetColor(c);
                                  },
                                  end, duration, TargetOf(image));
}

Tween ColorTo(UI::Text& text, Color end, float duration, TweenManager* manager) {
    auto ref = RefOf(text);
    return Use(manager).To<Color>([ref] { return ref ? ref->GetColor() : Color{}; },
                                  [ref](Color c) {
                                      if (ref)
                                          ref->SetColor(c);
                                  },
                                  end, duration, TargetOf(text));
}

// Only the alpha is read and blended, so red, green and blue take no part and need not be known by
// the caller.
Tween FadeTo(UI::Image& image, float alpha, float duration, TweenManager* manager) {
    auto ref = RefOf(image);
    return Use(manager).To<float>([ref] { return ref ? ref->Alpha() : 0.0f; },
                                  [ref](float a) {
                                      if (ref)
                                          ref->SetAlpha(a);
                                  },
                                  alpha, duration, TargetOf(image));
}

Tween FadeTo(UI::Text& text, float alpha, float duration, TweenManager* manager) {
    auto ref = RefOf(text);
    return Use(manager).To<float>([ref] { return ref ? ref->Alpha() : 0.0f; },
                                  [ref](float a) {
                                      if (ref)
                                          ref->SetAlpha(a);
                                  },
                                  alpha, duration, TargetOf(text));
}

// The target is the group itself: Kill on a widget inside the group does not stop this fade.
Tween FadeTo(UI::CanvasGroup& group, float alpha, float duration, TweenManager* manager) {
    auto ref = RefOf(group);
    return Use(manager).To<float>([ref] { return ref ? ref->Alpha() : 0.0f; },
                                  [ref](float a) {
                                      if (ref)
                                          ref->SetAlpha(a);
                                  },
                                  alpha, duration, TargetOf(group));
}

// Start and end are both in the space of Position; an anchored position passed here would send the
// widget elsewhere, which is what AnchorPosTo is for.
Tween MoveTo(UI::Widget& widget, Vector2 canvasPoint, float duration, TweenManager* manager) {
    auto ref = RefOf(widget);
    return Use(manager).To<Vector2>([ref] { return ref ? ref->Position() : Vector2{}; },
                                    [ref](Vector2 p) {
                                        if (ref)
                                            ref->SetPosition(p);
                                    },
                                    canvasPoint, duration, TargetOf(widget));
}

Tween AnchorPosTo(UI::Widget& widget, Vector2 anchoredPosition, float duration,
                  TweenManager* manager) {
    auto ref = RefOf(widget);
    return Use(manager).To<Vector2>([ref] { return ref ? ref->AnchoredPosition() : Vector2{}; },
                                    [ref](Vector2 p) {
                                        if (ref)
                                            ref->SetAnchoredPosition(p);
                                    },
                                    anchoredPosition, duration, TargetOf(widget));
}

// Nothing is written by this call. The widget stays where it is until the manager's pass first
// runs the setter, so a caller that must not show the old place has to set `from` itself.
Tween AnchorPosFromTo(UI::Widget& widget, Vector2 from, Vector2 to, float duration,
                      TweenManager* manager) {
    auto ref = RefOf(widget);
    return Use(manager).FromTo<Vector2>(
        [ref](Vector2 p) {
            if (ref)
                ref->SetAnchoredPosition(p);
        },
        from, to, duration, TargetOf(widget));
}

Tween ScaleTo(UI::Widget& widget, Vector3 scale, float duration, TweenManager* manager) {
    auto ref = RefOf(widget);
    return Use(manager).To<Vector3>([ref] { return ref ? ref->LocalScale() : Vector3{}; },
                                    [ref](Vector3 s) {
                                        if (ref)
                                            ref->SetLocalScale(s);
                                    },
                                    scale, duration, TargetOf(widget));
}

// The end is used as given, without ShortestEnd: a start read as 350 with an end of 10 turns back
// through 340 degrees, where the Transform version would turn 20 forward.
Tween RotateTo(UI::Widget& widget, Vector3 eulerDegrees, float duration, TweenManager* manager) {
    auto ref = RefOf(widget);
    return Use(manager).To<Vector3>([ref] { return ref ? ref->LocalEulerAngles() : Vector3{}; },
                                    [ref](Vector3 e) {
                                        if (ref)
                                            ref->SetLocalEulerAngles(e);
                                    },
                                    eulerDegrees, duration, TargetOf(widget));
}

Tween RotateFromTo(UI::Widget& widget, Vector3 from, Vector3 to, float duration,
                   TweenManager* manager) {
    auto ref = RefOf(widget);
    return Use(manager).FromTo<Vector3>(
        [ref](Vector3 e) {
            if (ref)
                ref->SetLocalEulerAngles(e);
        },
        from, to, duration, TargetOf(widget));
}

// From 0.2 to 1, an eased progress of 0.5 writes 0.6. A curve that overshoots to 1.1 hands 1.08 to
// SetFillAmount, since no range is applied here.
Tween FillTo(UI::Image& image, float fillAmount, float duration, TweenManager* manager) {
    auto ref = RefOf(image);
    return Use(manager).To<float>([ref] { return ref ? ref->FillAmount() : 0.0f; },
                                  [ref](float f) {
                                      if (ref)
                                          ref->SetFillAmount(f);
                                  },
                                  fillAmount, duration, TargetOf(image));
}

// Every step goes through SetValue, so the slider receives the intermediate values and not just
// the last one.
Tween ValueTo(UI::Slider& slider, float value, float duration, TweenManager* manager) {
    auto ref = RefOf(slider);
    return Use(manager).To<float>([ref] { return ref ? ref->Value() : 0.0f; },
                                  [ref](float v) {
                                      if (ref)
                                          ref->SetValue(v);
                                  },
                                  value, duration, TargetOf(slider));
}

// Transforms.

Tween MoveTo(Transform& transform, Vector3 position, float duration, TweenManager* manager) {
    // Both ends are world positions, so the path does not follow a parent that moves meanwhile;
    // LocalMoveTo does.
    Ref<Transform> ref(transform);
    return Use(manager).To<Vector3>([ref] { return ref ? ref->Position() : Vector3{}; },
                                    [ref](Vector3 p) {
                                        if (ref)
                                            ref->SetPosition(p);
                                    },
                                    position, duration, TargetOf(transform));
}

Tween LocalMoveTo(Transform& transform, Vector3 localPosition, float duration,
                  TweenManager* manager) {
    Ref<Transform> ref(transform);
    return Use(manager).To<Vector3>([ref] { return ref ? ref->LocalPosition() : Vector3{}; },
                                    [ref](Vector3 p) {
                                        if (ref)
                                            ref->SetLocalPosition(p);
                                    },
                                    localPosition, duration, TargetOf(transform));
}

Tween ScaleTo(Transform& transform, Vector3 localScale, float duration, TweenManager* manager) {
    Ref<Transform> ref(transform);
    return Use(manager).To<Vector3>([ref] { return ref ? ref->LocalScale() : Vector3{}; },
                                    [ref](Vector3 s) {
                                        if (ref)
                                            ref->SetLocalScale(s);
                                    },
                                    localScale, duration, TargetOf(transform));
}

namespace {

// Shared by the world and local rotations. The start is read here and not by a getter, because
// ShortestEnd needs it to work out the end. A tween that begins later, after a delay for instance,
// still starts from the angles the transform had at this call. With y at 350 and an end of 10 it
// runs from 350 to 370 and is at 360 halfway.
Tween RotateTransform(Transform& transform, Vector3 end, float duration, TweenManager* manager,
                      bool local) {
    Ref<Transform> ref(transform);
    Vector3 from = local ? transform.LocalEulerAngles() : transform.EulerAngles();
    return Use(manager).FromTo<Vector3>(
        [ref, local](Vector3 e) {
            if (!ref)
                return;
            // Must match the space `from` was read in, or the transform would jump on the first
            // write.
            if (local)
                ref->SetLocalEulerAngles(e);
            else
                ref->SetEulerAngles(e);
        },
        from, ShortestEnd(from, end), duration, TargetOf(transform));
}

}  // namespace

Tween RotateTo(Transform& transform, Vector3 eulerDegrees, float duration, TweenManager* manager) {
    return RotateTransform(transform, eulerDegrees, duration, manager, false);
}

Tween LocalRotateTo(Transform& transform, Vector3 eulerDegrees, float duration,
                    TweenManager* manager) {
    return RotateTransform(transform, eulerDegrees, duration, manager, true);
}

// No target is given, so no object's end stops this tween and no Kill by widget or transform finds
// it. Whatever `setter` captures has to outlive the tween, or the caller must kill it through the
// returned handle.
Tween Value(std::function<void(float)> setter, float from, float to, float duration,
            TweenManager* manager) {
    return Use(manager).FromTo<float>(std::move(setter), from, to, duration);
}

// The sequence gets no target of its own either, so it is not found by a widget's or transform's
// id.
Sequence CreateSequence(TweenManager* manager) {
    return Use(manager).CreateSequence();
}

int Kill(UI::Widget& widget, bool complete, TweenManager* manager) {
    return Use(manager).Kill(widget.Id(), complete);
}

// Builds a target just for its id, which keeps the hashing in one place.
int Kill(Transform& transform, bool complete, TweenManager* manager) {
    return Use(manager).Kill(TargetOf(transform).Id, complete);
}

// Reaches the tweens aimed at this object's own transform, not those of its children.
int Kill(GameObject& object, bool complete, TweenManager* manager) {
    return Kill(object.GetTransform(), complete, manager);
}

}  // namespace Engine::Tweens
