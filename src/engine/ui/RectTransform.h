#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Affine2D.h"

namespace Engine::UI {

// Where a widget sits inside its parent's rectangle, in reference-canvas
// units (1920 x 1080 on a 16:9 screen), +X right and +Y down from the
// parent's top-left corner.
//
// The anchors are fractions of the parent's rectangle: equal anchors pin the
// widget to one point, different ones stretch it with the parent. The pivot
// is a fraction of the widget's own rectangle; it is the point that
// AnchoredPosition places (relative to the anchor point) and the centre of
// scaling and rotation.
struct RectTransform {
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 AnchoredPosition;
    // Size minus the stretched part: the full size for pinned anchors.
    Vector2 SizeDelta{100, 100};
    Vector3 LocalScale = Vector3::One();
    // Euler angles in degrees; only Z (the screen axis) turns a widget.
    Vector3 LocalEulerAngles;

    // The widget's rectangle inside a parent rectangle (before scale and
    // rotation).
    Rect Layout(const Rect& parent) const {
        Vector2 aMin{parent.x + AnchorMin.x * parent.width, parent.y + AnchorMin.y * parent.height};
        Vector2 aMax{parent.x + AnchorMax.x * parent.width, parent.y + AnchorMax.y * parent.height};
        Vector2 size{aMax.x - aMin.x + SizeDelta.x, aMax.y - aMin.y + SizeDelta.y};
        Vector2 anchorRef{aMin.x + (aMax.x - aMin.x) * Pivot.x,
                          aMin.y + (aMax.y - aMin.y) * Pivot.y};
        Vector2 pivotAt = anchorRef + AnchoredPosition;
        return {pivotAt.x - Pivot.x * size.x, pivotAt.y - Pivot.y * size.y, size.x, size.y};
    }

    // The widget's own scale and rotation about its pivot, for a widget laid
    // out at `rect`.
    Affine2D Matrix(const Rect& rect) const {
        if (LocalScale.x == 1 && LocalScale.y == 1 && LocalEulerAngles.z == 0)
            return Affine2D::Identity();
        Vector2 pivot{rect.x + Pivot.x * rect.width, rect.y + Pivot.y * rect.height};
        return Affine2D::Translation(pivot) * Affine2D::Rotation(LocalEulerAngles.z) *
               Affine2D::Scale(LocalScale.x, LocalScale.y) * Affine2D::Translation(-pivot);
    }

    // Set-up helpers.
    // Pinned to one anchor point with a fixed size.
    static RectTransform At(Vector2 anchor, Vector2 anchoredPosition, Vector2 size,
                            Vector2 pivot = {0.5f, 0.5f}) {
        RectTransform r;
        r.AnchorMin = r.AnchorMax = anchor;
        r.AnchoredPosition = anchoredPosition;
        r.SizeDelta = size;
        r.Pivot = pivot;
        return r;
    }
    // Fills the parent, inset by `inset` on every side.
    static RectTransform Stretch(float inset = 0) {
        RectTransform r;
        r.AnchorMin = {0, 0};
        r.AnchorMax = {1, 1};
        r.SizeDelta = {-2 * inset, -2 * inset};
        return r;
    }
    // Top-left corner at (x, y) of the parent's top-left, fixed size.
    static RectTransform TopLeft(float x, float y, float width, float height) {
        return At({0, 0}, {x, y}, {width, height}, {0, 0});
    }
};

}  // namespace Engine::UI
