#include "game/CarShape.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/render/MeshLibrary.h"

using namespace Engine;

namespace {

constexpr int kStyleCount = 6;
constexpr float kPi = 3.14159265f;

// The proportions of a body style, metres in the car's frame (nose at -Z).
// The lower body runs from nose to tail with an arch over each axle; the
// cabin stands on it from the windscreen's foot to the rear window's.
struct Style {
    const char* Name;
    float NoseZ, TailZ;
    float NoseBottom, NoseTop;  // the nose's face
    float BonnetY;              // the bonnet at the windscreen's foot
    float DeckY;                // a boot lid's height (saloons and sports cars)
    float TailBottom;
    float Sill, ArchRadius, HalfWidth;
    float WindscreenZ, RoofFrontZ, RoofRearZ, RearZ;
    float RoofY, RearY;                    // the roof; the rear window's foot
    float CabinHalfWidth, RoofHalfWidth;   // the cabin at its foot and at the roof
    float PillarShare;                     // where the middle pillar stands along the roof
    bool RearSideWindows;
};

// In the order of CarBodyStyle. The ends stay within 2.1 m of the centre,
// where every car's collider ends.
const Style kStyles[kStyleCount] = {
    {"Hatchback", -1.95f, 1.93f, 0.33f, 0.68f, 0.90f, 0.98f, 0.36f, 0.27f, 0.44f, 0.88f,
     -0.78f, -0.12f, 1.40f, 1.86f, 1.48f, 0.98f, 0.80f, 0.66f, 0.5f, true},
    {"Saloon", -2.07f, 2.07f, 0.32f, 0.66f, 0.88f, 0.98f, 0.34f, 0.26f, 0.44f, 0.89f,
     -0.85f, -0.17f, 0.78f, 1.50f, 1.43f, 0.96f, 0.80f, 0.64f, 0.5f, true},
    {"Estate", -2.07f, 2.07f, 0.32f, 0.66f, 0.88f, 0.99f, 0.34f, 0.26f, 0.44f, 0.89f,
     -0.85f, -0.17f, 1.78f, 2.00f, 1.45f, 0.99f, 0.80f, 0.66f, 0.4f, true},
    {"SUV", -2.07f, 2.07f, 0.40f, 0.85f, 1.04f, 1.10f, 0.42f, 0.36f, 0.47f, 0.92f,
     -0.95f, -0.35f, 1.80f, 2.00f, 1.72f, 1.10f, 0.84f, 0.74f, 0.42f, true},
    {"Sports", -2.07f, 2.07f, 0.27f, 0.62f, 0.86f, 0.88f, 0.30f, 0.24f, 0.41f, 0.93f,
     -0.50f, 0.15f, 0.62f, 1.72f, 1.22f, 0.88f, 0.80f, 0.62f, 1.0f, false},
    {"Van", -2.07f, 2.07f, 0.36f, 0.86f, 1.05f, 1.08f, 0.38f, 0.30f, 0.45f, 0.92f,
     -1.25f, -0.60f, 2.00f, 2.03f, 1.95f, 1.08f, 0.88f, 0.84f, 0.28f, false},
};

const Style& StyleOf(CarBodyStyle style) {
    auto i = static_cast<int>(style);
    return kStyles[i >= 0 && i < kStyleCount ? i : 0];
}

// Colours of the dark parts.
const Color kGlassLow = Color::Hex(0x1a2430);
const Color kGlassHigh = Color::Hex(0x56697f);
const Color kBumper = Color::Hex(0x2c2e33);
const Color kGrille = Color::Hex(0x16171a);
const Color kUnderside = Color::Hex(0x141518);

// Writes flat-shaded convex polygons into a mesh, mapping the car's frame
// (metres) into the unit cube that library shapes live in.
class ShapeWriter {
public:
    ShapeWriter(Vector3 centre, Vector3 scale, bool colours)
        : _centre(centre), _scale(scale), _colours(colours) {}

    // A convex polygon, either winding; it faces the side `outward` points to.
    void Polygon(std::vector<Vector3> corners, Vector3 outward, const std::vector<Color>& colours) {
        std::vector<Vector3> local;
        local.reserve(corners.size());
        for (Vector3 c : corners)
            local.push_back(Vector3::Scale(c - _centre, Inverse(_scale)));
        // Newell's normal, in the shape's own (unit cube) space.
        Vector3 n;
        for (std::size_t i = 0; i < local.size(); ++i) {
            Vector3 a = local[i], b = local[(i + 1) % local.size()];
            n.x += (a.y - b.y) * (a.z + b.z);
            n.y += (a.z - b.z) * (a.x + b.x);
            n.z += (a.x - b.x) * (a.y + b.y);
        }
        if (n.SqrMagnitude() < 1e-12f)
            return;
        n = n.Normalized();
        std::vector<Color> tint = colours;
        if (Vector3::Dot(n, Vector3::Scale(outward, Inverse(_scale))) < 0) {
            std::reverse(local.begin(), local.end());
            std::reverse(tint.begin(), tint.end());
            n = -n;
        }
        auto first = static_cast<std::uint32_t>(_mesh.VertexCount());
        for (std::size_t i = 0; i < local.size(); ++i) {
            _mesh.Positions.insert(_mesh.Positions.end(), {local[i].x, local[i].y, local[i].z});
            _mesh.Normals.insert(_mesh.Normals.end(), {n.x, n.y, n.z});
            if (_colours) {
                Color c = tint.empty() ? Color::White() : tint[std::min(i, tint.size() - 1)];
                _mesh.Colors.insert(_mesh.Colors.end(), {c.r, c.g, c.b});
            }
        }
        for (std::uint32_t i = 1; i + 1 < local.size(); ++i)
            _mesh.Indices.insert(_mesh.Indices.end(), {first, first + i, first + i + 1});
    }
    void Polygon(std::vector<Vector3> corners, Vector3 outward, Color colour = Color::White()) {
        Polygon(std::move(corners), outward, std::vector<Color>{colour});
    }

    // A box; the faces whose outward normal is one of `hidden` are left out
    // (they stand against another part, where no one sees them).
    void Box(Vector3 centre, Vector3 size, Color colour = Color::White(),
             std::initializer_list<Vector3> hidden = {}) {
        Vector3 h = size * 0.5f;
        auto at = [&](float x, float y, float z) {
            return centre + Vector3{x * h.x, y * h.y, z * h.z};
        };
        for (int axis = 0; axis < 3; ++axis)
            for (float s : {-1.0f, 1.0f}) {
                std::vector<Vector3> face;
                constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (const auto& corner : kCorners) {
                    const float u = corner[0], v = corner[1];
                    if (axis == 0)
                        face.push_back(at(s, u, v));
                    else if (axis == 1)
                        face.push_back(at(u, s, v));
                    else
                        face.push_back(at(u, v, s));
                }
                Vector3 out{axis == 0 ? s : 0, axis == 1 ? s : 0, axis == 2 ? s : 0};
                if (std::find(hidden.begin(), hidden.end(), out) == hidden.end())
                    Polygon(face, out, colour);
            }
    }

    MeshData Take() { return std::move(_mesh); }

private:
    static Vector3 Inverse(Vector3 v) { return {1 / v.x, 1 / v.y, 1 / v.z}; }

    Vector3 _centre, _scale;
    bool _colours;
    MeshData _mesh;
};

// A polyline y(z) with z rising; read between its points, held at its ends.
float At(const std::vector<Vector2>& line, float z) {
    if (z <= line.front().x)
        return line.front().y;
    for (std::size_t i = 1; i < line.size(); ++i)
        if (z <= line[i].x) {
            float t = (z - line[i - 1].x) / std::max(line[i].x - line[i - 1].x, 1e-6f);
            return line[i - 1].y + (line[i].y - line[i - 1].y) * t;
        }
    return line.back().y;
}

std::vector<Vector2> TopLine(const Style& s) {
    std::vector<Vector2> line = {{s.NoseZ, s.NoseTop},
                                 {s.NoseZ + 0.16f, s.NoseTop + 0.07f},
                                 {s.WindscreenZ, s.BonnetY},
                                 {s.RearZ, s.RearY}};
    float tail = s.RearY;
    if (s.RearZ < s.TailZ - 0.2f) {  // a boot behind the rear window
        line.push_back({s.TailZ - 0.14f, s.DeckY});
        tail = s.DeckY;
    }
    line.push_back({s.TailZ, tail - 0.08f});
    return line;
}

// The underside from nose to tail, over each axle an arch of `arch`
// straight pieces; with none, the sill runs straight over the wheels.
std::vector<Vector2> BottomLine(const Style& s, int arch) {
    std::vector<Vector2> line = {{s.NoseZ, s.NoseBottom}};
    const float r = s.ArchRadius;
    for (float axle : {-CarShape::AxleOffset, CarShape::AxleOffset}) {
        line.push_back({axle - r - 0.02f, s.Sill});
        for (int k = 0; arch > 0 && k <= arch; ++k) {
            float a = kPi * static_cast<float>(k) / static_cast<float>(arch);
            line.push_back({axle - r * std::cos(a), CarShape::WheelRadius + r * std::sin(a)});
        }
        line.push_back({axle + r + 0.02f, s.Sill});
    }
    line.push_back({s.TailZ, s.TailBottom});
    return line;
}

// A convex polygon moved in from each of its edges by `d`.
std::vector<Vector2> Inset(const std::vector<Vector2>& poly, float d) {
    const std::size_t n = poly.size();
    float area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = poly[i], b = poly[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    const float sign = area > 0 ? 1.0f : -1.0f;
    struct Line {
        Vector2 P, D;
    };
    std::vector<Line> lines;
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % n];
        Vector2 dir{b.x - a.x, b.y - a.y};
        float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        dir = {dir.x / len, dir.y / len};
        Vector2 inward{-dir.y * sign, dir.x * sign};
        lines.push_back({{a.x + inward.x * d, a.y + inward.y * d}, dir});
    }
    std::vector<Vector2> out;
    for (std::size_t i = 0; i < n; ++i) {
        const Line& p = lines[(i + n - 1) % n];
        const Line& q = lines[i];
        float cross = p.D.x * q.D.y - p.D.y * q.D.x;
        if (std::fabs(cross) < 1e-6f) {
            out.push_back(q.P);
            continue;
        }
        Vector2 w{q.P.x - p.P.x, q.P.y - p.P.y};
        float t = (w.x * q.D.y - w.y * q.D.x) / cross;
        out.push_back({p.P.x + p.D.x * t, p.P.y + p.D.y * t});
    }
    return out;
}

Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// The cabin's outline seen from the side: the top of its four stations.
struct Cabin {
    float Bottom;
    float BeltY;
    std::array<Vector2, 4> Top;  // (z, y) at the windscreen's foot, roof front, roof rear, rear foot
    float HalfWidthAt(const Style& s, float y) const {
        float t = (y - BeltY) / std::max(s.RoofY - BeltY, 1e-3f);
        return s.CabinHalfWidth + (s.RoofHalfWidth - s.CabinHalfWidth) * t;
    }
};

Cabin CabinOf(const Style& s) {
    const std::vector<Vector2> top = TopLine(s);
    Cabin c;
    c.BeltY = std::min(s.BonnetY, s.RearY);
    c.Bottom = c.BeltY - 0.06f;
    c.Top = {Vector2{s.WindscreenZ, At(top, s.WindscreenZ) + 0.005f}, Vector2{s.RoofFrontZ, s.RoofY},
             Vector2{s.RoofRearZ, s.RoofY}, Vector2{s.RearZ, At(top, s.RearZ) + 0.005f}};
    return c;
}

// A sloping window (windscreen or rear window) on the cabin's top between
// stations a and b, inset into its frame and standing just off it.
void SlopedGlass(ShapeWriter& dark, const Style& s, const Cabin& c, int a, int b, float frame) {
    Vector2 p = c.Top[static_cast<std::size_t>(a)], q = c.Top[static_cast<std::size_t>(b)];
    Vector3 along{0, q.y - p.y, q.x - p.x};
    float length = along.Magnitude();
    if (length < 0.1f)
        return;
    along = along / length;
    // Outward: up and away from the cabin's middle.
    Vector3 normal{0, along.z, -along.y};
    if (normal.y < 0)
        normal = -normal;
    float wa = c.HalfWidthAt(s, p.y), wb = c.HalfWidthAt(s, q.y);
    std::vector<Vector2> flat = Inset({{-wa, 0}, {wa, 0}, {wb, length}, {-wb, length}}, frame);
    std::vector<Vector3> corners;
    std::vector<Color> colours;
    Vector3 base{0, p.y, p.x};
    for (Vector2 f : flat) {
        Vector3 at = base + along * f.y + Vector3{f.x, 0, 0} + normal * 0.012f;
        corners.push_back(at);
        colours.push_back(Mix(kGlassLow, kGlassHigh, (at.y - c.BeltY) / (s.RoofY - c.BeltY)));
    }
    dark.Polygon(corners, normal, colours);
}

// A side window: a polygon in (z, y) on the cabin's side, inset into its frame.
void SideGlass(ShapeWriter& dark, const Style& s, const Cabin& c, std::vector<Vector2> outline) {
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vector3> corners;
        std::vector<Color> colours;
        for (Vector2 p : Inset(outline, 0.055f)) {
            corners.push_back({side * (c.HalfWidthAt(s, p.y) + 0.012f), p.y, p.x});
            colours.push_back(Mix(kGlassLow, kGlassHigh, (p.y - c.BeltY) / (s.RoofY - c.BeltY)));
        }
        dark.Polygon(corners, {side, 0, 0}, colours);
    }
}

// Pieces of each wheel arch at each level of detail; the coarse arch still
// clears the tyre (its pieces stay over 0.34 m from the wheel's centre).
int ArchPieces(CarShape::Detail detail) {
    switch (detail) {
        case CarShape::Detail::Full:
            return 5;
        case CarShape::Detail::Coarse:
            return 3;
        case CarShape::Detail::Shadow:
            break;
    }
    return 0;
}

// The shadow a body casts: one convex solid, the body's side outline (nose,
// bonnet, windscreen, roof, rear window, tail, the sills) drawn round and
// carried across its whole width. Flattened along the sun's rays, a convex
// solid's faces turned to the sun cover its shadow exactly once, in a few
// dozen triangles; the cabin, a little narrower than the body, casts a
// shadow a few centimetres wider than its own.
MeshData BuildShadowHull(const Style& s) {
    std::vector<Vector2> points = TopLine(s);
    for (Vector2 p : BottomLine(s, 0))
        points.push_back(p);
    for (Vector2 p : CabinOf(s).Top)
        points.push_back(p);
    // The outline in (z, y): the points' convex hull, counter-clockwise.
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    auto turn = [](Vector2 o, Vector2 a, Vector2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = hull.size();
        for (Vector2 p : points) {
            while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), p) <= 1e-6f)
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();  // the next pass starts where this one ends
        std::reverse(points.begin(), points.end());
    }
    ShapeWriter body(CarShape::BodyCentre(), CarShape::BodyScale(), false);
    const float w = s.HalfWidth;
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vector3> face;
        for (Vector2 p : hull)
            face.push_back({side * w, p.y, p.x});
        body.Polygon(face, {side, 0, 0});
    }
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Vector2 a = hull[i], b = hull[(i + 1) % hull.size()];
        // Counter-clockwise in (z, y): the outside is to the right of a -> b.
        body.Polygon({{-w, a.y, a.x}, {w, a.y, a.x}, {w, b.y, b.x}, {-w, b.y, b.x}},
                     {0, -(b.x - a.x), b.y - a.y});
    }
    return body.Take();
}

MeshData BuildBodyShape(const Style& s, CarShape::Detail detail) {
    if (detail == CarShape::Detail::Shadow)
        return BuildShadowHull(s);
    ShapeWriter body(CarShape::BodyCentre(), CarShape::BodyScale(), false);
    const std::vector<Vector2> top = TopLine(s), bottom = BottomLine(s, ArchPieces(detail));
    std::vector<float> zs;
    for (const auto* line : {&top, &bottom})
        for (Vector2 p : *line)
            zs.push_back(p.x);
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float b) { return b - a < 1e-3f; }),
             zs.end());
    const float w = s.HalfWidth;
    auto topAt = [&](float z) { return std::max(At(top, z), At(bottom, z) + 0.05f); };
    for (std::size_t i = 0; i + 1 < zs.size(); ++i) {
        float z0 = zs[i], z1 = zs[i + 1];
        float b0 = At(bottom, z0), b1 = At(bottom, z1), t0 = topAt(z0), t1 = topAt(z1);
        for (float side : {-1.0f, 1.0f})
            body.Polygon({{side * w, b0, z0}, {side * w, b1, z1}, {side * w, t1, z1},
                          {side * w, t0, z0}},
                         {side, 0, 0});
        body.Polygon({{-w, t0, z0}, {w, t0, z0}, {w, t1, z1}, {-w, t1, z1}},
                     {0, z1 - z0, -(t1 - t0)});
    }
    const float zn = zs.front(), zt = zs.back();
    body.Polygon({{-w, At(bottom, zn), zn}, {w, At(bottom, zn), zn}, {w, topAt(zn), zn},
                  {-w, topAt(zn), zn}},
                 Vector3::Forward());
    body.Polygon({{-w, At(bottom, zt), zt}, {w, At(bottom, zt), zt}, {w, topAt(zt), zt},
                  {-w, topAt(zt), zt}},
                 Vector3::Back());

    // The cabin: a tapering solid over the lower body; glass goes on it.
    const Cabin c = CabinOf(s);
    for (std::size_t i = 0; i + 1 < c.Top.size(); ++i) {
        Vector2 p = c.Top[i], q = c.Top[i + 1];
        float wb = c.HalfWidthAt(s, c.Bottom), wp = c.HalfWidthAt(s, p.y),
              wq = c.HalfWidthAt(s, q.y);
        for (float side : {-1.0f, 1.0f})
            body.Polygon({{side * wb, c.Bottom, p.x}, {side * wb, c.Bottom, q.x},
                          {side * wq, q.y, q.x}, {side * wp, p.y, p.x}},
                         {side, 0, 0});
        body.Polygon({{-wp, p.y, p.x}, {wp, p.y, p.x}, {wq, q.y, q.x}, {-wq, q.y, q.x}},
                     {0, q.x - p.x, -(q.y - p.y)});
    }
    for (std::size_t end : {std::size_t{0}, std::size_t{3}}) {
        Vector2 p = c.Top[end];
        float wb = c.HalfWidthAt(s, c.Bottom), wp = c.HalfWidthAt(s, p.y);
        body.Polygon({{-wb, c.Bottom, p.x}, {wb, c.Bottom, p.x}, {wp, p.y, p.x}, {-wp, p.y, p.x}},
                     end == 0 ? Vector3::Forward() : Vector3::Back());
    }
    if (detail != CarShape::Detail::Full)
        return body.Take();  // a few pixels, or a shadow: no mirrors
    // Door mirrors at the windscreen's foot.
    const float mirrorY = c.Top[0].y + 0.1f;
    for (float side : {-1.0f, 1.0f})
        body.Box({side * std::min(c.HalfWidthAt(s, mirrorY) + 0.09f, 0.9f), mirrorY,
                  s.WindscreenZ + 0.22f},
                 {0.15f, 0.1f, 0.08f});
    return body.Take();
}

MeshData BuildDarkShape(const Style& s, CarShape::Detail detail) {
    ShapeWriter dark(CarShape::BodyCentre(), CarShape::BodyScale(), true);
    // The dark parts cast no shadow: a shadow's detail is the coarse one.
    const std::vector<Vector2> bottom =
        BottomLine(s, ArchPieces(detail == CarShape::Detail::Full ? detail
                                                                   : CarShape::Detail::Coarse));
    const float w = s.HalfWidth;
    // The insides of the wheel arches and the underside but for the flat
    // stretch between the arches, which faces the ground below every camera.
    for (std::size_t i = 0; i + 1 < bottom.size(); ++i) {
        Vector2 p = bottom[i], q = bottom[i + 1];
        if (q.x - p.x < 1e-3f || (p.y == s.Sill && q.y == s.Sill))
            continue;
        dark.Polygon({{-w, p.y, p.x}, {w, p.y, p.x}, {w, q.y, q.x}, {-w, q.y, q.x}},
                     {0, -(q.x - p.x), q.y - p.y}, kUnderside);
    }
    // Liners behind the wheels, so no one sees through the arches.
    for (float axle : {-CarShape::AxleOffset, CarShape::AxleOffset})
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (CarShape::TrackHalfWidth - CarShape::WheelWidth * 0.5f - 0.03f);
            std::vector<Vector3> liner;
            for (Vector2 p : bottom)
                if (std::fabs(p.x - axle) <= s.ArchRadius + 1e-3f)
                    liner.push_back({x, p.y, p.x});
            dark.Polygon(liner, {side, 0, 0}, kUnderside);
        }
    // Bumpers (without the faces inside the body and underneath), the
    // grille and the sills.
    dark.Box({0, s.NoseBottom + 0.085f, s.NoseZ + 0.03f}, {2 * w - 0.02f, 0.17f, 0.12f}, kBumper,
             {Vector3::Back(), Vector3::Down()});
    dark.Box({0, s.TailBottom + 0.085f, s.TailZ - 0.03f}, {2 * w - 0.02f, 0.17f, 0.12f}, kBumper,
             {Vector3::Forward(), Vector3::Down()});
    const float grilleLow = s.NoseBottom + 0.19f, grilleHigh = s.NoseTop - 0.05f;
    if (grilleHigh > grilleLow + 0.04f) {
        const float gw = w - 0.46f, z = s.NoseZ - 0.008f;
        dark.Polygon({{-gw, grilleLow, z}, {gw, grilleLow, z}, {gw, grilleHigh, z},
                      {-gw, grilleHigh, z}},
                     Vector3::Forward(), kGrille);
    }
    const float sillFrom = -CarShape::AxleOffset + s.ArchRadius + 0.02f, sillTo = -sillFrom;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (w + 0.008f);
        dark.Polygon({{x, s.Sill, sillFrom}, {x, s.Sill, sillTo}, {x, s.Sill + 0.09f, sillTo},
                      {x, s.Sill + 0.09f, sillFrom}},
                     {side, 0, 0}, kBumper);
    }

    // Glass: windscreen, rear window and the side windows either side of
    // the middle pillar.
    const Cabin c = CabinOf(s);
    SlopedGlass(dark, s, c, 0, 1, 0.07f);
    SlopedGlass(dark, s, c, 2, 3, 0.07f);
    const Vector2 a = c.Top[0], b = c.Top[1], r = c.Top[2], e = c.Top[3];
    auto belt = [&](float z) { return a.y + (e.y - a.y) * (z - a.x) / (e.x - a.x); };
    const float pillar = b.x + (r.x - b.x) * s.PillarShare;
    const float front = std::min(pillar, r.x) - (s.RearSideWindows ? 0.045f : 0.0f);
    std::vector<Vector2> frontWindow = {a, b};
    if (front > b.x + 0.05f)
        frontWindow.push_back({front, s.RoofY});
    frontWindow.push_back({front, belt(front)});
    SideGlass(dark, s, c, frontWindow);
    if (s.RearSideWindows) {
        const float back = pillar + 0.045f;
        SideGlass(dark, s, c, {{back, belt(back)}, {back, s.RoofY}, r, e});
    }
    return dark.Take();
}

std::string StyleMeshName(const char* part, CarBodyStyle style) {
    return std::string("Car") + part + "." + StyleOf(style).Name;
}

}  // namespace

MeshData CarShape::BuildBody(CarBodyStyle style, Detail detail) {
    return BuildBodyShape(StyleOf(style), detail);
}

MeshData CarShape::BuildDarkParts(CarBodyStyle style, Detail detail) {
    return BuildDarkShape(StyleOf(style), detail);
}

namespace {

const Color kTread = Color::Hex(0x1c1c1f), kSidewall = Color::Hex(0x29292d);
const Color kWell = Color::Hex(0x4d5056), kSpoke = Color::Hex(0xc6cad0),
            kSpokeGap = Color::Hex(0x5e626a);

}  // namespace

MeshData CarShape::BuildWheel() {
    // In the wheel's own unit space: axle along X, diameter 1.
    ShapeWriter wheel({0, 0, 0}, {1, 1, 1}, true);
    const Color tread = kTread, sidewall = kSidewall;
    const Color well = kWell, spoke = kSpoke, gap = kSpokeGap;
    constexpr int kSegments = 12;
    const float outer = 0.5f, rim = 0.35f, face = 0.5f, dish = 0.42f;
    auto ring = [](float x, float r, int k) {
        float a = 2 * kPi * static_cast<float>(k) / kSegments;
        return Vector3{x, r * std::cos(a), r * std::sin(a)};
    };
    for (int k = 0; k < kSegments; ++k) {
        float mid = 2 * kPi * (static_cast<float>(k) + 0.5f) / kSegments;
        Vector3 radial{0, std::cos(mid), std::sin(mid)};
        wheel.Polygon({ring(-face, outer, k), ring(face, outer, k), ring(face, outer, k + 1),
                       ring(-face, outer, k + 1)},
                      radial, tread);
        for (float side : {-1.0f, 1.0f}) {
            wheel.Polygon({ring(side * face, outer, k), ring(side * face, outer, k + 1),
                           ring(side * face, rim, k + 1), ring(side * face, rim, k)},
                          {side, 0, 0}, sidewall);
            wheel.Polygon({ring(side * face, rim, k), ring(side * face, rim, k + 1),
                           ring(side * dish, rim, k + 1), ring(side * dish, rim, k)},
                          -radial, well);
            // Alternate light spokes and dark gaps show the wheel turning.
            wheel.Polygon({{side * dish, 0, 0}, ring(side * dish, rim, k),
                           ring(side * dish, rim, k + 1)},
                          {side, 0, 0}, k % 2 == 0 ? spoke : gap);
        }
    }
    return wheel.Take();
}

namespace {

// From the car's frame (metres) into the unit space of its body shape.
Matrix4x4 CarToBody() {
    const Vector3 c = CarShape::BodyCentre(), s = CarShape::BodyScale();
    return Matrix4x4::TRS({-c.x / s.x, -c.y / s.y, -c.z / s.z}, Quaternion::Identity(),
                          {1 / s.x, 1 / s.y, 1 / s.z});
}

}  // namespace

MeshData CarShape::BuildParkedTrim(CarBodyStyle style, Detail detail) {
    MeshData trim = BuildDarkParts(style, detail);
    const MeshData wheel = detail == Detail::Full ? BuildWheel() : BuildCoarseWheel();
    const Matrix4x4 toBody = CarToBody();
    for (int i = 0; i < 4; ++i)
        trim.Append(wheel,
                    toBody * Matrix4x4::TRS(WheelCentre(i), Quaternion::Identity(), WheelScale()));
    return trim;
}

MeshData CarShape::BuildParkedLamps(CarBodyStyle style) {
    // Each lamp a box standing out of the body, without its face inside it.
    ShapeWriter lamps(BodyCentre(), BodyScale(), true);
    const Lamps& l = LampsOf(style);
    for (std::size_t k = 0; k < 2; ++k) {
        lamps.Box(l.Head[k].Centre, l.Head[k].Size, HeadlightColor(), {Vector3::Back()});
        lamps.Box(l.Tail[k].Centre, l.Tail[k].Size, TailLightColor(false), {Vector3::Forward()});
        lamps.Box(l.Reverse[k].Centre, l.Reverse[k].Size, ReverseLightColor(false),
                  {Vector3::Forward()});
    }
    return lamps.Take();
}

MeshData CarShape::BuildCoarseWheel() {
    // The wheel as seen from afar: eight sides, each face a tyre ring round
    // a flat rim of the spokes' mean shade; no dish, no spokes.
    ShapeWriter wheel({0, 0, 0}, {1, 1, 1}, true);
    constexpr int kSegments = 8;
    const float outer = 0.5f, rim = 0.35f, face = 0.5f;
    const Color hub = Mix(kSpoke, kSpokeGap, 0.5f);
    auto ring = [](float x, float r, int k) {
        float a = 2 * kPi * static_cast<float>(k) / kSegments;
        return Vector3{x, r * std::cos(a), r * std::sin(a)};
    };
    for (int k = 0; k < kSegments; ++k) {
        float mid = 2 * kPi * (static_cast<float>(k) + 0.5f) / kSegments;
        wheel.Polygon({ring(-face, outer, k), ring(face, outer, k), ring(face, outer, k + 1),
                       ring(-face, outer, k + 1)},
                      {0, std::cos(mid), std::sin(mid)}, kTread);
        for (float side : {-1.0f, 1.0f})
            wheel.Polygon({ring(side * face, outer, k), ring(side * face, outer, k + 1),
                           ring(side * face, rim, k + 1), ring(side * face, rim, k)},
                          {side, 0, 0}, kSidewall);
    }
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vector3> disc;
        for (int k = 0; k < kSegments; ++k)
            disc.push_back(ring(side * face, rim, k));
        wheel.Polygon(disc, {side, 0, 0}, hub);
    }
    return wheel.Take();
}

MeshId CarShape::Body(CarBodyStyle style) {
    static std::array<std::optional<MeshId>, kStyleCount> ids;
    auto& id = ids[static_cast<std::size_t>(&StyleOf(style) - kStyles)];
    if (!id) {
        const std::string name = StyleMeshName("Body", style);
        id = MeshLibrary::Add(name, BuildBody(style));
        // Far away the body is its coarse self; near or far, it casts the
        // shadow of a plain hull.
        const MeshId shadow = MeshLibrary::Add(name + ".Shadow", BuildBody(style, Detail::Shadow));
        const MeshId coarse = MeshLibrary::Add(name + ".Coarse", BuildBody(style, Detail::Coarse));
        MeshLibrary::SetStandIns(coarse, {std::nullopt, 0, shadow});
        MeshLibrary::SetStandIns(*id, {coarse, CoarseCarPixels, shadow});
    }
    return *id;
}

MeshId CarShape::DarkParts(CarBodyStyle style) {
    static std::array<std::optional<MeshId>, kStyleCount> ids;
    auto& id = ids[static_cast<std::size_t>(&StyleOf(style) - kStyles)];
    if (!id) {
        const std::string name = StyleMeshName("DarkParts", style);
        id = MeshLibrary::Add(name, BuildDarkParts(style));
        const MeshId coarse =
            MeshLibrary::Add(name + ".Coarse", BuildDarkParts(style, Detail::Coarse));
        MeshLibrary::SetStandIns(*id, {coarse, CoarseCarPixels, std::nullopt});
    }
    return *id;
}

MeshId CarShape::ParkedTrim(CarBodyStyle style) {
    static std::array<std::optional<MeshId>, kStyleCount> ids;
    auto& id = ids[static_cast<std::size_t>(&StyleOf(style) - kStyles)];
    if (!id) {
        const std::string name = StyleMeshName("ParkedTrim", style);
        id = MeshLibrary::Add(name, BuildParkedTrim(style));
        const MeshId coarse = MeshLibrary::Add(name + ".Coarse", BuildParkedTrim(style, Detail::Coarse));
        MeshLibrary::SetStandIns(*id, {coarse, CoarseCarPixels, std::nullopt});
    }
    return *id;
}

MeshId CarShape::ParkedLamps(CarBodyStyle style) {
    static std::array<std::optional<MeshId>, kStyleCount> ids;
    auto& id = ids[static_cast<std::size_t>(&StyleOf(style) - kStyles)];
    if (!id)
        id = MeshLibrary::Add(StyleMeshName("ParkedLamps", style), BuildParkedLamps(style));
    return *id;
}

MeshId CarShape::Wheel() {
    static const MeshId id = [] {
        const MeshId wheel = MeshLibrary::Add("CarWheel", BuildWheel());
        MeshLibrary::StandIns standIns;
        standIns.Coarse = MeshLibrary::Add("CarWheel.Coarse", BuildCoarseWheel());
        standIns.CoarsePixels = CoarseWheelPixels;
        MeshLibrary::SetStandIns(wheel, standIns);
        return wheel;
    }();
    return id;
}

const CarShape::Lamps& CarShape::LampsOf(CarBodyStyle style) {
    static const std::array<Lamps, kStyleCount> all = [] {
        std::array<Lamps, kStyleCount> made{};
        for (int i = 0; i < kStyleCount; ++i) {
            const Style& s = kStyles[i];
            const float tailTop = TopLine(s).back().y;
            Lamps& l = made[static_cast<std::size_t>(i)];
            for (std::size_t k = 0; k < 2; ++k) {
                const float side = k == 0 ? -1.0f : 1.0f;
                l.Head[k] = {{side * (s.HalfWidth - 0.24f), s.NoseTop - 0.09f, s.NoseZ - 0.005f},
                             {0.32f, 0.11f, 0.04f}};
                l.Tail[k] = {{side * (s.HalfWidth - 0.22f), tailTop - 0.1f, s.TailZ + 0.005f},
                             {0.34f, 0.12f, 0.04f}};
                l.Reverse[k] = {{side * (s.HalfWidth - 0.47f), tailTop - 0.1f, s.TailZ + 0.005f},
                                {0.13f, 0.09f, 0.04f}};
            }
        }
        return made;
    }();
    return all[static_cast<std::size_t>(&StyleOf(style) - kStyles)];
}

Color CarShape::HeadlightColor() {
    return Color::Hex(0xfff3c4);
}

Color CarShape::TailLightColor(bool braking) {
    return braking ? Color::Hex(0xff3b3b) : Color::Hex(0x9e1b22);
}

Color CarShape::ReverseLightColor(bool reversing) {
    return reversing ? Color::White() : Color::Hex(0x8f949b);
}

Vector3 CarShape::Size(CarBodyStyle style) {
    const Style& s = StyleOf(style);
    return {2 * s.HalfWidth, s.RoofY, s.TailZ - s.NoseZ};
}

Vector3 CarShape::WheelCentre(int index) {
    float x = (index % 2 == 0) ? -TrackHalfWidth : TrackHalfWidth;
    float z = index < 2 ? -AxleOffset : AxleOffset;
    return {x, WheelRadius, z};
}

void CarShape::AddBody(DrawList& list, const Matrix4x4& pose, Color paint, CarBodyStyle style,
                       CarLampState lampState) {
    // The body casts the car's shadow; the dark parts and lamps would only
    // darken it twice and cost another pass.
    const Matrix4x4 frame = pose * Matrix4x4::TRS(BodyCentre(), Quaternion::Identity(), BodyScale());
    list.Add(Body(style), frame, Material::Solid(paint));
    Material dark = Material::Solid(Color::White());
    dark.CastsShadow = false;
    list.Add(DarkParts(style), frame, dark);
    const Lamps& lamps = LampsOf(style);
    auto lamp = [&](const CarLamp& l, Color c) {
        list.Add(MeshId::Box, pose * Matrix4x4::TRS(l.Centre, Quaternion::Identity(), l.Size),
                 Material::Flat(c));
    };
    for (std::size_t k = 0; k < 2; ++k) {
        lamp(lamps.Head[k], HeadlightColor());
        lamp(lamps.Tail[k], TailLightColor(lampState.Braking));
        lamp(lamps.Reverse[k], ReverseLightColor(lampState.Reversing));
    }
}

void CarShape::AddWheel(DrawList& list, const Matrix4x4& pose, Vector3 centre, float steerDegrees,
                        float spinDegrees) {
    Quaternion rotation = Quaternion::Euler(0, steerDegrees, 0) * Quaternion::Euler(spinDegrees, 0, 0);
    Material tyre = Material::Solid(Color::White());
    tyre.CastsShadow = false;
    list.Add(Wheel(), pose * Matrix4x4::TRS(centre, rotation, WheelScale()), tyre);
}

void CarShape::Add(DrawList& list, const Matrix4x4& pose, Color paint, CarBodyStyle style) {
    AddBody(list, pose, paint, style);
    for (int i = 0; i < 4; ++i)
        AddWheel(list, pose, WheelCentre(i));
}
