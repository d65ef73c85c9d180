/*
 * Builds, merges and rescales triangle lists held in parallel arrays, where vertex v owns elements
 * v * 3 to v * 3 + 2. The shape builders put their faces together through AddQuad and AddTriangle,
 * which give each face its own corners. Append bakes a transform into a copy of another mesh, and
 * FitIntoUnitCube does the opposite kind of work, taking size and position out of the corners and
 * handing them back as a Placement. Throughout, positions, normals and any colours must stay the
 * same length, since later steps index them by the same vertex number.
 */
#include "engine/render/MeshData.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/math/Quaternion.h"

namespace Engine {

namespace {

// Without `rgb` the colour array is left alone, so a mesh must be given a colour for all its
// corners or for none; a mixture would put colours on the wrong vertices.
std::uint32_t AddVertex(MeshData& mesh, const float (&p)[3], const float (&n)[3],
                        const float* rgb) {
    auto index = static_cast<std::uint32_t>(mesh.VertexCount());
    mesh.Positions.insert(mesh.Positions.end(), {p[0], p[1], p[2]});
    mesh.Normals.insert(mesh.Normals.end(), {n[0], n[1], n[2]});
    if (rgb != nullptr)
        mesh.Colors.insert(mesh.Colors.end(), {rgb[0], rgb[1], rgb[2]});
    return index;
}

// Room for `extra` more elements, growing by at least half the capacity: a
// reserve of the exact new size on every append would copy the whole vector
// each time, and merging a lot's scenery shape by shape would be quadratic.
template <typename T>
void Grow(std::vector<T>& v, std::size_t extra) {
    // With 90 elements, a capacity of 100 and 30 more to come, 120 are needed and 150 are
    // reserved.
    const std::size_t need = v.size() + extra;
    if (need > v.capacity())
        v.reserve(std::max(need, v.capacity() + v.capacity() / 2));
}

}  // namespace

void MeshData::AddQuad(const float (&a)[3], const float (&b)[3], const float (&c)[3],
                       const float (&d)[3], const float (&normal)[3], const float* rgb) {
    std::uint32_t ia = AddVertex(*this, a, normal, rgb), ib = AddVertex(*this, b, normal, rgb),
                  ic = AddVertex(*this, c, normal, rgb), id = AddVertex(*this, d, normal, rgb);
    // Splits the quad along a-c; both halves keep the winding of a-b-c-d, so the two triangles
    // face the same way.
    Indices.insert(Indices.end(), {ia, ib, ic, ia, ic, id});
}

void MeshData::AddTriangle(const float (&a)[3], const float (&b)[3], const float (&c)[3],
                           const float (&normal)[3], const float* rgb) {
    std::uint32_t ia = AddVertex(*this, a, normal, rgb), ib = AddVertex(*this, b, normal, rgb),
                  ic = AddVertex(*this, c, normal, rgb);
    Indices.insert(Indices.end(), {ia, ib, ic});
}

// `other` must be a different mesh from this one: its indices are read while this mesh's grow, and
// the loop over them would not end.
void MeshData::Append(const MeshData& other, const Matrix4x4& transform, const float* rgb) {
    const std::size_t first = VertexCount(), n = other.VertexCount();
    const bool colours = !Colors.empty() || !other.Colors.empty() || rgb != nullptr;
    // Corners already here turn white before coloured ones join them, which keeps the colours in
    // step with the positions.
    if (colours && Colors.empty())
        Colors.assign(first * 3, 1.0f);
    // The cofactors of the transform's 3x3 part: its inverse transpose times
    // its determinant, which only the sign of matters here.
    auto a = [&](int r, int c) { return transform.At(r, c); };
    float cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Taking the next two rows and columns in a cycle builds the cofactor's sign in. For r
            // = 0, c = 1 it gives a12 * a20 - a10 * a22, already negated, so no separate sign
            // table is needed.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    const float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    // A mirroring transform has a negative determinant, which would turn the normals inwards.
    // Scaling by (-1, 1, 1) gives cofactors diag(1, -1, -1); times -1, an up normal stays up and a
    // +X normal becomes -X.
    const float sign = det < 0 ? -1.0f : 1.0f;
    Grow(Positions, n * 3);
    Grow(Normals, n * 3);
    if (colours)
        Grow(Colors, n * 3);
    for (std::size_t v = 0; v < n; ++v) {
        const Vector3 p = transform.MultiplyPoint(
            {other.Positions[v * 3], other.Positions[v * 3 + 1], other.Positions[v * 3 + 2]});
        Positions.insert(Positions.end(), {p.x, p.y, p.z});
        const float* on = &other.Normals[v * 3];
        Vector3 nn;
        nn.x = sign * (cof[0][0] * on[0] + cof[0][1] * on[1] + cof[0][2] * on[2]);
        nn.y = sign * (cof[1][0] * on[0] + cof[1][1] * on[1] + cof[1][2] * on[2]);
        nn.z = sign * (cof[2][0] * on[0] + cof[2][1] * on[1] + cof[2][2] * on[2]);
        const float length = nn.Magnitude();
        // A transform that flattens the shape can leave a zero normal, which stays zero instead of
        // being divided by zero.
        if (length > 0)
            nn = nn / length;
        Normals.insert(Normals.end(), {nn.x, nn.y, nn.z});
        if (colours) {
            float c[3] = {1, 1, 1};
            if (!other.Colors.empty())
                for (int k = 0; k < 3; ++k)
                    c[k] = other.Colors[v * 3 + static_cast<std::size_t>(k)];
            if (rgb != nullptr)
                for (int k = 0; k < 3; ++k)
                    c[k] *= rgb[k];
            Colors.insert(Colors.end(), {c[0], c[1], c[2]});
        }
    }
    Grow(Indices, other.Indices.size());
    const auto base = static_cast<std::uint32_t>(first);
    // Indices are shifted past the corners that were here before; one or two left over at the end
    // that make no whole triangle are dropped.
    for (std::size_t t = 0; t + 2 < other.Indices.size(); t += 3) {
        const std::uint32_t i0 = other.Indices[t], i1 = other.Indices[t + 1],
                            i2 = other.Indices[t + 2];
        if (det < 0)
            Indices.insert(Indices.end(), {base + i0, base + i2, base + i1});
        else
            Indices.insert(Indices.end(), {base + i0, base + i1, base + i2});
    }
}

Matrix4x4 MeshData::Placement::Model() const {
    // Undoes the fit, as p * Size + Centre reverses (p - Centre) / Size.
    return Matrix4x4::TRS(Centre, Quaternion::Identity(), Size);
}

MeshData::Placement MeshData::FitIntoUnitCube() {
    const std::size_t n = VertexCount();
    // With no corners there is nothing to measure, and the unit placement leaves an empty mesh
    // where it is.
    if (n == 0)
        return {{0, 0, 0}, {1, 1, 1}};
    Vector3 lo{Positions[0], Positions[1], Positions[2]}, hi = lo;
    for (std::size_t v = 1; v < n; ++v) {
        const Vector3 p{Positions[v * 3], Positions[v * 3 + 1], Positions[v * 3 + 2]};
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    // Keeps the division below from hitting zero. A floor with no height gets size 0.01 there and
    // its corners land at 0.
    constexpr float kFlat = 0.01f;
    const Vector3 centre = (lo + hi) * 0.5f;
    const Vector3 size{std::max(hi.x - lo.x, kFlat), std::max(hi.y - lo.y, kFlat),
                       std::max(hi.z - lo.z, kFlat)};
    const float s[3] = {size.x, size.y, size.z}, c[3] = {centre.x, centre.y, centre.z};
    for (std::size_t v = 0; v < n; ++v) {
        float* p = &Positions[v * 3];
        float* nn = &Normals[v * 3];
        // The renderer divides a normal by the model's scale; multiplying by
        // it here gives back the normal the face had.
        float length = 0;
        for (int k = 0; k < 3; ++k) {
            // For x running from 2 to 6, the centre is 4 and the size 4, so 6 becomes 0.5 and 2
            // becomes -0.5.
            p[k] = (p[k] - c[k]) / s[k];
            nn[k] *= s[k];
            length += nn[k] * nn[k];
        }
        length = std::sqrt(length);
        if (length > 0)
            for (int k = 0; k < 3; ++k)
                nn[k] /= length;
    }
    return {centre, size};
}

MeshData MeshData::Box() {
    MeshData mesh;
    const float h = 0.5f;
    // Corner i has x = bit 0, y = bit 1, z = bit 2 (0 -> -h, 1 -> +h).
    float c[8][3];
    for (int i = 0; i < 8; ++i) {
        c[i][0] = (i & 1) ? h : -h;
        c[i][1] = (i & 2) ? h : -h;
        c[i][2] = (i & 4) ? h : -h;
    }
    // Corners run counter-clockwise seen from outside. Here 1, 3, 7, 5 go up Y and then along +Z,
    // and Y cross Z is +X, the face's normal.
    mesh.AddQuad(c[1], c[3], c[7], c[5], {1, 0, 0});
    mesh.AddQuad(c[0], c[4], c[6], c[2], {-1, 0, 0});
    mesh.AddQuad(c[2], c[6], c[7], c[3], {0, 1, 0});
    mesh.AddQuad(c[0], c[1], c[5], c[4], {0, -1, 0});
    mesh.AddQuad(c[4], c[5], c[7], c[6], {0, 0, 1});
    mesh.AddQuad(c[0], c[2], c[3], c[1], {0, 0, -1});
    return mesh;
}

// Each segment adds one side quad, a top triangle and, if wanted, a bottom one. Twelve segments
// with a bottom make 12 * (4 + 3 + 3) = 120 corners and 48 triangles.
MeshData MeshData::Cylinder(int segments, bool bottom) {
    assert(segments >= 3);
    MeshData mesh;
    const float r = 0.5f, h = 0.5f;
    const float twoPi = 6.283185307179586f;
    auto angle = [&](int i) {
        return twoPi * static_cast<float>(i) / static_cast<float>(segments);
    };
    for (int i = 0; i < segments; ++i) {
        // The angle grows counter-clockwise seen from above (+Y).
        float a0 = angle(i), a1 = angle(i + 1), am = (a0 + a1) * 0.5f;
        float x0 = r * std::cos(a0), z0 = -r * std::sin(a0);
        float x1 = r * std::cos(a1), z1 = -r * std::sin(a1);
        // The side's normal points along the middle angle, 15 degrees for the first of twelve, so
        // the side shades flat. Z is negated in both corners and normal to match the direction of
        // turn.
        mesh.AddQuad({x0, -h, z0}, {x1, -h, z1}, {x1, h, z1}, {x0, h, z0},
                     {std::cos(am), 0, -std::sin(am)});
        mesh.AddTriangle({0, h, 0}, {x0, h, z0}, {x1, h, z1}, {0, 1, 0});
        // The rim corners swap places compared with the top, because this face is seen from below.
        if (bottom)
            mesh.AddTriangle({0, -h, 0}, {x1, -h, z1}, {x0, -h, z0}, {0, -1, 0});
    }
    return mesh;
}

MeshData MeshData::Plane() {
    MeshData mesh;
    const float h = 0.5f;
    mesh.AddQuad({-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}, {0, 1, 0});
    return mesh;
}

MeshData MeshData::For(MeshId id) {
    switch (id) {
        case MeshId::Box:
            return Box();
        case MeshId::Cylinder:
            return Cylinder();
        case MeshId::Plane:
            return Plane();
    }
    // Ids handed out by the library beyond the built-in ones have no case here; where asserts are
    // compiled out they yield a box.
    assert(false && "unknown mesh");
    return Box();
}

}  // namespace Engine
