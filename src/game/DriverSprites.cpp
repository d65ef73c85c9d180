/*
 * Draws the driver faces and the flags from plain shapes, with no image files. Small factory
 * functions take colours and a few settings and return a painter, a closure that can draw the
 * picture into a given rectangle under a given transform. Two tables, each built on first use and
 * then kept, pair a name with its painter. The name lists and Register read the same tables, so a
 * name handed out is one that Register gives to the renderer.
 */
#include "game/DriverSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/UiRenderer.h"

namespace {

using Engine::Color;
using Engine::Rect;
using Engine::UiRenderer;
using Engine::Vector2;
using Transform = Engine::UI::Affine2D;
using Painter = std::function<void(UiRenderer&, const Rect&, Color, const Transform&)>;

constexpr float Pi = 3.14159265f;

// Takes only the alpha from the tint: the pictures fade with it but keep their own colours,
// whatever its red, green and blue are.
Color Faded(std::uint32_t rgb, const Color& tint) {
    return Color::Hex(rgb, tint.a);
}

// A point given as fractions of the rectangle, with (0, 0) the upper left and (1, 1) the lower
// right corner. With x = 10 and a width of 200, fx = 0.45 gives 100.
Vector2 At(const Rect& r, float fx, float fy) {
    return {r.x + r.width * fx, r.y + r.height * fy};
}

// A regular five-pointed star as a fan of triangles.
void Star(UiRenderer& ui, Vector2 c, float radius, Color colour, const Transform& t) {
    // Ten points 36 degrees apart, by turns an outer tip and an inner notch. Angle 0 maps to (0,
    // -1), which is up as +Y points down, so the star stands on two tips with a notch at the
    // bottom.
    std::vector<Vector2> ring;
    for (int i = 0; i < 10; ++i) {
        const float a = Pi * static_cast<float>(i) / 5.0f;
        // A smaller factor cuts the notches deeper and makes the arms thinner.
        const float rr = i % 2 == 0 ? radius : radius * 0.42f;
        ring.push_back(c + Vector2{std::sin(a), -std::cos(a)} * rr);
    }
    // The star's outline is not convex, but each triangle from the centre to two neighbours is.
    // The modulo joins the last point back to the first.
    for (std::size_t i = 0; i < ring.size(); ++i)
        ui.FillPolygon({c, ring[i], ring[(i + 1) % ring.size()]}, colour, t);
}

// An arc of `n` segments from angle a0 to a1 (radians, +Y down).
void Arc(UiRenderer& ui, Vector2 c, float radius, float a0, float a1, Color colour, float width,
         const Transform& t) {
    // With +Y down, angles grow clockwise on screen: an arc through Pi / 2 sags like a smile, and
    // one through Pi * 1.5 arches like a frown. The number of segments is fixed, so long arcs get
    // longer ones.
    const int n = 12;
    Vector2 prev = c + Vector2{std::cos(a0), std::sin(a0)} * radius;
    for (int i = 1; i <= n; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / n;
        const Vector2 p = c + Vector2{std::cos(a), std::sin(a)} * radius;
        ui.Line(prev, p, colour, width, t);
        prev = p;
    }
}

// --- Faces ------------------------------------------------------------------

enum class Eyes { Dots, Wink, Shades, Closed, Glare };
enum class Mouth { Smile, Grin, Open, Frown };

// The returned painter holds copies of the skin, eyes and mouth, so it can be kept long after this
// call. Lengths in it are multiples of R, half the rectangle's shorter side, so the face stays
// round and keeps its proportions at different sizes.
Painter Face(std::uint32_t skin, Eyes eyes, Mouth mouth) {
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        const Vector2 c = r.Center();
        const float R = std::min(r.width, r.height) * 0.5f;
        const Color ink = Faded(0x3a2410, tint);
        ui.FillCircle(c, R, Faded(skin, tint), t);
        ui.StrokeCircle(c, R * 0.95f, ink, R * 0.07f, t);
        // Left and right are as seen on screen. The minus in y lifts the eyes above the centre.
        const Vector2 left = c + Vector2{-R * 0.36f, -R * 0.22f};
        const Vector2 right = c + Vector2{R * 0.36f, -R * 0.22f};
        switch (eyes) {
            case Eyes::Dots:
                ui.FillCircle(left, R * 0.12f, ink, t);
                ui.FillCircle(right, R * 0.12f, ink, t);
                break;
            case Eyes::Wink:
                ui.FillCircle(left, R * 0.12f, ink, t);
                ui.Line(right + Vector2{-R * 0.15f, 0}, right + Vector2{R * 0.15f, 0}, ink,
                        R * 0.09f, t);
                break;
            // The lens centres are 0.72 R apart and each lens reaches 0.26 R inwards, which leaves
            // a gap of 0.2 R for the bridge to span.
            case Eyes::Shades: {
                const Color glass = Faded(0x151515, tint);
                ui.FillRect({left.x - R * 0.26f, left.y - R * 0.14f, R * 0.52f, R * 0.3f}, glass,
                            R * 0.08f, t);
                ui.FillRect({right.x - R * 0.26f, right.y - R * 0.14f, R * 0.52f, R * 0.3f}, glass,
                            R * 0.08f, t);
                ui.Line(left, right, glass, R * 0.07f, t);
                break;
            }
            case Eyes::Closed:
                // Arches through the top of the circle, for eyes shut in laughter. The centre is
                // moved down by 0.08 R so that the curve lies about the eye's own height: its top
                // is 0.06 R above it, its ends about 0.04 R below.
                Arc(ui, left + Vector2{0, R * 0.08f}, R * 0.14f, Pi * 1.1f, Pi * 1.9f, ink,
                    R * 0.08f, t);
                Arc(ui, right + Vector2{0, R * 0.08f}, R * 0.14f, Pi * 1.1f, Pi * 1.9f, ink,
                    R * 0.08f, t);
                break;
            case Eyes::Glare:
                // Moved down a little to leave room for the brows.
                ui.FillCircle(left + Vector2{0, R * 0.05f}, R * 0.11f, ink, t);
                ui.FillCircle(right + Vector2{0, R * 0.05f}, R * 0.11f, ink, t);
                // Brows drawn down towards the nose.
                ui.Line(left + Vector2{-R * 0.22f, -R * 0.24f}, left + Vector2{R * 0.2f, -R * 0.08f},
                        ink, R * 0.1f, t);
                ui.Line(right + Vector2{R * 0.22f, -R * 0.24f},
                        right + Vector2{-R * 0.2f, -R * 0.08f}, ink, R * 0.1f, t);
                break;
        }
        switch (mouth) {
            case Mouth::Smile:
                // Runs from 36 to 144 degrees through the lowest point, so the middle hangs at
                // 0.55 R below the centre and the corners at about 0.34 R.
                Arc(ui, c + Vector2{0, R * 0.05f}, R * 0.5f, Pi * 0.2f, Pi * 0.8f, ink, R * 0.09f,
                    t);
                break;
            case Mouth::Grin: {
                // The lower half of an ellipse, from the right corner through the bottom to the
                // left one. The polygon's closing edge is the straight upper lip, 0.18 R below the
                // face's centre.
                std::vector<Vector2> half;
                for (int i = 0; i <= 10; ++i) {
                    const float a = Pi * static_cast<float>(i) / 10.0f;
                    half.push_back(c + Vector2{std::cos(a) * R * 0.5f,
                                               R * 0.18f + std::sin(a) * R * 0.42f});
                }
                ui.FillPolygon(half, ink, t);
                // The teeth go on after the dark mouth and hang from the lip. At their lower edge
                // the mouth is still about 0.97 R wide, so a strip of 0.8 R stays inside it.
                ui.FillRect({c.x - R * 0.4f, c.y + R * 0.18f, R * 0.8f, R * 0.1f},
                            Faded(0xffffff, tint), 0, t);
                break;
            }
            case Mouth::Open:
                ui.FillCircle(c + Vector2{0, R * 0.42f}, R * 0.2f, ink, t);
                // The tongue spans 0.4 R to 0.6 R below the centre, within the mouth's 0.22 R to
                // 0.62 R, so a dark rim is left all round.
                ui.FillCircle(c + Vector2{0, R * 0.5f}, R * 0.1f, Faded(0xe0485a, tint), t);
                break;
            case Mouth::Frown:
                // The arc's centre lies low on the face and the arc passes over its top: the
                // middle is at 0.33 R, the corners lower at about 0.5 R.
                Arc(ui, c + Vector2{0, R * 0.75f}, R * 0.42f, Pi * 1.2f, Pi * 1.8f, ink, R * 0.1f,
                    t);
                break;
        }
    };
}

// --- Flags ------------------------------------------------------------------

// The cloth's thin outline, so that pale flags stand out on pale panels.
void Outline(UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
    // The line is 3% of the shorter side but at least 1 thick, so it does not vanish on small
    // flags: a height of 20 would give 0.6 and gets 1, a height of 100 gets 3. Painters call this
    // last, so that the cloth does not cover it.
    ui.StrokeRect(r, Faded(0x20242a, tint),
                  std::max(1.0f, std::min(r.width, r.height) * 0.03f), 0, t);
}

// Equal bands, top to bottom or left to right.
Painter Stripes(std::vector<std::uint32_t> colours, bool vertical) {
    // The painter keeps its own copy of the colour list.
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        // With an empty list the loop does not run, so nothing is divided by zero and only the
        // outline is drawn.
        const auto n = static_cast<float>(colours.size());
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const float f = static_cast<float>(i) / n;
            const Rect band = vertical ? Rect{r.x + r.width * f, r.y, r.width / n, r.height}
                                       : Rect{r.x, r.y + r.height * f, r.width, r.height / n};
            ui.FillRect(band, Faded(colours[i], tint), 0, t);
        }
        Outline(ui, r, tint, t);
    };
}

// A cross towards the hoist, optionally with a narrower one inside it.
Painter NordicCross(std::uint32_t field, std::uint32_t cross, std::uint32_t inner) {
    // Passing the same colour for cross and inner gives a plain cross. Otherwise the narrower bars
    // go over the wider ones, which show as an edge on both sides.
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        ui.FillRect(r, Faded(field, tint), 0, t);
        // w is the upright's thickness as a share of the width; the level bar takes 1.6 times that
        // share of the height. The two are equally thick on a flag 1.6 times as wide as it is
        // tall. For w = 0.16 the upright covers 0.28 to 0.44 of the width.
        auto bars = [&](float w, std::uint32_t colour) {
            ui.FillRect({r.x + r.width * 0.36f - r.width * w / 2, r.y, r.width * w, r.height},
                        Faded(colour, tint), 0, t);
            ui.FillRect({r.x, r.y + r.height * (0.5f - w * 0.8f), r.width, r.height * w * 1.6f},
                        Faded(colour, tint), 0, t);
        };
        bars(0.16f, cross);
        if (inner != cross)
            bars(0.07f, inner);
        Outline(ui, r, tint, t);
    };
}

Painter CentredCross(std::uint32_t field, std::uint32_t cross) {
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        ui.FillRect(r, Faded(field, tint), 0, t);
        ui.FillRect({r.x + r.width * 0.42f, r.y + r.height * 0.15f, r.width * 0.16f,
                     r.height * 0.7f},
                    Faded(cross, tint), 0, t);
        ui.FillRect({r.x + r.width * 0.25f, r.y + r.height * 0.39f, r.width * 0.5f,
                     r.height * 0.22f},
                    Faded(cross, tint), 0, t);
        Outline(ui, r, tint, t);
    };
}

// Diagonal bands from corner to corner.
Painter Saltire(std::uint32_t field, std::uint32_t cross) {
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        ui.FillRect(r, Faded(field, tint), 0, t);
        // The width of a band where it meets the upper and lower edges, as a share of the flag's
        // width. The first band leaves the top at 0 to 0.12 and reaches the bottom at 0.88 to 1;
        // the second mirrors it.
        const float k = 0.12f;
        ui.FillPolygon({At(r, 0, 0), At(r, k, 0), At(r, 1, 1), At(r, 1 - k, 1)},
                       Faded(cross, tint), t);
        ui.FillPolygon({At(r, 1 - k, 0), At(r, 1, 0), At(r, k, 1), At(r, 0, 1)},
                       Faded(cross, tint), t);
        Outline(ui, r, tint, t);
    };
}

// The offset is a share of the width, negative towards the left: -0.08 puts the centre at 0.42.
// The radius comes from the height alone, so the disc is 60% of the height across on wide and
// narrow flags alike.
Painter Disc(std::uint32_t field, std::uint32_t disc, float offset) {
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        ui.FillRect(r, Faded(field, tint), 0, t);
        ui.FillCircle(At(r, 0.5f + offset, 0.5f), r.height * 0.3f, Faded(disc, tint), t);
        Outline(ui, r, tint, t);
    };
}

// Horizontal bands with a triangle at the hoist.
Painter HoistTriangle(std::vector<std::uint32_t> bands, std::uint32_t triangle) {
    // The stripes are a painter of their own, made once here and copied into the closure, so
    // drawing does not build the list again.
    Painter stripes = Stripes(std::move(bands), false);
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        stripes(ui, r, tint, t);
        ui.FillPolygon({At(r, 0, 0), At(r, 0.45f, 0.5f), At(r, 0, 1)}, Faded(triangle, tint), t);
        // Stripes has drawn the outline already, but the triangle has since covered part of its
        // left edge, so it is drawn again on top.
        Outline(ui, r, tint, t);
    };
}

// Two halves split by the diagonal from the lower hoist to the upper fly.
Painter Diagonal(std::uint32_t upper, std::uint32_t lower) {
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        // The two triangles share the diagonal and fill the rectangle between them, so no field is
        // painted first.
        ui.FillPolygon({At(r, 0, 0), At(r, 1, 0), At(r, 0, 1)}, Faded(upper, tint), t);
        ui.FillPolygon({At(r, 1, 0), At(r, 1, 1), At(r, 0, 1)}, Faded(lower, tint), t);
        Outline(ui, r, tint, t);
    };
}

// Colour a takes the upper left and lower right quarters, b the other two.
Painter Quartered(std::uint32_t a, std::uint32_t b) {
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        const float w = r.width / 2, h = r.height / 2;
        ui.FillRect({r.x, r.y, w, h}, Faded(a, tint), 0, t);
        ui.FillRect({r.x + w, r.y, w, h}, Faded(b, tint), 0, t);
        ui.FillRect({r.x, r.y + h, w, h}, Faded(b, tint), 0, t);
        ui.FillRect({r.x + w, r.y + h, w, h}, Faded(a, tint), 0, t);
        Outline(ui, r, tint, t);
    };
}

// One star stands large in the middle; several stand in a row, each in the centre of an equal
// share of the width. A count of 0 leaves the plain field.
Painter StarField(std::uint32_t field, std::uint32_t star, int count) {
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        ui.FillRect(r, Faded(field, tint), 0, t);
        if (count == 1) {
            Star(ui, r.Center(), r.height * 0.32f, Faded(star, tint), t);
        } else {
            // Three stars sit at 1/6, 1/2 and 5/6 of the width. The radius is limited by the width
            // as well as the height, so neighbours do not touch: on a flag 90 by 100, three stars
            // get min(20, 12) = 12 in shares 30 wide.
            for (int i = 0; i < count; ++i)
                Star(ui, At(r, (static_cast<float>(i) + 0.5f) / static_cast<float>(count), 0.5f),
                     std::min(r.height * 0.2f, r.width * 0.4f / static_cast<float>(count)),
                     Faded(star, tint), t);
        }
        Outline(ui, r, tint, t);
    };
}

// Horizontal bands with a square canton holding a star.
Painter Canton(std::vector<std::uint32_t> bands, std::uint32_t canton, std::uint32_t star) {
    Painter stripes = Stripes(std::move(bands), false);
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        stripes(ui, r, tint, t);
        // The star is sized from this box's height, so its radius is 0.18 of the flag's height.
        const Rect box{r.x, r.y, r.width * 0.4f, r.height * 0.5f};
        ui.FillRect(box, Faded(canton, tint), 0, t);
        Star(ui, box.Center(), box.height * 0.36f, Faded(star, tint), t);
        // Drawn a second time because the canton covers the upper left part of the outline from
        // the stripes.
        Outline(ui, r, tint, t);
    };
}

// A chevron pointing to the fly on a plain field.
Painter Chevron(std::uint32_t field, std::uint32_t chevron) {
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        ui.FillRect(r, Faded(field, tint), 0, t);
        // The chevron as a whole is not convex, so it is built from two slanted halves that are,
        // meeting at mid-height. Each is 0.22 of the width across, measured level.
        ui.FillPolygon({At(r, 0, 0), At(r, 0.22f, 0), At(r, 0.6f, 0.5f), At(r, 0.38f, 0.5f)},
                       Faded(chevron, tint), t);
        ui.FillPolygon({At(r, 0.38f, 0.5f), At(r, 0.6f, 0.5f), At(r, 0.22f, 1), At(r, 0, 1)},
                       Faded(chevron, tint), t);
        Outline(ui, r, tint, t);
    };
}

// A field with a broad border of another colour.
Painter Bordered(std::uint32_t border, std::uint32_t field) {
    return [=](UiRenderer& ui, const Rect& r, Color tint, const Transform& t) {
        ui.FillRect(r, Faded(border, tint), 0, t);
        // Taken from the height for all four sides, so the border is equally broad all round: on a
        // flag 100 high it is 16, leaving a field 68 high.
        const float inset = r.height * 0.16f;
        ui.FillRect({r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset},
                    Faded(field, tint), 0, t);
        Outline(ui, r, tint, t);
    };
}

// One table entry: the name the picture is registered and looked up by, and the closure that draws
// it.
struct Sprite {
    std::string Name;
    Painter Paint;
};

// The order matters: the angry face must stay last, because AngryFace takes the last entry and
// HappyFaces drops it. Put new faces before it. The table is built on the first call and kept, so
// references into it stay valid while the program runs.
const std::vector<Sprite>& FaceSprites() {
    static const std::vector<Sprite> faces{
        {"Driver.Smile", Face(0xffd23f, Eyes::Dots, Mouth::Smile)},
        {"Driver.Grin", Face(0xffc83a, Eyes::Dots, Mouth::Grin)},
        {"Driver.Wink", Face(0xffd23f, Eyes::Wink, Mouth::Smile)},
        {"Driver.Cool", Face(0xffcf4a, Eyes::Shades, Mouth::Smile)},
        {"Driver.Laugh", Face(0xffd84d, Eyes::Closed, Mouth::Open)},
        {"Driver.Angry", Face(0xf0553a, Eyes::Glare, Mouth::Frown)},
    };
    return faces;
}

// Flags gives the names in this order. As with the faces, the table is built once, on the first
// call.
const std::vector<Sprite>& FlagSprites() {
    static const std::vector<Sprite> flags{
        {"Flag.Ember", Stripes({0xd62828, 0xffffff, 0xd62828}, false)},
        {"Flag.Meadow", Stripes({0x2a9d4b, 0xffffff, 0xf77f00}, true)},
        {"Flag.Harbour", Stripes({0x1d3557, 0xf1faee, 0xe63946}, true)},
        {"Flag.Dune", Stripes({0xe9c46a, 0x264653, 0xe9c46a}, false)},
        {"Flag.Orchard", Stripes({0xc1121f, 0xfdf0d5, 0x2b9348, 0xfdf0d5}, false)},
        {"Flag.Glacier", Stripes({0x48cae4, 0xffffff, 0x48cae4, 0xffffff, 0x48cae4}, false)},
        {"Flag.Fjord", NordicCross(0x1f4e9c, 0xffd100, 0xffd100)},
        {"Flag.Pine", NordicCross(0x2d6a4f, 0xffffff, 0xd62828)},
        {"Flag.Ruby", NordicCross(0xc1121f, 0xffffff, 0xffffff)},
        {"Flag.Summit", CentredCross(0xd62828, 0xffffff)},
        {"Flag.Lagoon", CentredCross(0x0077b6, 0xffd166)},
        {"Flag.Anchor", Saltire(0x023e8a, 0xffffff)},
        {"Flag.Thistle", Saltire(0xffffff, 0x7b2cbf)},
        {"Flag.Sunrise", Disc(0xffffff, 0xd00000, 0)},
        {"Flag.Lotus", Disc(0x2a9d8f, 0xffd60a, -0.08f)},
        {"Flag.Delta", HoistTriangle({0x000000, 0xffffff, 0x2b9348}, 0xd62828)},
        {"Flag.Coral", HoistTriangle({0x0096c7, 0xffffff}, 0xff7f51)},
        {"Flag.Split", Diagonal(0xffb703, 0x219ebc)},
        {"Flag.Rook", Quartered(0xffffff, 0xd62828)},
        {"Flag.Nova", StarField(0x003566, 0xffd60a, 1)},
        {"Flag.Triad", StarField(0x6a994e, 0xffffff, 3)},
        {"Flag.Liberty", Canton({0xbc4749, 0xffffff, 0xbc4749, 0xffffff, 0xbc4749}, 0x1d3557,
                                0xffffff)},
        {"Flag.Arrow", Chevron(0x8338ec, 0xffbe0b)},
        {"Flag.Frame", Bordered(0xe76f51, 0xfefae0)},
    };
    return flags;
}

std::vector<std::string> Names(const std::vector<Sprite>& sprites) {
    std::vector<std::string> names;
    for (const auto& s : sprites)
        names.push_back(s.Name);
    return names;
}

}  // namespace

// Works on a copy of the names, so the pop leaves the table itself whole and Register still sees
// the angry face. The lambda runs only on the first call; later calls return the same list.
const std::vector<std::string>& DriverSprites::HappyFaces() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = Names(FaceSprites());
        all.pop_back();  // the last face is the angry one
        return all;
    }();
    return names;
}

// Refers to the name inside the kept table, so callers may hold on to the reference.
const std::string& DriverSprites::AngryFace() {
    return FaceSprites().back().Name;
}

const std::vector<std::string>& DriverSprites::Flags() {
    static const std::vector<std::string> names = Names(FlagSprites());
    return names;
}

// Hands both tables to the given renderer, the angry face included. It can run before or after the
// name lists are asked for, since whichever comes first builds the tables.
void DriverSprites::Register(UiRenderer& ui) {
    // Loops over pointers because a braced list of the vectors themselves would copy both tables.
    for (const auto* list : {&FaceSprites(), &FlagSprites()})
        for (const auto& sprite : *list)
            ui.RegisterSprite(sprite.Name, sprite.Paint);
}
