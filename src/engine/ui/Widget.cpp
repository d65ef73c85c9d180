/*
 * Keeps the widget tree, derives activity and geometry from it, and passes pointer events on to a
 * widget's own hooks and its listeners. Parents own their children through shared pointers, while
 * children point back with plain pointers that must be cleared when they leave. Rects and matrices
 * are computed anew on each call by walking up to the root, so nothing needs invalidating after a
 * layout change. Destruction takes two steps: Destroy queues a widget and deactivates it at once,
 * and FlushDestroyed later unlinks it and marks its subtree gone.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "foundation/errors/Exceptions.h"

namespace Engine::UI {
namespace {

// Ids start at 1. Relaxed order is enough because only uniqueness matters, not ordering against
// other memory.
std::uint64_t NextWidgetId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// This and WeakWidget are free functions so that UiRef can work with Widget merely declared.
bool WidgetGone(const Widget& widget) {
    return widget.IsGone();
}

std::weak_ptr<Widget> WeakWidget(Widget& widget) {
    return widget.weak_from_this();
}

Widget::Widget(std::string name) : _id(NextWidgetId()), _name(std::move(name)) {}

Widget::~Widget() = default;

// All checks come before the first change, so a throw leaves both trees as they were. The child
// goes last, which draws it above its siblings.
Widget& Widget::Attach(std::shared_ptr<Widget> child) {
    if (!child)
        throw Tarn::Shared::ArgumentNullException("child");
    if (child->Kind() == WidgetKind::Canvas)
        throw Tarn::Shared::ArgumentException("A canvas is always the root of its tree", "child");
    // A cycle would make the upward walks endless and let the widgets keep each other alive.
    if (child.get() == this || IsChildOf(*child))
        throw Tarn::Shared::ArgumentException("A widget cannot become its own descendant", "child");
    Widget& ref = *child;
    if (child->_parent)
        child->Detach();
    child->_parent = this;
    _children.push_back(std::move(child));
    ref.PropagateActivity(ref._notifiedActive);
    return ref;
}

// Sends no activity events. Attach does so once the new parent is set, so a move between two
// active parents raises neither OnDisabled nor OnEnabled.
void Widget::Detach() {
    if (!_parent)
        return;
    auto& siblings = _parent->_children;
    auto self = shared_from_this();  // keep alive while moving
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    _parent = nullptr;
}

// Widgets queued for destruction still count until the flush, so loops over children must check
// for them.
Widget& Widget::GetChild(std::size_t index) const {
    if (index >= _children.size())
        throw Tarn::Shared::ArgumentOutOfRangeException("index", std::to_string(index));
    return *_children[index];
}

std::vector<UiRef<Widget>> Widget::Children() const {
    std::vector<UiRef<Widget>> out;
    out.reserve(_children.size());
    for (const auto& c : _children)
        out.emplace_back(*c);
    return out;
}

// Takes one name per level, as in "Panel/Row/Label". The first match at a level is final: with two
// children named "Row", only the first is searched. Inactive widgets are found, queued ones are
// not, and an empty path gives nullptr.
Widget* Widget::Find(std::string_view path) const {
    const Widget* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Widget* next = nullptr;
        for (const auto& c : at->_children) {
            if (c->_name == name && !c->_destroyQueued) {
                next = c.get();
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Widget*>(at);
}

void Widget::SetParent(Widget& parent, bool keepPosition) {
    if (Kind() == WidgetKind::Canvas)
        throw Tarn::Shared::ArgumentException("A canvas is always the root of its tree", "parent");
    // Read before Attach, while the old parent's matrix still applies. Only the pivot point is
    // kept; size and transform follow the new parent.
    Vector2 position = keepPosition ? Position() : Vector2{};
    parent.Attach(shared_from_this());
    if (keepPosition)
        SetPosition(position);
}

bool Widget::IsChildOf(const Widget& ancestor) const {
    for (const Widget* p = _parent; p; p = p->_parent) {
        if (p == &ancestor)
            return true;
    }
    return false;
}

// Gives 0 for a root as well as for a first child.
std::size_t Widget::SiblingIndex() const {
    if (!_parent)
        return 0;
    const auto& s = _parent->_children;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i].get() == this)
            return i;
    }
    return 0;
}

// The index counts positions after removal: moving A to 2 in A, B, C, D gives B, C, A, D. Larger
// values are clamped to the end, which SetAsLastSibling relies on.
void Widget::SetSiblingIndex(std::size_t index) {
    if (!_parent)
        return;
    auto& s = _parent->_children;
    std::size_t from = SiblingIndex();
    auto self = s[from];
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(from));
    index = std::min(index, s.size());
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Widget::SetAsLastSibling() {
    if (_parent)
        SetSiblingIndex(_parent->_children.size());
}

Canvas* Widget::GetCanvas() const {
    const Widget* w = this;
    while (w->_parent)
        w = w->_parent;
    if (w->Kind() != WidgetKind::Canvas)
        return nullptr;
    return static_cast<Canvas*>(const_cast<Widget*>(w));
}

void Widget::Destroy() {
    if (_destroyQueued)
        return;
    bool was = ActiveInHierarchy();
    // Set before the events go out, so a listener that calls Destroy again returns at once.
    _destroyQueued = true;
    PropagateActivity(was);
    if (Canvas* c = GetCanvas())
        c->_destroyPending = true;
}

void Widget::DestroyChildren() {
    // Loops over weak handles, because OnDisabled listeners may change the child list or drop
    // widgets.
    for (auto& c : Children()) {
        if (c)
            c->Destroy();
    }
}

// True only if this widget and each ancestor are switched on and not queued, and the root is a
// canvas. A tree outside a canvas is therefore inactive.
bool Widget::ActiveInHierarchy() const {
    const Widget* w = this;
    for (; w; w = w->_parent) {
        if (!w->_activeSelf || w->_destroyQueued)
            return false;
        if (!w->_parent)
            break;
    }
    return w && w->Kind() == WidgetKind::Canvas;
}

void Widget::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    bool was = ActiveInHierarchy();
    _activeSelf = active;
    PropagateActivity(was);
}

void Widget::PropagateActivity(bool /*wasActive*/) {
    bool parentActive = _parent ? _parent->ActiveInHierarchy() : true;
    // Top-down over a snapshot: listeners may change the tree.
    struct Walker {
        static void Run(Widget& w, bool parentActive) {
            bool now = parentActive && w._activeSelf && !w._destroyQueued &&
                       (w._parent || w.Kind() == WidgetKind::Canvas);
            // Holds the widget in case a listener removes it from the tree.
            auto keep = w.shared_from_this();
            // Compares with the state last announced, so listeners hear real changes only:
            // switching on a widget under a hidden parent raises nothing.
            if (now != w._notifiedActive)
                w.SetActiveNotified(now);
            std::vector<std::shared_ptr<Widget>> children = w._children;
            for (auto& c : children) {
                // A child that a listener moved elsewhere is skipped; Attach has already updated
                // it under its new parent.
                if (c->_parent == &w)
                    Run(*c, now && !w._gone);
            }
        }
    };
    Walker::Run(*this, parentActive);
}

void Widget::SetActiveNotified(bool active) {
    // Recorded first, so a nested propagation started by a listener does not announce the same
    // change twice.
    _notifiedActive = active;
    if (active) {
        OnEnabled.Invoke();
    } else {
        // Input state is cleared before the hook and the listeners run, so they see a widget that
        // is no longer held.
        _pressCount = 0;
        _hovered = false;
        _selected = false;
        Deactivated();
        OnDisabled.Invoke();
    }
}

// Marks the whole subtree, so a UiRef to a descendant tests false even if something else still
// owns that widget.
void Widget::MarkGone() {
    _gone = true;
    for (auto& c : _children)
        c->MarkGone();
}

void Widget::FlushDestroyed() {
    std::vector<std::shared_ptr<Widget>> removed;
    for (auto& c : _children) {
        if (c->_destroyQueued)
            removed.push_back(c);
    }
    if (!removed.empty()) {
        // `removed` still owns these widgets, so erasing them here destroys nothing before they
        // are marked and unlinked.
        std::erase_if(_children, [](const auto& c) { return c->_destroyQueued; });
        for (auto& r : removed) {
            r->MarkGone();
            // A widget that someone else still owns must not keep pointing at a parent that may be
            // freed first.
            r->_parent = nullptr;
        }
    }
    for (auto& c : _children)
        c->FlushDestroyed();
}

// The laid-out rect before any matrix is applied; CanvasMatrix carries those. A root that is not a
// canvas is laid out in an empty rect at the origin.
Engine::Rect Widget::LocalRect() const {
    if (!_parent) {
        if (Kind() == WidgetKind::Canvas)
            return static_cast<const Canvas*>(this)->CanvasBounds();
        return _layout.Layout({0, 0, 0, 0});
    }
    return _layout.Layout(_parent->LocalRect());
}

// A canvas contributes the identity, so its own layout matrix is not applied. Every level calls
// LocalRect, which walks up again, so the cost grows with the square of the depth.
Affine2D Widget::CanvasMatrix() const {
    Affine2D parent = _parent ? _parent->CanvasMatrix() : Affine2D::Identity();
    if (!_parent && Kind() == WidgetKind::Canvas)
        return parent;
    return parent * _layout.Matrix(LocalRect());
}

std::array<Vector2, 4> Widget::CanvasCorners() const {
    Engine::Rect r = LocalRect();
    Affine2D m = CanvasMatrix();
    return {m.Apply({r.x, r.y}), m.Apply({r.XMax(), r.y}), m.Apply({r.XMax(), r.YMax()}),
            m.Apply({r.x, r.YMax()})};
}

// The axis-aligned box round the corners: a 100 x 100 square turned by 45 degrees gives about 141
// x 141.
Engine::Rect Widget::CanvasRect() const {
    auto c = CanvasCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// With a scale factor of 0.5, {100, 40, 200, 80} becomes {50, 20, 100, 40}. Outside a canvas the
// scale is 1.
Engine::Rect Widget::ScreenRect() const {
    Engine::Rect r = CanvasRect();
    float s = 1;
    if (const Canvas* c = GetCanvas())
        s = c->ScaleFactor();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Vector2 Widget::ScreenCenter() const {
    Engine::Rect r = LocalRect();
    Vector2 p = CanvasMatrix().Apply(r.Center());
    float s = 1;
    if (const Canvas* c = GetCanvas())
        s = c->ScaleFactor();
    return p * s;
}

// Maps the point back into the untransformed rect, so a rotated widget is tested by its true shape
// and not by its bounding box. A matrix without an inverse contains no point.
bool Widget::ContainsScreenPoint(Vector2 screenPoint) const {
    float s = 1;
    if (const Canvas* c = GetCanvas())
        s = c->ScaleFactor();
    if (s <= 0)
        return false;
    auto inverse = CanvasMatrix().Inverse();
    if (!inverse)
        return false;
    return LocalRect().Contains(inverse->Apply(screenPoint / s));
}

// The pivot in canvas units: x 100, width 200 and a pivot of 0.5 give a local x of 200, which then
// goes through the parent's matrix.
Vector2 Widget::Position() const {
    Engine::Rect r = LocalRect();
    Vector2 pivot{r.x + _layout.Pivot.x * r.width, r.y + _layout.Pivot.y * r.height};
    Affine2D parent = _parent ? _parent->CanvasMatrix() : Affine2D::Identity();
    return parent.Apply(pivot);
}

void Widget::SetPosition(Vector2 canvasPoint) {
    Affine2D parent = _parent ? _parent->CanvasMatrix() : Affine2D::Identity();
    auto inverse = parent.Inverse();
    if (!inverse)
        return;  // a parent scaled to nothing: no point maps here
    Vector2 local = inverse->Apply(canvasPoint);
    Engine::Rect r = LocalRect();
    Vector2 pivot{r.x + _layout.Pivot.x * r.width, r.y + _layout.Pivot.y * r.height};
    // Adds the difference in the parent's space: a pivot at (200, 50) with a target of (230, 50)
    // shifts the widget by (30, 0).
    _layout.AnchoredPosition += local - pivot;
}

// Among ancestors only canvas groups count; a disabled parent of another kind does not disable its
// children.
bool Widget::IsInteractable() const {
    if (!SelfInteractable())
        return false;
    for (const Widget* p = _parent; p; p = p->_parent) {
        if (p->Kind() == WidgetKind::CanvasGroup && !p->SelfInteractable())
            return false;
    }
    return true;
}

// A count, not a flag, because two pointers may hold one widget: after the first release it is
// still held by the second. The widget's own hook runs before outside listeners.
void Widget::NotifyPointerDown(const PointerEventData& e) {
    ++_pressCount;
    PointerDown(e);
    OnPointerDown.Invoke(e);
}

void Widget::NotifyPointerUp(const PointerEventData& e) {
    // Deactivation may have zeroed the count already, so it must not drop below zero.
    if (_pressCount > 0)
        --_pressCount;
    PointerUp(e);
    OnPointerUp.Invoke(e);
}

void Widget::NotifyClick(const PointerEventData& e) {
    Click(e);
    OnPointerClick.Invoke(e);
}

// Begin-drag and end-drag have no hook of their own, so only listeners hear them.
void Widget::NotifyBeginDrag(const PointerEventData& e) {
    OnBeginDrag.Invoke(e);
}

void Widget::NotifyDrag(const PointerEventData& e) {
    Drag(e);
    OnDrag.Invoke(e);
}

void Widget::NotifyEndDrag(const PointerEventData& e) {
    OnEndDrag.Invoke(e);
}

}  // namespace Engine::UI
