#pragma once

#include "engine/ui/Widget.h"

namespace Engine::UI {

// An invisible area that reports presses: listen to OnPointerDown,
// OnPointerUp, OnPointerClick and the drag events of Widget. Every widget
// that handles pointers raises the same events, so a trigger on a button or
// slider is just a listener on that widget.
class EventTrigger final : public Widget {
public:
    explicit EventTrigger(std::string name = "EventTrigger") : Widget(std::move(name)) {
        SetRaycastTarget(true);
        SetLayout(RectTransform::Stretch());
    }
    WidgetKind Kind() const override { return WidgetKind::EventTrigger; }
    bool HandlesPointer() const override { return true; }
};

}  // namespace Engine::UI
