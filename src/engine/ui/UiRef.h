#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "foundation/errors/Exceptions.h"

namespace Engine::UI {

class Widget;
bool WidgetGone(const Widget& widget);
std::weak_ptr<Widget> WeakWidget(Widget& widget);

// A handle to a widget that is safe to keep across frames: it tests false
// once the widget has been destroyed (at the end-of-frame flush after
// Destroy(), or with its canvas) and never dangles. Converts to a UiRef of any
// base; UiRefCast goes the other way.
template <class T>
class UiRef {
public:
    UiRef() = default;
    UiRef(std::nullptr_t) {}
    UiRef(T& widget) : _widget(WeakWidget(widget)) {}
    UiRef(T* widget) {
        if (widget)
            _widget = WeakWidget(*widget);
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    UiRef(const UiRef<U>& other) : _widget(other.Weak()) {}

    // The widget, or nullptr once it is gone. For use within the frame.
    T* Get() const {
        auto w = _widget.lock();
        if (!w || WidgetGone(*w))
            return nullptr;
        return static_cast<T*>(w.get());
    }
    explicit operator bool() const { return Get() != nullptr; }
    // Throws InvalidOperationException when the widget is gone.
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        T* p = Get();
        if (!p)
            throw Tarn::Shared::InvalidOperationException(
                "The widget of this reference has been destroyed");
        return *p;
    }
    void Reset() { _widget.reset(); }
    const std::weak_ptr<Widget>& Weak() const { return _widget; }

    template <class U>
    bool operator==(const UiRef<U>& other) const {
        return !_widget.owner_before(other.Weak()) && !other.Weak().owner_before(_widget);
    }

private:
    std::weak_ptr<Widget> _widget;
};

template <class To, class From>
UiRef<To> UiRefCast(const UiRef<From>& from) {
    From* p = from.Get();
    return UiRef<To>(p ? dynamic_cast<To*>(p) : nullptr);
}

}  // namespace Engine::UI
