/*
 * Finds the widgets under a window point and looks after the root's size and end of life. A query
 * turns the point into canvas units and walks down the tree, laying out each visited child within
 * its parent's rectangle and composing the matrices on the way.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/ui/CanvasGroup.h"

namespace Engine::UI {
namespace {

// Depth first, top-most first: later siblings and children lie over earlier
// ones and over their parent.
void Collect(const Widget& w, const Engine::Rect& rect, const Affine2D& matrix, Vector2 point,
             std::vector<Widget*>& out, bool firstOnly) {
    if (w.Kind() == WidgetKind::CanvasGroup && !static_cast<const CanvasGroup&>(w).BlocksRaycasts())
        return;
    for (std::size_t i = w.ChildCount(); i-- > 0;) {
        const Widget& c = w.GetChild(i);
        if (!c.ActiveSelf() || c.IsDestroyQueued())
            continue;
        Engine::Rect r = c.Layout().Layout(rect);
        // The parent's matrix stands on the left, so the child's own map applies first and its
        // ancestors' after it.
        Affine2D m = matrix * c.Layout().Matrix(r);
        Collect(c, r, m, point, out, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
    // Tested after the children because it lies beneath them. The point is mapped back into the
    // unrotated layout; a collapsed matrix has no inverse and cannot be hit.
    if (w.RaycastTarget()) {
        if (auto inverse = matrix.Inverse(); inverse && rect.Contains(inverse->Apply(point)))
            out.push_back(const_cast<Widget*>(&w));
    }
}

}  // namespace

std::shared_ptr<Canvas> Canvas::Create(std::string name) {
    auto canvas = std::make_shared<Canvas>(std::move(name));
    canvas->SetActive(false);
    canvas->SetActive(true);  // the canvas itself gets its OnEnabled
    return canvas;
}

Canvas::Canvas(std::string name) : Widget(std::move(name)) {}

void Canvas::SetScreenSize(Vector2 pixels) {
    // Keeps the last good size when a window reports 0 x 0, so the divisions by ScaleFactor never
    // meet zero.
    if (std::isfinite(pixels.x) && std::isfinite(pixels.y) && pixels.x > 0 && pixels.y > 0)
        _screenSize = pixels;
}

float Canvas::ScaleFactor() const {
    return std::min(_screenSize.x / ReferenceWidth, _screenSize.y / ReferenceHeight);
}

Vector2 Canvas::Size() const {
    // A 2560 x 1080 window gives min(1.33, 1) = 1, hence a canvas 2560 units wide.
    float s = ScaleFactor();
    return {_screenSize.x / s, _screenSize.y / s};
}

Widget* Canvas::Raycast(Vector2 screenPoint) const {
    if (!ActiveSelf() || IsDestroyQueued())
        return nullptr;
    std::vector<Widget*> hits;
    Collect(*this, CanvasBounds(), Affine2D::Identity(), ScreenToCanvas(screenPoint), hits, true);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<Widget*> Canvas::RaycastAll(Vector2 screenPoint) const {
    std::vector<Widget*> hits;
    if (ActiveSelf() && !IsDestroyQueued())
        Collect(*this, CanvasBounds(), Affine2D::Identity(), ScreenToCanvas(screenPoint), hits,
                false);
    return hits;
}

void Canvas::DestroyTree() {
    if (IsGone())
        return;
    SetActive(false);
    Destroy();
    MarkGone();
}

void Canvas::FlushDestroyed() {
    if (!_destroyPending)
        return;
    // Cleared first, so a destroy queued during the flush can raise it again for the next one.
    _destroyPending = false;
    Widget::FlushDestroyed();
}

}  // namespace Engine::UI
