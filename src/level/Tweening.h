#pragma once

#include <memory>
#include <vector>

#include "engine/app/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tweens/Ease.h"
#include "engine/tweens/LoopType.h"
#include "engine/tweens/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"

// Animates a screen element each time it is shown: a scale to an end value,
// a move of its anchored position, a fade of its image and a turn, each
// chosen by its flag, each over its own duration. Put on an element with
// Attach, which starts the tweens at once when the element is on screen and
// again every time it (or a panel above it) is shown.
//
// Showing the element again restarts its tweens: the ones still running from
// the last time, loops included, stop first, so an element shown many times
// runs one set of tweens, not one per showing.
class Tweening {
public:
    // Scale to Scaling_EndValue; with isLoop, forever back and forth.
    bool isScaling = false;
    bool isLoop = false;
    Engine::Vector3 Scaling_EndValue{1, 1, 1};
    float ScaleDuration = 1.0f;
    Engine::Ease ScaleEase = Engine::DefaultEase;

    // Move the anchored position from StartingPositon to Position_EndValue.
    bool IsPositioning = false;
    Engine::Vector2 StartingPositon;
    Engine::Vector2 Position_EndValue;
    float MoveDuration = 1.0f;
    Engine::Ease MoveEase = Engine::DefaultEase;

    // Turn from StartingRotation to RotateEndPoint (Euler angles, degrees);
    // with isRoateLoop, forever back and forth.
    bool isRotating = false;
    bool isRoateLoop = false;
    Engine::Vector3 StartingRotation;
    Engine::Vector3 RotateEndPoint;
    float RotateDuration = 1.0f;

    // Fade the image to the opacity EndPoint; with isLoopImage, forever in
    // the manner of ImageLoopType.
    bool IsTweenImage = false;
    bool isLoopImage = false;
    Engine::LoopType ImageLoopType = Engine::LoopType::Restart;
    float EndPoint = 1.0f;
    float ImageDuration = 1.0f;

    // The element, and the image that fades (the element itself when it is
    // an image and none is given).
    Engine::UI::UiRef<Engine::UI::Image> image;
    Engine::UI::UiRef<Engine::UI::Widget> rect;

    // Puts `settings` on `element`, which keeps them for its life, and
    // starts the tweens now if the element is on screen. Returns the
    // element's Tweening.
    static Tweening& Attach(Engine::UI::Widget& element, Tweening settings);

    // Starts the tweens the flags select, stopping this element's earlier ones.
    void Play();
    // The tweens of the last Play (inactive once done or stopped).
    const std::vector<Engine::Tween>& Running() const { return _running; }

private:
    void Stop();

    std::vector<Engine::Tween> _running;
};
