#include "game/LotScenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatch.h"
#include "game/ThemeLook.h"

namespace {

using namespace Engine;

constexpr float kDegrees = 57.29578f;

// The scenery under construction: its root, and the batch its pieces are
// merged into (scenery never moves).
struct Dressing {
    GameObject& Root;
    StaticBatch& Batch;
};

Matrix4x4 PieceModel(Vector3 centre, Vector3 size, float yaw) {
    return Matrix4x4::TRS(centre, yaw != 0 ? Quaternion::Euler(0, yaw, 0) : Quaternion::Identity(),
                          size);
}

// A piece of scenery in the root's frame, drawn as part of the batch.
void Piece(Dressing& d, MeshId mesh, Vector3 centre, Vector3 size, const Material& material,
           float yaw = 0) {
    d.Batch.Add(mesh, PieceModel(centre, size, yaw), material);
}

// A piece with an object of its own, placed as Piece places it.
GameObject& PieceObject(Dressing& d, const std::string& name, Vector3 centre, Vector3 size,
                        float yaw = 0) {
    GameObject& part = GameObject::Create(name, &d.Root.GetTransform());
    part.GetTransform().SetLocalPosition(centre);
    if (yaw != 0)
        part.GetTransform().SetLocalRotation(Quaternion::Euler(0, yaw, 0));
    part.GetTransform().SetLocalScale(size);
    return part;
}

// A pole or a trunk: an upright cylinder of eight sides with a top but no
// bottom (it stands on the ground, where no one sees its foot). Scenery
// merges its pieces' shapes as they are, so the renderer cannot swap a
// cheaper one in from afar; this one looks the same as the built-in twelve
// sides on anything this thin, in half the triangles.
MeshId Post() {
    static const MeshId id = MeshLibrary::Add("Scenery.Post", MeshData::Cylinder(8, false));
    return id;
}

Material NoShadow(Material m) {
    m.CastsShadow = false;
    return m;
}

// Fine detail that the lowest graphics quality leaves out.
Material Detail(Material m) {
    m.Detail = true;
    return m;
}

// A lit, unshadowed glow: lamp heads, lit windows, bulbs.
Material Glow(Color c) {
    return Material::Flat(c);
}

// The four sides of the lot, each as its middle point on the edge, the
// direction along it, the outward normal and its length.
struct Side {
    Vector2 Middle, Along, Out;
    float Length;
};

std::array<Side, 4> SidesOf(const LevelLayout& l) {
    const float hx = l.GroundSize.x / 2, hz = l.GroundSize.y / 2;
    return {{{{-hx, 0}, {0, 1}, {-1, 0}, l.GroundSize.y},
             {{hx, 0}, {0, 1}, {1, 0}, l.GroundSize.y},
             {{0, -hz}, {1, 0}, {0, -1}, l.GroundSize.x},
             {{0, hz}, {1, 0}, {0, 1}, l.GroundSize.x}}};
}

Vector3 OnGround(Vector2 p, float y) {
    return {p.x, y, p.y};
}

// Yaw (degrees) that turns a shape's local +X along `along`.
float YawAlong(Vector2 along) {
    return std::atan2(-along.y, along.x) * kDegrees;
}

// Distance from p to the rectangle of `half` sizes at `centre`, turned by yaw.
float DistanceToBox(Vector2 p, Vector2 centre, Vector2 half, float yawDegrees) {
    const float a = yawDegrees / kDegrees, c = std::cos(a), s = std::sin(a);
    const float dx = p.x - centre.x, dz = p.y - centre.y;
    // Into the box's frame (the inverse of the layout's turn).
    const float lx = dx * c - dz * s, lz = dx * s + dz * c;
    const float ox = std::max(std::fabs(lx) - half.x, 0.0f);
    const float oz = std::max(std::fabs(lz) - half.y, 0.0f);
    return std::hypot(ox, oz);
}

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + ab.x * t), p.y - (a.y + ab.y * t));
}

Vector2 Flat(const Vector3& v) {
    return {v.x, v.z};
}

// --- outdoors ------------------------------------------------------------

void AddCurbAndFence(Dressing& root, const LevelLayout& l, const ThemeLook& look) {
    const Material curb = NoShadow(Material::Solid(look.Curb));
    const Material metal = Detail(NoShadow(Material::Solid(Color::Hex(0x36493f))));
    for (const Side& side : SidesOf(l)) {
        const float yaw = YawAlong(side.Along);
        const float length = side.Length + 1.2f;  // meets the next side at the corner
        Piece(root, MeshId::Box, OnGround(side.Middle + side.Out * 0.3f, 0.075f),
              {length, 0.15f, 0.6f}, curb, yaw);
        // Two rails and a post every 3 m, rising above the lot's low wall.
        const Vector2 line = side.Middle + side.Out * 0.45f;
        for (float y : {1.15f, 1.95f})
            Piece(root, MeshId::Box, OnGround(line, y), {length, 0.06f, 0.05f}, metal, yaw);
        const int posts = std::max(2, static_cast<int>(std::round(length / 3.0f)));
        for (int i = 0; i <= posts; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(posts) - 0.5f;
            Piece(root, MeshId::Box, OnGround(line + side.Along * (t * length), 1.0f),
                  {0.08f, 2.0f, 0.08f}, metal, yaw);
        }
    }
}

void AddLamp(Dressing& root, Vector2 foot, Vector2 inward, const ThemeLook& look) {
    const Material pole = Material::Solid(Color::Hex(0x5d6268));
    const float height = 6.2f, reach = 1.9f;
    Piece(root, Post(), OnGround(foot, height / 2), {0.16f, height, 0.16f}, pole);
    const float yaw = YawAlong(inward);
    Piece(root, MeshId::Box, OnGround(foot + inward * (reach / 2), height - 0.05f),
          {reach, 0.1f, 0.1f}, NoShadow(pole), yaw);
    const Vector2 head = foot + inward * reach;
    const Material lamp =
        look.LampsLit ? Glow(Color::Hex(0xfff0c2)) : NoShadow(Material::Solid(Color::Hex(0xc9cdd2)));
    Piece(root, MeshId::Box, OnGround(head, height - 0.16f), {0.62f, 0.14f, 0.32f}, lamp, yaw);
    if (look.Dark) {
        // The pool of light on the asphalt under the head.
        Material pool{Color::Hex(0xffd98f), 0.17f, MaterialStyle::Unlit, false};
        Piece(root, MeshId::Cylinder, OnGround(head + inward * 1.2f, 0.03f), {8.0f, 0.01f, 8.0f},
              pool);
    }
}

void AddLamps(Dressing& root, const LevelLayout& l, const ThemeLook& look) {
    for (const Side& side : SidesOf(l)) {
        const int count = std::max(1, static_cast<int>(std::round(side.Length / 16.0f)));
        for (int i = 0; i < count; ++i) {
            const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count) - 0.5f;
            const Vector2 foot = side.Middle + side.Out * 1.0f + side.Along * (t * side.Length);
            AddLamp(root, foot, side.Out * -1.0f, look);
        }
    }
}

void AddTree(Dressing& root, Vector2 at, int variant) {
    const Material bark = Material::Solid(Color::Hex(0x6b4a2f));
    const Material leaves = Material::Solid(Color::Hex(variant % 2 ? 0x3f7a3a : 0x4d8a3f));
    const Material light = Material::Solid(Color::Hex(0x5f9c4a));
    Piece(root, Post(), OnGround(at, 1.1f), {0.32f, 2.2f, 0.32f}, bark);
    const float yaw = static_cast<float>(variant * 37 % 90);
    Piece(root, MeshId::Box, OnGround(at, 2.9f), {2.6f, 1.9f, 2.6f}, leaves, yaw + 45);
    Piece(root, MeshId::Box, OnGround(at, 4.1f), {1.7f, 1.2f, 1.7f}, light, yaw);
}

void AddPlanter(Dressing& root, Vector2 at, float yaw) {
    Piece(root, MeshId::Box, OnGround(at, 0.3f), {2.4f, 0.6f, 1.2f},
          Material::Solid(Color::Hex(0xa29d92)), yaw);
    Piece(root, MeshId::Box, OnGround(at, 0.85f), {2.1f, 0.5f, 0.9f},
          Material::Solid(Color::Hex(0x4a8a3e)), yaw);
}

// Trees in the verge between the lamps, a planter every third place.
void AddGreenery(Dressing& root, const LevelLayout& l) {
    int n = 0;
    for (const Side& side : SidesOf(l)) {
        const int count = std::max(1, static_cast<int>(std::round(side.Length / 9.0f)));
        for (int i = 0; i < count; ++i, ++n) {
            const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count) - 0.5f;
            const Vector2 along = side.Along * (t * side.Length);
            if (n % 3 == 2)
                AddPlanter(root, side.Middle + side.Out * 2.0f + along, YawAlong(side.Along));
            else
                AddTree(root, side.Middle + side.Out * 3.8f + along, n);
        }
    }
}

// Window bands, one per storey, on a facade of `width` facing `out`.
void AddWindows(Dressing& root, Vector2 face, Vector2 along, Vector2 out, float width,
                float height, int seed, const ThemeLook& look) {
    const float yaw = YawAlong(along);
    int storey = 0;
    for (float y = 1.9f; y + 1.0f < height; y += 3.0f, ++storey) {
        const bool lit = look.Dark ? (storey + seed) % 2 == 0
                                   : look.LampsLit && (storey + seed) % 3 == 0;
        // Dark glass is detail; lit windows are what a night scene is made of.
        const Material glass = lit ? Glow(Color::Hex(0xffd58c))
                                   : Detail(NoShadow(Material::Solid(Color::Hex(0x3d5268))));
        Piece(root, MeshId::Box, OnGround(face + out * 0.04f, y), {width - 1.4f, 1.1f, 0.1f},
              glass, yaw);
    }
}

// A ring of buildings beyond the verge, their fronts towards the lot.
void AddBuildings(Dressing& root, const LevelLayout& l, const ThemeLook& look) {
    static constexpr float Widths[] = {14, 10, 18, 12, 16};
    static constexpr float Heights[] = {9, 14, 7.5f, 11, 17};
    static constexpr std::uint32_t Facades[] = {0xb8a48c, 0x8f9aa3, 0xc9c2b5, 0x7d6f63, 0xa3887a};
    const float setback = 10.0f, depth = 10.0f;
    int n = 0;
    for (const Side& side : SidesOf(l)) {
        // The long sides reach past the corners; the ends fill between them.
        const bool longSide = side.Along.y != 0;
        const float span = side.Length + (longSide ? 2 * (setback + depth) : 0.0f);
        float s = -span / 2;
        while (s < span / 2 - 4) {
            const float w = std::min(Widths[n % 5], span / 2 - s);
            const float h = Heights[(n * 3) % 5];
            const Vector2 centre =
                side.Middle + side.Out * (setback + depth / 2) + side.Along * (s + w / 2);
            Piece(root, MeshId::Box, OnGround(centre, h / 2), {w, h, depth},
                  NoShadow(Material::Solid(Color::Hex(Facades[n % 5]))), YawAlong(side.Along));
            AddWindows(root, centre - side.Out * (depth / 2), side.Along, side.Out * -1.0f, w, h,
                       n, look);
            s += w + 2.0f;
            ++n;
        }
    }
}

// Strings of bulbs across the lot, high over the cars.
void AddBulbStrings(Dressing& root, const LevelLayout& l) {
    static constexpr std::uint32_t Colours[] = {0xffd65c, 0xff6b5c, 0x6bd1ff, 0x9dff7a};
    const Material cable = NoShadow(Material::Solid(Color::Hex(0x222222)));
    const float hz = l.GroundSize.y / 2;
    const int strings = std::max(2, static_cast<int>(l.GroundSize.y / 14.0f));
    for (int k = 0; k < strings; ++k) {
        const float z = -hz + (static_cast<float>(k) + 0.5f) * l.GroundSize.y /
                                  static_cast<float>(strings);
        Piece(root, MeshId::Box, {0, 5.6f, z}, {l.GroundSize.x, 0.03f, 0.03f}, cable);
        const int bulbs = static_cast<int>(l.GroundSize.x / 1.6f);
        for (int i = 0; i < bulbs; ++i) {
            const float x = -l.GroundSize.x / 2 + (static_cast<float>(i) + 0.5f) * 1.6f;
            Piece(root, MeshId::Box, {x, 5.48f, z}, {0.16f, 0.2f, 0.16f},
                  Glow(Color::Hex(Colours[(i + k) % 4])));
        }
    }
}

// --- underground -----------------------------------------------------------

void AddGarage(Dressing& root, const LevelLayout& l) {
    const float h = LotScenery::CeilingHeight;
    const Material concrete = NoShadow(Material::Solid(Color::Hex(0x8e9094)));
    // The ceiling faces down: seen from below only, so a camera above it
    // still sees the lot.
    GameObject& ceiling =
        PieceObject(root, "Scenery", {0, h, 0}, {l.GroundSize.x + 2, 1, l.GroundSize.y + 2});
    ceiling.GetTransform().SetLocalRotation(Quaternion::Euler(180, 0, 0));
    ceiling.AddComponent<MeshRenderer>(MeshId::Plane, concrete);
    // Walls from the floor up to the ceiling, behind the lot's own walls.
    for (const Side& side : SidesOf(l))
        Piece(root, MeshId::Box, OnGround(side.Middle + side.Out * 0.25f, h / 2),
              {side.Length + 1.0f, h, 0.5f}, Material::Solid(Color::Hex(0x7b7e83)),
              YawAlong(side.Along));

    // Pillars on a grid, where they keep clear of the drive; strip lights
    // between them.
    const float stepX = 8.0f, stepZ = 10.0f;
    const int nx = std::max(1, static_cast<int>((l.GroundSize.x - 4) / stepX));
    const int nz = std::max(1, static_cast<int>((l.GroundSize.y - 4) / stepZ));
    const Material pillar = Material::Solid(Color::Hex(0xa4a6aa));
    const Material band = Material::Solid(Color::Hex(0xe3b521));
    const Material strip = Glow(Color::Hex(0xf2f6ff));
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            const Vector2 at{(static_cast<float>(i) - static_cast<float>(nx - 1) / 2) * stepX,
                             (static_cast<float>(j) - static_cast<float>(nz - 1) / 2) * stepZ};
            if (LotScenery::PillarFits(l, at)) {
                const float s = LotScenery::PillarSize;
                Piece(root, MeshId::Box, OnGround(at, h / 2), {s, h, s}, pillar);
                PieceObject(root, "Pillar", OnGround(at, h / 2), {s, h, s})
                    .AddComponent<BoxCollider>();
                Piece(root, MeshId::Box, OnGround(at, 0.3f), {s + 0.04f, 0.6f, s + 0.04f}, band);
            }
            Piece(root, MeshId::Box, OnGround(at + Vector2{stepX / 2, stepZ / 2}, h - 0.05f),
                  {0.28f, 0.07f, 3.0f}, strip);
        }
}

// --- blocks inside the lot -------------------------------------------------

void DressBlocks(Dressing& root, const LevelLayout& l, const ThemeLook& look) {
    int seed = 0;
    for (const LayoutBox& w : l.Walls) {
        const float height = w.Size.y;
        if (look.Covered) {
            // Under a ceiling, tall walls and pillars reach up to it.
            const float h = LotScenery::CeilingHeight;
            if (height >= 2.5f && height < h)
                Piece(root, MeshId::Box, w.Pose.Position + Vector3{0, (height + h) / 2, 0},
                      {w.Size.x, h - height, w.Size.z}, NoShadow(Material::Solid(w.Color)),
                      w.Pose.Yaw);
            continue;
        }
        if (height < 2.0f || std::min(w.Size.x, w.Size.z) < 3.0f)
            continue;  // low walls, lane walls and pillars stay as they are
        const Vector2 c = Flat(w.Pose.Position);
        const float a = w.Pose.Yaw / kDegrees;
        // The block's own axes on the ground (yaw turns +X towards -Z).
        const Vector2 ax{std::cos(a), -std::sin(a)}, az{std::sin(a), std::cos(a)};
        Piece(root, MeshId::Box, OnGround(c, height + 0.15f),
              {w.Size.x + 0.2f, 0.3f, w.Size.z + 0.2f},
              NoShadow(Material::Solid(Color::Hex(0x5f6166))), w.Pose.Yaw);
        if (height < 3.5f)
            continue;
        for (int sign : {-1, 1}) {
            const float f = static_cast<float>(sign);
            AddWindows(root, c + az * (f * w.Size.z / 2), ax, az * f, w.Size.x, height, seed++,
                       look);
            AddWindows(root, c + ax * (f * w.Size.x / 2), az, ax * f, w.Size.z, height, seed++,
                       look);
        }
    }
}

}  // namespace

bool LotScenery::PillarFits(const LevelLayout& l, Vector2 at) {
    const float half = PillarSize / 2, corner = half * 1.415f;
    if (std::fabs(at.x) > l.GroundSize.x / 2 - 1.2f || std::fabs(at.y) > l.GroundSize.y / 2 - 1.2f)
        return false;
    for (std::size_t i = 0; i + 1 < l.Route.size(); ++i)
        if (DistanceToSegment(at, Flat(l.Route[i].Position), Flat(l.Route[i + 1].Position)) <
            RouteClearance + corner)
            return false;
    if (std::hypot(at.x - l.Spawn.Position.x, at.y - l.Spawn.Position.z) < 4.0f + corner)
        return false;
    const LayoutZone& zone = l.ParkingZone;
    if (DistanceToBox(at, Flat(zone.Pose.Position), zone.Size * 0.5f, zone.Pose.Yaw) <
        1.5f + corner)
        return false;
    for (const auto* boxes : {&l.Walls, &l.Curbs})
        for (const LayoutBox& b : *boxes)
            if (DistanceToBox(at, Flat(b.Pose.Position), {b.Size.x / 2, b.Size.z / 2},
                              b.Pose.Yaw) < 0.5f + corner)
                return false;
    for (const auto* cars : {&l.ParkedCars, &l.TrafficCars})
        for (const LayoutCar& car : *cars)
            if (DistanceToBox(at, Flat(car.Pose.Position), {0.95f, 2.15f}, car.Pose.Yaw) <
                0.6f + corner)
                return false;
    for (const LayoutProp& p : l.Props)
        if (std::hypot(at.x - p.Pose.Position.x, at.y - p.Pose.Position.z) < 1.6f + corner)
            return false;
    return true;
}

GameObject& LotScenery::Build(GameObject& level, const LevelLayout& layout, StaticBatch& look) {
    Dressing root{GameObject::Create("Scenery", &level.GetTransform()), look};
    const ThemeLook theme = ThemeLook::For(layout.Theme);
    if (theme.Covered) {
        AddGarage(root, layout);
    } else {
        AddCurbAndFence(root, layout, theme);
        AddLamps(root, layout, theme);
        AddGreenery(root, layout);
        AddBuildings(root, layout, theme);
        if (theme.Dark)
            AddBulbStrings(root, layout);
    }
    DressBlocks(root, layout, theme);
    return root.Root;
}
