#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace Engine::UI {

// The root of a widget tree: a reference canvas of 1920 x 1080 units scaled
// uniformly to the window so that the whole reference area stays visible
// (scale = the smaller of width / 1920 and height / 1080); on a window wider
// or taller than 16:9 the canvas grows in that direction and stretched
// anchors follow. Canvases with a higher SortOrder are drawn on top and hit
// first.
class Canvas final : public Widget {
public:
    static constexpr float ReferenceWidth = 1920;
    static constexpr float ReferenceHeight = 1080;

    // A canvas that notifies its first children as active. Prefer this to
    // constructing one directly.
    static std::shared_ptr<Canvas> Create(std::string name = "Canvas");
    explicit Canvas(std::string name = "Canvas");

    WidgetKind Kind() const override { return WidgetKind::Canvas; }

    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    // Window size in pixels (the UI system sets it every frame); sizes that
    // are not positive and finite are ignored.
    Vector2 ScreenSize() const { return _screenSize; }
    void SetScreenSize(Vector2 pixels);
    float ScaleFactor() const;
    // Size in canvas units, and the canvas rectangle at the origin.
    Vector2 Size() const;
    Engine::Rect CanvasBounds() const {
        Vector2 s = Size();
        return {0, 0, s.x, s.y};
    }
    Vector2 ScreenToCanvas(Vector2 screenPoint) const { return screenPoint / ScaleFactor(); }
    Vector2 CanvasToScreen(Vector2 canvasPoint) const { return canvasPoint * ScaleFactor(); }

    // The top-most active raycast target under a window point, or nullptr.
    // Inactive and destroyed widgets, and everything under a canvas group
    // that does not block raycasts, are passed over.
    Widget* Raycast(Vector2 screenPoint) const;
    // Every raycast target under the point, top-most first.
    std::vector<Widget*> RaycastAll(Vector2 screenPoint) const;

    // Frees the widgets destroyed since the last flush (end of frame).
    void FlushDestroyed();
    bool HasPendingDestroy() const { return _destroyPending; }
    // Destroys the canvas with everything on it at once: every UiRef into
    // the tree tests false from now on (its owner is going away).
    void DestroyTree();

private:
    friend class Widget;
    int _sortOrder = 0;
    Vector2 _screenSize{ReferenceWidth, ReferenceHeight};
    bool _destroyPending = false;
};

}  // namespace Engine::UI
