#include "engine/render/MeshData.h"

#include <cassert>
#include <cmath>

namespace Engine {

namespace {

std::uint32_t AddVertex(MeshData& mesh, const float (&p)[3], const float (&n)[3],
                        const float* rgb) {
    auto index = static_cast<std::uint32_t>(mesh.VertexCount());
    mesh.Positions.insert(mesh.Positions.end(), {p[0], p[1], p[2]});
    mesh.Normals.insert(mesh.Normals.end(), {n[0], n[1], n[2]});
    if (rgb != nullptr)
        mesh.Colors.insert(mesh.Colors.end(), {rgb[0], rgb[1], rgb[2]});
    return index;
}

}  // namespace

void MeshData::AddQuad(const float (&a)[3], const float (&b)[3], const float (&c)[3],
                       const float (&d)[3], const float (&normal)[3], const float* rgb) {
    std::uint32_t ia = AddVertex(*this, a, normal, rgb), ib = AddVertex(*this, b, normal, rgb),
                  ic = AddVertex(*this, c, normal, rgb), id = AddVertex(*this, d, normal, rgb);
    Indices.insert(Indices.end(), {ia, ib, ic, ia, ic, id});
}

void MeshData::AddTriangle(const float (&a)[3], const float (&b)[3], const float (&c)[3],
                           const float (&normal)[3], const float* rgb) {
    std::uint32_t ia = AddVertex(*this, a, normal, rgb), ib = AddVertex(*this, b, normal, rgb),
                  ic = AddVertex(*this, c, normal, rgb);
    Indices.insert(Indices.end(), {ia, ib, ic});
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
    mesh.AddQuad(c[1], c[3], c[7], c[5], {1, 0, 0});
    mesh.AddQuad(c[0], c[4], c[6], c[2], {-1, 0, 0});
    mesh.AddQuad(c[2], c[6], c[7], c[3], {0, 1, 0});
    mesh.AddQuad(c[0], c[1], c[5], c[4], {0, -1, 0});
    mesh.AddQuad(c[4], c[5], c[7], c[6], {0, 0, 1});
    mesh.AddQuad(c[0], c[2], c[3], c[1], {0, 0, -1});
    return mesh;
}

MeshData MeshData::Cylinder(int segments) {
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
        mesh.AddQuad({x0, -h, z0}, {x1, -h, z1}, {x1, h, z1}, {x0, h, z0},
                     {std::cos(am), 0, -std::sin(am)});
        mesh.AddTriangle({0, h, 0}, {x0, h, z0}, {x1, h, z1}, {0, 1, 0});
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
    assert(false && "unknown mesh");
    return Box();
}

}  // namespace Engine
