/*
 * Paints small pictures from circles, lines, rectangles and polygons, with sizes and positions
 * taken as fractions of the target rectangle, so a picture scales with it. Colours start from the
 * tint, and its alpha reaches every shape, so a picture fades as a whole. Later shapes cover
 * earlier ones, which makes the order of the draw calls part of the picture. Register ties each
 * painter to its name, and no painter keeps state between calls.
 */
#include "game/GameSprites.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/UiRenderer.h"

using Engine::Color;
using Engine::Rect;
using Engine::UiRenderer;
using Engine::Vector2;
using T = const Engine::UI::Affine2D&;

namespace {

Vector2 CentreOf(const Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// The shorter side decides, so the circle fits a rectangle that is not square: 40 by 20 gives 10.
float RadiusOf(const Rect& r) {
    return std::min(r.width, r.height) * 0.5f;
}

// The ink of a face: the tint darkened towards brown.
Color Dark(Color c) {
    return Color{c.r * 0.25f, c.g * 0.2f, c.b * 0.15f, c.a};
}

UiRenderer::SpritePainter FacePainter(bool happy) {
    return [happy](UiRenderer& ui, const Rect& r, Color tint, T t) {
        Vector2 c = CentreOf(r);
        float R = RadiusOf(r);
        Color ink = Dark(tint);
        ui.FillCircle(c, R, tint, t);
        ui.StrokeCircle(c, R * 0.96f, ink, R * 0.06f, t);
        ui.FillCircle(c + Vector2{-R * 0.35f, -R * 0.25f}, R * 0.12f, ink, t);
        ui.FillCircle(c + Vector2{R * 0.35f, -R * 0.25f}, R * 0.12f, ink, t);
        // Mouth: an arc below the centre (a smile) or above a lower centre (a frown).
        const int n = 12;
        Vector2 prev;
        for (int i = 0; i <= n; ++i) {
            // The range 0.6 to 2.54 is centred on a quarter turn (1.57), which keeps the mouth
            // symmetric.
            float a = 0.6f + 1.94f * static_cast<float>(i) / n;  // radians, about 35..145 deg
            // Y grows downwards. The smile's middle lies at 0.55 R and its ends at about 0.31 R;
            // the frown's middle lies at 0.25 R and its ends at about 0.45 R, so it bends the
            // other way.
            Vector2 p =
                happy ? c + Vector2{std::cos(a), std::sin(a)} * (R * 0.55f)
                      : c + Vector2{std::cos(a), -std::sin(a)} * (R * 0.45f) + Vector2{0, R * 0.7f};
            // The first point has no predecessor, so 13 points give 12 segments.
            if (i > 0)
                ui.Line(prev, p, ink, R * 0.09f, t);
            prev = p;
        }
    };
}

void PaintFlag(UiRenderer& ui, const Rect& r, Color tint, T t) {
    // A chequered flag on a pole.
    float pole = r.width * 0.08f;
    ui.FillRect({r.x, r.y, pole, r.height}, Color::Hex(0x6b6b6b, tint.a), 0, t);
    Rect cloth{r.x + pole, r.y, r.width - pole, r.height * 0.62f};
    const int cols = 5, rows = 3;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            Rect cell{cloth.x + cloth.width * x / cols, cloth.y + cloth.height * y / rows,
                      cloth.width / cols, cloth.height / rows};
            // Cells with an even x + y take the tint, the corners among them: 8 tinted and 7
            // white.
            ui.FillRect(cell, (x + y) % 2 == 0 ? tint : Color{1, 1, 1, tint.a}, 0, t);
        }
}

void PaintCoin(UiRenderer& ui, const Rect& r, Color tint, T t) {
    Vector2 c = CentreOf(r);
    float R = RadiusOf(r);
    ui.FillCircle(c, R, Color{tint.r * 0.8f, tint.g * 0.65f, tint.b * 0.3f, tint.a}, t);
    // The smaller disc leaves a darker rim 0.2 R wide.
    ui.FillCircle(c, R * 0.8f, tint, t);
    ui.StrokeCircle(c, R * 0.62f, Color{1, 1, 1, tint.a * 0.6f}, R * 0.07f, t);
}

void PaintLock(UiRenderer& ui, const Rect& r, Color tint, T t) {
    Rect body{r.x + r.width * 0.15f, r.y + r.height * 0.45f, r.width * 0.7f, r.height * 0.55f};
    float R = r.width * 0.25f;
    Vector2 c{r.x + r.width * 0.5f, body.y};
    const int n = 10;
    Vector2 prev = c + Vector2{-R, 0};
    for (int i = 1; i <= n; ++i) {
        float a = 3.14159265f * static_cast<float>(i) / n;
        // The arch runs from left to right and is stretched upwards by 1.2: in a 100 by 100
        // rectangle it starts at y = 45 and peaks at y = 15.
        Vector2 p = c + Vector2{-std::cos(a), -std::sin(a) * 1.2f} * R;
        ui.Line(prev, p, tint, r.width * 0.1f, t);
        prev = p;
    }
    ui.FillRect(body, tint, r.width * 0.08f, t);
}

void PaintBolt(UiRenderer& ui, const Rect& r, Color tint, T t) {
    auto at = [&](float x, float y) { return Vector2{r.x + r.width * x, r.y + r.height * y}; };
    ui.FillPolygon({at(0.55f, 0.0f), at(0.2f, 0.58f), at(0.5f, 0.58f), at(0.62f, 0.42f)}, tint, t);
    // This half is the first one turned by 180 degrees about the centre, (0.55, 0) becoming (0.45,
    // 1), so a change to one needs the same change in the other.
    ui.FillPolygon({at(0.45f, 1.0f), at(0.8f, 0.42f), at(0.5f, 0.42f), at(0.38f, 0.58f)}, tint, t);
}

}  // namespace

const std::vector<std::string>& GameSprites::Names() {
    static const std::vector<std::string> names{Coin, Face, SadFace, Flag, Lock, Bolt};
    return names;
}

void GameSprites::Register(UiRenderer& renderer) {
    renderer.RegisterSprite(Coin, PaintCoin);
    renderer.RegisterSprite(Face, FacePainter(true));
    renderer.RegisterSprite(SadFace, FacePainter(false));
    renderer.RegisterSprite(Flag, PaintFlag);
    renderer.RegisterSprite(Lock, PaintLock);
    renderer.RegisterSprite(Bolt, PaintBolt);
}
