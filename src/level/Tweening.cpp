/*
 * Turns a set of flags and end values into running tweens on one element. Attach stores the
 * settings in the element's shown event, which calls Play; Play first kills the tweens kept in
 * _running, then starts and records new ones.
 */
#include "level/Tweening.h"

#include "engine/tweens/Tweens.h"

Tweening& Tweening::Attach(Engine::UI::Widget& element, Tweening settings) {
    // Shared, because the handler added below must keep the settings alive after this function
    // returns.
    auto tweening = std::make_shared<Tweening>(std::move(settings));
    tweening->rect = element;
    // An image given in the settings wins over the element itself.
    if (!tweening->image)
        if (auto* own = dynamic_cast<Engine::UI::Image*>(&element))
            tweening->image = *own;
    // The element's notice owns the settings: they live and go with it.
    element.OnEnabled.Add([tweening] { tweening->Play(); });
    // An element already on screen has had its shown event, so the first run is started by hand.
    if (element.ActiveInHierarchy())
        tweening->Play();
    return *tweening;
}

void Tweening::Stop() {
    for (Engine::Tween& tween : _running)
        tween.Kill();
    _running.clear();
}

void Tweening::Play() {
    Stop();
    Engine::UI::Widget* element = rect.Get();
    if (!element)
        return;
    using Engine::LoopType;
    // Scale and fade are given only an end value, whereas the move and the turn also set where
    // they start.
    if (isScaling) {
        Engine::Tween tween = Engine::Tweens::ScaleTo(*element, Scaling_EndValue, ScaleDuration);
        tween.SetEase(ScaleEase);
        // A count of -1 repeats without end, until Stop kills the tween.
        if (isLoop)
            tween.SetLoops(-1, LoopType::Yoyo);
        _running.push_back(tween);
    }
    if (IsPositioning) {
        Engine::Tween tween = Engine::Tweens::AnchorPosFromTo(*element, StartingPositon,
                                                              Position_EndValue, MoveDuration);
        tween.SetEase(MoveEase);
        _running.push_back(tween);
    }
    if (IsTweenImage)
        if (Engine::UI::Image* picture = image.Get()) {
            Engine::Tween tween = Engine::Tweens::FadeTo(*picture, EndPoint, ImageDuration);
            if (isLoopImage)
                tween.SetLoops(-1, ImageLoopType);
            _running.push_back(tween);
        }
    if (isRotating) {
        Engine::Tween tween = Engine::Tweens::RotateFromTo(*element, StartingRotation,
                                                           RotateEndPoint, RotateDuration);
        if (isRoateLoop)
            tween.SetLoops(-1, LoopType::Yoyo);
        _running.push_back(tween);
    }
}
