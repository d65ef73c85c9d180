#pragma once

#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/UiDrawItem.h"
#include "engine/ui/Widget.h"

namespace Engine::UI {

// Lists what one canvas draws, bottom first: walks the widget tree depth
// first (a widget before its children) with each widget's laid-out rect and
// transform, fades by canvas groups, skips inactive and dying widgets, and
// draws the focus ring round the focused widget after its children.
class UiDrawWalker {
public:
    // `scale` turns canvas units into pixels; items are appended to `out`.
    UiDrawWalker(float scale, std::vector<UiDrawItem>& out, const Widget* focused)
        : _scale(scale), _out(out), _focused(focused) {}

    void Walk(const Widget& w, const Engine::Rect& rect, const Affine2D& m, float alpha);

private:
    void Emit(const Widget& w, const Engine::Rect& rect, const Affine2D& m, float alpha);
    void EmitImage(const Widget& w, const Engine::Rect& rect, const Affine2D& m, float alpha);
    void EmitText(const Widget& w, const Engine::Rect& rect, const Affine2D& m, float alpha);
    void EmitSlider(const Widget& w, const Engine::Rect& rect, const Affine2D& m, float alpha);
    void EmitInputField(const Widget& w, const Engine::Rect& rect, const Affine2D& m, float alpha);
    void EmitFocusRing(const Widget& w, const Engine::Rect& rect, const Affine2D& m, float alpha);

    float _scale;
    std::vector<UiDrawItem>& _out;
    const Widget* _focused;
};

}  // namespace Engine::UI
