#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/Event.h"
#include "engine/math/Rect.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRef.h"

namespace Engine::UI {

class Canvas;

enum class WidgetKind : std::uint8_t {
    Container,  // a plain node that only groups and places its children
    Canvas,
    Image,
    Text,
    Button,
    Slider,
    InputField,
    CanvasGroup,
    EventTrigger,
};

// A node of the retained screen tree. A widget owns its children; the root
// of a tree is a Canvas. Widgets are created as children (AddChild) and
// removed with Destroy(), which takes effect at the end of the frame: from
// the call on, the widget is hidden and takes no input, and its UiRefs test
// false once it has been freed.
//
// Coordinates are reference-canvas units, +X right and +Y down from the
// canvas's top-left corner; the canvas maps them to window pixels.
class Widget : public std::enable_shared_from_this<Widget> {
public:
    explicit Widget(std::string name = "Widget");
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual WidgetKind Kind() const { return WidgetKind::Container; }
    // Unique for the life of the process (tween targets).
    std::uint64_t Id() const { return _id; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Hierarchy. References returned here are for immediate use; keep a
    // UiRef across frames.
    template <class T = Widget, class... Args>
    T& AddChild(Args&&... args) {
        auto child = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *child;
        Attach(std::move(child));
        return ref;
    }
    // Adopts a widget made elsewhere (a template built detached).
    Widget& Attach(std::shared_ptr<Widget> child);
    Widget* Parent() const { return _parent; }
    std::size_t ChildCount() const { return _children.size(); }
    // ArgumentOutOfRangeException when out of range.
    Widget& GetChild(std::size_t index) const;
    // A snapshot, safe to walk while the tree changes.
    std::vector<UiRef<Widget>> Children() const;
    // First child with this name, or a path "a/b/c" of names.
    Widget* Find(std::string_view nameOrPath) const;
    // First widget of type T in this subtree (this one first), or nullptr.
    template <class T>
    T* FindInChildren() {
        if (auto* t = dynamic_cast<T*>(this))
            return t;
        for (auto& c : _children)
            if (T* t = c->template FindInChildren<T>())
                return t;
        return nullptr;
    }
    // Moves this widget under `parent` (last child), keeping its canvas
    // position when `keepPosition`. Refused (ArgumentException) for its own
    // descendants, for itself and for a canvas; nullptr is refused too.
    void SetParent(Widget& parent, bool keepPosition = false);
    bool IsChildOf(const Widget& ancestor) const;
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // The canvas at the root of this tree, or nullptr while detached.
    Canvas* GetCanvas() const;

    // Destruction (end of frame, see above). DestroyChildren destroys every
    // child of this widget.
    void Destroy();
    void DestroyChildren();
    bool IsDestroyQueued() const { return _destroyQueued; }

    // Activity.
    bool ActiveSelf() const { return _activeSelf; }
    // Active itself and all its ancestors up to an active canvas.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // Raised when the widget becomes active or inactive in the hierarchy
    // (its own flag or an ancestor's), and when it first enters an active
    // tree.
    Event<> OnEnabled;
    Event<> OnDisabled;

    // Placement.
    RectTransform& Layout() { return _layout; }
    const RectTransform& Layout() const { return _layout; }
    void SetLayout(const RectTransform& layout) { _layout = layout; }
    Vector2 AnchoredPosition() const { return _layout.AnchoredPosition; }
    void SetAnchoredPosition(Vector2 p) { _layout.AnchoredPosition = p; }
    Vector2 SizeDelta() const { return _layout.SizeDelta; }
    void SetSizeDelta(Vector2 s) { _layout.SizeDelta = s; }
    Vector3 LocalScale() const { return _layout.LocalScale; }
    void SetLocalScale(Vector3 s) { _layout.LocalScale = s; }
    Vector3 LocalEulerAngles() const { return _layout.LocalEulerAngles; }
    void SetLocalEulerAngles(Vector3 e) { _layout.LocalEulerAngles = e; }

    // The pivot point in canvas units (what a move tween moves), and setting
    // it (changes AnchoredPosition).
    Vector2 Position() const;
    void SetPosition(Vector2 canvasPoint);
    // Laid-out rectangle before scale and rotation, in layout space (canvas
    // units when no ancestor is scaled or turned).
    Engine::Rect LocalRect() const;
    // Map from layout space to canvas units (this widget's scale and
    // rotation, and its ancestors').
    Affine2D CanvasMatrix() const;
    // Corners in canvas units: top-left, top-right, bottom-right, bottom-left.
    std::array<Vector2, 4> CanvasCorners() const;
    // Bounding boxes of the corners, in canvas units and in window pixels.
    Engine::Rect CanvasRect() const;
    Engine::Rect ScreenRect() const;
    // The centre of the rectangle, in window pixels.
    Vector2 ScreenCenter() const;
    // Whether a window point lies inside this widget's (turned, scaled)
    // rectangle. Says nothing about what is on top.
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // Input. A raycast target catches pointer presses at its rectangle (the
    // top-most one under the pointer wins); the press goes to the nearest
    // widget, it or an ancestor, that handles pointers (buttons, sliders,
    // input fields, event triggers). A raycast target with no such handler
    // swallows the press (an input blocker).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }
    virtual bool HandlesPointer() const { return false; }
    // Its own flag and every canvas group above it allow interaction.
    bool IsInteractable() const;
    // A pointer went down on it and has not been released.
    bool IsPressed() const { return _pressCount > 0; }
    // The mouse rests over it with no button held (set by the UI system).
    bool IsHovered() const { return _hovered; }
    // It holds the keyboard and gamepad focus (set by the UI system).
    bool IsSelected() const { return _selected; }

    Event<const PointerEventData&> OnPointerDown;
    Event<const PointerEventData&> OnPointerUp;
    Event<const PointerEventData&> OnPointerClick;
    Event<const PointerEventData&> OnBeginDrag;
    Event<const PointerEventData&> OnDrag;
    Event<const PointerEventData&> OnEndDrag;

    // Pointer notices from the UI system (tests may call them directly).
    void NotifyPointerDown(const PointerEventData& e);
    void NotifyPointerUp(const PointerEventData& e);
    void NotifyClick(const PointerEventData& e);
    void NotifyBeginDrag(const PointerEventData& e);
    void NotifyDrag(const PointerEventData& e);
    void NotifyEndDrag(const PointerEventData& e);

    // Internal: the freed flag behind UiRef.
    bool IsGone() const { return _gone; }

protected:
    // Own interactable flag (selectables override).
    virtual bool SelfInteractable() const { return true; }
    virtual void PointerDown(const PointerEventData&) {}
    virtual void PointerUp(const PointerEventData&) {}
    virtual void Click(const PointerEventData&) {}
    virtual void Drag(const PointerEventData&) {}
    // Called when the widget leaves the active hierarchy or is destroyed.
    virtual void Deactivated() {}

private:
    friend class Canvas;
    friend class UiSystem;
    friend class FocusNavigator;

    // Raises OnEnabled/OnDisabled through the subtree after an activity
    // change; `wasActive` is what ActiveInHierarchy() was before.
    void PropagateActivity(bool wasActive);
    void SetActiveNotified(bool active);
    void FlushDestroyed();
    void MarkGone();
    void Detach();

    std::uint64_t _id;
    std::string _name;
    Widget* _parent = nullptr;  // the owner; outlives this widget
    std::vector<std::shared_ptr<Widget>> _children;
    RectTransform _layout;
    bool _activeSelf = true;
    bool _notifiedActive = false;  // OnEnabled was the last notice
    bool _raycastTarget = false;
    bool _destroyQueued = false;
    bool _gone = false;
    bool _hovered = false;
    bool _selected = false;
    int _pressCount = 0;
};

}  // namespace Engine::UI
