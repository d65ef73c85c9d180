/*
 * Paints the in-level pictures from rectangles, circles, polygons and lines, with no image files.
 * Register gives the renderer one callback per sprite name; when the renderer calls it, the
 * callback wraps the target rectangle, transform and tint opacity in a Sketch and passes that to a
 * painter function. The painters work in fractions of the rectangle, and Sketch turns these into
 * renderer units. Shapes are laid from back to front, so the order of calls within a painter
 * decides what covers what. The scenes and the hand have fixed colours and take only opacity from
 * the tint, while the wheel and the car also take its colour.
 */
#include "game/LevelSprites.h"

#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/UiRenderer.h"

using Engine::Color;
using Engine::Rect;
using Engine::UiRenderer;
using Engine::Vector2;
using Transform = Engine::UI::Affine2D;

namespace {

constexpr float kPi = 3.14159265f;

// Drawing in fractions of the sprite's rectangle (0..1 on both axes, +y down).
struct Sketch {
    // The references point at the callback's own arguments, so a Sketch must not outlive the call
    // that made it.
    UiRenderer& ui;
    const Rect& r;
    const Transform& t;
    // Multiplied into the colours made by C, so that a picture fades as a whole when its tint
    // does.
    float alpha;

    Vector2 At(float x, float y) const { return {r.x + r.width * x, r.y + r.height * y}; }
    // Width and height scale separately, so a box stretches with the sprite's rectangle.
    Rect Box(float x, float y, float w, float h) const {
        return {r.x + r.width * x, r.y + r.height * y, r.width * w, r.height * h};
    }
    Color C(std::uint32_t rgb, float a = 1) const { return Color::Hex(rgb, a * alpha); }
    // Lengths that must not stretch are measured on the shorter side, which keeps circles round:
    // in a 200 by 100 rectangle, S(0.1) is 10.
    float S(float f) const { return std::min(r.width, r.height) * f; }

    // The corner radius is a fraction of the shorter side, unlike w and h, which each follow their
    // own axis.
    void Fill(float x, float y, float w, float h, std::uint32_t rgb, float radius = 0,
              float a = 1) const {
        ui.FillRect(Box(x, y, w, h), C(rgb, a), S(radius), t);
    }
    void Circle(float x, float y, float radius, std::uint32_t rgb, float a = 1) const {
        ui.FillCircle(At(x, y), S(radius), C(rgb, a), t);
    }
    void Poly(std::initializer_list<Vector2> fractions, std::uint32_t rgb, float a = 1) const {
        std::vector<Vector2> points;
        for (Vector2 f : fractions)
            points.push_back(At(f.x, f.y));
        ui.FillPolygon(points, C(rgb, a), t);
    }
    void Line(float x0, float y0, float x1, float y1, std::uint32_t rgb, float width,
              float a = 1) const {
        ui.Line(At(x0, y0), At(x1, y1), C(rgb, a), S(width), t);
    }
    // A sky of horizontal bands from `top` to `bottom` down to height `to`.
    void Sky(std::uint32_t top, std::uint32_t bottom, float to) const {
        const int bands = 12;
        for (int i = 0; i < bands; ++i) {
            // Dividing by bands - 1 makes the last band exactly `bottom`: i = 11 gives 11 / 11 =
            // 1.
            float f = static_cast<float>(i) / (bands - 1);
            Color c = Color::Lerp(Color::Hex(top), Color::Hex(bottom), f);
            // Replaces the blended colour's own alpha, since these colours do not pass through C.
            c.a = alpha;
            // Each band is 0.002 taller than its share, so it overlaps the next and no seam shows.
            // The last one runs past `to` by as much, so a scene has to paint its ground after the
            // sky.
            ui.FillRect(Box(0, to * i / bands, 1, to / bands + 0.002f), c, 0, t);
        }
    }
    // A car seen from the side, its body `w` wide with the lower left corner at (x, y).
    void Car(float x, float y, float w, std::uint32_t paint) const {
        // Converts a height of 28% of the car's width into a fraction of the rectangle's height,
        // so the car keeps its shape in any frame. In a 200 by 100 rectangle, w = 0.3 is 60 units
        // wide and h = 0.168, or 16.8 units high.
        float h = w * 0.28f * r.width / r.height;
        // The body stops 0.38 h above y. The wheels are centred on that lower edge and reach down
        // almost to y, which is therefore the line the car stands on.
        Fill(x, y - h, w, h * 0.62f, paint, 0.02f);
        Poly({{x + w * 0.22f, y - h * 0.62f},
              {x + w * 0.34f, y - h * 1.05f},
              {x + w * 0.70f, y - h * 1.05f},
              {x + w * 0.82f, y - h * 0.62f}},
             paint);
        // The panes come after the cabin, which would otherwise cover them.
        Poly({{x + w * 0.28f, y - h * 0.64f},
              {x + w * 0.37f, y - h * 0.96f},
              {x + w * 0.50f, y - h * 0.96f},
              {x + w * 0.50f, y - h * 0.64f}},
             0xcfe8ff, 0.9f);
        Poly({{x + w * 0.53f, y - h * 0.64f},
              {x + w * 0.53f, y - h * 0.96f},
              {x + w * 0.67f, y - h * 0.96f},
              {x + w * 0.76f, y - h * 0.64f}},
             0xcfe8ff, 0.9f);
        // Circle multiplies its radius by the shorter side, so dividing by that side here leaves
        // 9% of the car's width. In the 200 by 100 example the fraction is 0.054, which gives 5.4
        // units for a car 60 wide.
        float wheel = w * 0.09f * r.width / std::min(r.width, r.height);
        Circle(x + w * 0.22f, y - h * 0.38f, wheel, 0x1b1d22);
        Circle(x + w * 0.78f, y - h * 0.38f, wheel, 0x1b1d22);
        Circle(x + w * 0.22f, y - h * 0.38f, wheel * 0.45f, 0x9aa3ad);
        Circle(x + w * 0.78f, y - h * 0.38f, wheel * 0.45f, 0x9aa3ad);
    }
};

void CityAtNight(const Sketch& c) {
    c.Sky(0x0b1230, 0x2b2f66, 0.75f);
    c.Circle(0.82f, 0.16f, 0.08f, 0xf4f1d0);
    // Fourteen stars from x = 0.05 to 0.96, cycling through the heights 0.06, 0.11 and 0.16.
    for (int i = 0; i < 14; ++i)
        c.Circle(0.05f + 0.07f * static_cast<float>(i), 0.06f + 0.05f * static_cast<float>(i % 3),
                 0.006f, 0xffffff, 0.8f);
    const float heights[] = {0.35f, 0.5f, 0.28f, 0.58f, 0.42f, 0.31f, 0.52f, 0.38f};
    for (int i = 0; i < 8; ++i) {
        // A step of 0.125 spreads eight buildings over the full width, and the width of 0.115
        // leaves a narrow gap of sky between them.
        float x = 0.125f * static_cast<float>(i), h = heights[i];
        c.Fill(x, 0.75f - h, 0.115f, h, i % 2 ? 0x1c2240 : 0x232a4d);
        // One row fewer than would fit keeps at least 0.07 of bare wall above the street: h = 0.5
        // holds 7 rows and gets 6. Every fourth window stays dark, and adding i shifts that
        // pattern from building to building.
        for (int row = 0; row < static_cast<int>(h / 0.07f) - 1; ++row)
            for (int col = 0; col < 3; ++col)
                if ((row * 3 + col + i) % 4 != 0)
                    c.Fill(x + 0.015f + 0.033f * static_cast<float>(col),
                           0.75f - h + 0.04f + 0.07f * static_cast<float>(row), 0.02f, 0.03f,
                           0xffd36e, 0, 0.85f);
    }
    c.Fill(0, 0.75f, 1, 0.25f, 0x2a2c33);
    for (int i = 0; i < 6; ++i)
        c.Fill(0.03f + 0.17f * static_cast<float>(i), 0.87f, 0.09f, 0.015f, 0xf2f2f2, 0, 0.8f);
    c.Car(0.30f, 0.96f, 0.34f, 0xe5484d);
}

void ParkingLot(const Sketch& c) {
    c.Sky(0x6fb7ff, 0xcfe9ff, 0.45f);
    c.Circle(0.15f, 0.14f, 0.09f, 0xffe07a);
    c.Fill(0, 0.45f, 1, 0.55f, 0x4a4f59);
    for (int i = 0; i < 6; ++i) {
        float x = 0.06f + 0.16f * static_cast<float>(i);
        // The bay lines lean left and widen from 0.012 to 0.02 towards the viewer, which gives the
        // flat ground its depth.
        c.Poly({{x, 0.52f}, {x + 0.012f, 0.52f}, {x - 0.05f, 1.0f}, {x - 0.07f, 1.0f}}, 0xf5f5f5);
    }
    c.Fill(0.62f, 0.52f, 0.17f, 0.46f, 0x34c772, 0, 0.35f);
    c.Car(0.12f, 0.9f, 0.3f, 0x2f7bff);
    // Smaller and higher up than the first car, so it seems to stand farther away.
    c.Car(0.42f, 0.78f, 0.22f, 0xffb224);
    c.Fill(0.80f, 0.2f, 0.1f, 0.1f, 0x2f7bff, 0.02f);
    c.Fill(0.846f, 0.3f, 0.008f, 0.15f, 0x9aa3ad);
    // Four strokes draw the letter P on the sign: the stem, the top bar, the middle bar and the
    // right edge of the bowl.
    c.Line(0.825f, 0.22f, 0.825f, 0.28f, 0xffffff, 0.012f);
    c.Line(0.825f, 0.22f, 0.86f, 0.22f, 0xffffff, 0.012f);
    c.Line(0.825f, 0.25f, 0.855f, 0.25f, 0xffffff, 0.012f);
    c.Line(0.86f, 0.22f, 0.86f, 0.25f, 0xffffff, 0.012f);
}

void RainyStreet(const Sketch& c) {
    c.Sky(0x4b5563, 0x8b95a5, 0.7f);
    c.Circle(0.2f, 0.16f, 0.1f, 0x6b7280);
    c.Circle(0.32f, 0.12f, 0.12f, 0x6b7280);
    c.Circle(0.45f, 0.17f, 0.09f, 0x6b7280);
    c.Circle(0.7f, 0.2f, 0.1f, 0x6b7280);
    c.Circle(0.82f, 0.16f, 0.12f, 0x6b7280);
    c.Fill(0.05f, 0.35f, 0.25f, 0.35f, 0x374151);
    c.Fill(0.68f, 0.28f, 0.28f, 0.42f, 0x3f4a5c);
    c.Fill(0, 0.7f, 1, 0.3f, 0x30343c);
    c.Fill(0.5f, 0.3f, 0.012f, 0.4f, 0x1f2937);
    c.Circle(0.506f, 0.3f, 0.03f, 0xffe9a8);
    // The lamp's light widens from 0.03 at the bulb to 0.23 at the ground. It is faint enough for
    // the wall behind it to show through, and the rain is drawn over it.
    c.Poly({{0.49f, 0.32f}, {0.52f, 0.32f}, {0.62f, 0.7f}, {0.39f, 0.7f}}, 0xffe9a8, 0.18f);
    for (int i = 0; i < 40; ++i) {
        // The wrapped multiples scatter the drops without random numbers, so the rain falls in the
        // same places on every redraw. For i = 4, x is 1.036 wrapped to 0.036 and y is 1.32
        // wrapped to 0.42.
        float x = std::fmod(0.037f * static_cast<float>(i * 7), 1.0f);
        float y = std::fmod(0.11f * static_cast<float>(i * 3), 0.9f);
        c.Line(x, y, x - 0.015f, y + 0.06f, 0xc7d2fe, 0.006f, 0.7f);
    }
    c.Car(0.18f, 0.93f, 0.36f, 0x34c772);
    c.Fill(0.6f, 0.9f, 0.25f, 0.03f, 0x5b6472, 0.01f, 0.6f);
}

void TrafficLight(const Sketch& c) {
    c.Sky(0x9ad0ff, 0xeaf5ff, 0.65f);
    c.Fill(0, 0.65f, 1, 0.35f, 0x3b3f47);
    c.Fill(0, 0.63f, 1, 0.03f, 0xb9bec7);
    for (int i = 0; i < 5; ++i)
        c.Fill(0.04f + 0.2f * static_cast<float>(i), 0.82f, 0.1f, 0.015f, 0xf2f2f2, 0, 0.8f);
    c.Fill(0.78f, 0.2f, 0.02f, 0.45f, 0x2d3138);
    c.Fill(0.73f, 0.08f, 0.12f, 0.3f, 0x1f2329, 0.02f);
    // Only the top lamp is bright; the other two have dark shades, so the light reads as red.
    c.Circle(0.79f, 0.13f, 0.035f, 0xf0524f);
    c.Circle(0.79f, 0.225f, 0.035f, 0x5a4a1e);
    c.Circle(0.79f, 0.32f, 0.035f, 0x1e4a2e);
    c.Car(0.03f, 0.96f, 0.27f, 0xffb224);
    c.Car(0.33f, 0.96f, 0.27f, 0x8b5cf6);
    // These walls are painted after the pavement, so each must end at its top edge, 0.63: here
    // 0.35 + 0.28.
    c.Fill(0.1f, 0.35f, 0.14f, 0.28f, 0xd1d5db);
    c.Fill(0.3f, 0.25f, 0.16f, 0.38f, 0xe5e7eb);
    c.Fill(0.52f, 0.4f, 0.12f, 0.23f, 0xcbd5e1);
}

void SunsetRoad(const Sketch& c) {
    c.Sky(0xff8a5b, 0xffd39a, 0.6f);
    // The hills and the ground painted next hide the sun's lower part, so it seems to sink behind
    // the horizon at 0.6.
    c.Circle(0.5f, 0.58f, 0.16f, 0xfff1b8);
    c.Poly({{0, 0.6f}, {0.18f, 0.42f}, {0.36f, 0.6f}}, 0x8e4b5a);
    c.Poly({{0.25f, 0.6f}, {0.45f, 0.38f}, {0.65f, 0.6f}}, 0x7a3f52);
    c.Poly({{0.6f, 0.6f}, {0.82f, 0.44f}, {1.0f, 0.6f}}, 0x8e4b5a);
    c.Fill(0, 0.6f, 1, 0.4f, 0x5d6b3f);
    c.Poly({{0.47f, 0.6f}, {0.53f, 0.6f}, {0.85f, 1.0f}, {0.15f, 1.0f}}, 0x3a3d45);
    // The dashes grow from 0.006 to 0.024 in width as they near the viewer, matching the road's
    // perspective, and subtracting half the width keeps each centred on 0.5.
    for (int i = 0; i < 4; ++i) {
        float y = 0.64f + 0.09f * static_cast<float>(i);
        float w = 0.006f + 0.006f * static_cast<float>(i);
        c.Fill(0.5f - w * 0.5f, y, w, 0.04f, 0xffe07a);
    }
    c.Car(0.52f, 0.97f, 0.3f, 0x2f7bff);
}

void Hand(const Sketch& c) {
    // A hand pointing down: palm above, the index finger reaching to the bottom.
    const std::uint32_t skin = 0xffd7b0, ink = 0x5a3b24;
    // Each part is drawn twice, a dark shape and then a slightly smaller skin-coloured one inside
    // it, which leaves an outline.
    c.Fill(0.16f, 0.02f, 0.62f, 0.5f, ink, 0.2f);
    c.Fill(0.19f, 0.05f, 0.56f, 0.44f, skin, 0.18f);
    c.Fill(0.39f, 0.32f, 0.22f, 0.66f, ink, 0.11f);
    c.Fill(0.42f, 0.35f, 0.16f, 0.6f, skin, 0.08f);
    c.Fill(0.05f, 0.2f, 0.2f, 0.2f, ink, 0.1f);
    c.Fill(0.08f, 0.23f, 0.16f, 0.15f, skin, 0.08f);
    for (int i = 0; i < 3; ++i)
        c.Line(0.24f + 0.13f * static_cast<float>(i), 0.36f, 0.24f + 0.13f * static_cast<float>(i),
               0.46f, ink, 0.025f, 0.7f);
}

// Calls the renderer directly because the tint is a finished colour that already holds its
// opacity; C would build a colour from a hex value instead.
void Wheel(const Sketch& c, Color tint) {
    Vector2 centre = c.At(0.5f, 0.5f);
    float R = c.S(0.5f);
    c.ui.StrokeCircle(centre, R * 0.86f, tint, R * 0.2f, c.t);
    c.ui.FillCircle(centre, R * 0.22f, tint, c.t);
    // With +y down, half a turn of pi points straight down, and the other two angles point up to
    // the left and up to the right.
    for (float a : {kPi * 0.5f, kPi * 1.15f, kPi * 1.85f}) {
        Vector2 dir{std::cos(a), std::sin(a)};
        c.ui.Line(centre, centre + dir * (R * 0.8f), tint, R * 0.16f, c.t);
    }
    // The top mark shows how far the wheel is turned.
    c.ui.FillRect({centre.x - R * 0.09f, centre.y - R, R * 0.18f, R * 0.26f},
                  Color::Hex(0xffb224, tint.a), R * 0.04f, c.t);
}

// The body takes the tint, so one sprite serves for any colour of car, while the panes stay dark
// and follow only its opacity.
void CarAbove(const Sketch& c, Color tint) {
    c.ui.FillRect(c.Box(0.18f, 0.04f, 0.64f, 0.92f), tint, c.S(0.22f), c.t);
    c.Fill(0.26f, 0.2f, 0.48f, 0.16f, 0x1a2130, 0.05f, 0.8f);
    c.Fill(0.26f, 0.68f, 0.48f, 0.12f, 0x1a2130, 0.05f, 0.8f);
}

}  // namespace

const std::vector<std::string>& LevelSprites::StoryPictures() {
    // Built on the first call and shared afterwards. The order matters, as Register pairs these
    // names with its painters by position.
    static const std::vector<std::string> names{"StoryCityAtNight", "StoryParkingLot",
                                                "StoryRainyStreet", "StoryTrafficLight",
                                                "StorySunsetRoad"};
    return names;
}

void LevelSprites::Register(UiRenderer& renderer) {
    using Painter = void (*)(const Sketch&);
    // stories[i] paints names[i]. The loop is bounded by the names alone, so a new picture needs
    // an entry at the same place in both lists.
    const Painter stories[] = {CityAtNight, ParkingLot, RainyStreet, TrafficLight, SunsetRoad};
    const auto& names = StoryPictures();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Captured by value, because the callback runs after Register has returned and the local
        // table is gone.
        Painter paint = stories[i];
        renderer.RegisterSprite(names[i], [paint](UiRenderer& ui, const Rect& r, Color tint,
                                                  const Transform& t) {
            // A story picture fills its frame, cut to the rectangle.
            paint(Sketch{ui, r, t, tint.a});
        });
    }
    renderer.RegisterSprite(PointingHand,
                            [](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
                                Hand(Sketch{ui, r, t, tint.a});
                            });
    renderer.RegisterSprite(SteeringWheel,
                            [](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
                                Wheel(Sketch{ui, r, t, tint.a}, tint);
                            });
    renderer.RegisterSprite(CarFromAbove,
                            [](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
                                CarAbove(Sketch{ui, r, t, tint.a}, tint);
                            });
}
