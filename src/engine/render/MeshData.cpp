#include "engine/render/MeshData.h"

#include <cassert>
#include <cmath>

namespace Engine {

namespace {

std::uint32_t AddVertex(MeshData& mesh, float x, float y, float z) {
    auto index = static_cast<std::uint32_t>(mesh.VertexCount());
    mesh.Positions.insert(mesh.Positions.end(), {x, y, z});
    return index;
}

// Two triangles a-b-c, a-c-d; the corners go counter-clockwise seen from outside.
void AddQuad(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    mesh.Indices.insert(mesh.Indices.end(), {a, b, c, a, c, d});
}

}  // namespace

MeshData MeshData::Box() {
    MeshData mesh;
    const float h = 0.5f;
    // Corner i has x = bit 0, y = bit 1, z = bit 2 (0 -> -h, 1 -> +h).
    std::uint32_t c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = AddVertex(mesh, (i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h);
    AddQuad(mesh, c[1], c[3], c[7], c[5]);  // +X
    AddQuad(mesh, c[0], c[4], c[6], c[2]);  // -X
    AddQuad(mesh, c[2], c[6], c[7], c[3]);  // +Y
    AddQuad(mesh, c[0], c[1], c[5], c[4]);  // -Y
    AddQuad(mesh, c[4], c[5], c[7], c[6]);  // +Z
    AddQuad(mesh, c[0], c[2], c[3], c[1]);  // -Z
    return mesh;
}

MeshData MeshData::Cylinder(int segments) {
    assert(segments >= 3);
    MeshData mesh;
    const float r = 0.5f, h = 0.5f;
    const std::uint32_t top = AddVertex(mesh, 0, h, 0);
    const std::uint32_t bottom = AddVertex(mesh, 0, -h, 0);
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.VertexCount());
    for (int i = 0; i < segments; ++i) {
        float a = 6.283185307179586f * static_cast<float>(i) / static_cast<float>(segments);
        float x = r * std::cos(a), z = -r * std::sin(a);
        AddVertex(mesh, x, h, z);
        AddVertex(mesh, x, -h, z);
    }
    auto n = static_cast<std::uint32_t>(segments);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t t0 = first + 2 * i, b0 = t0 + 1;
        std::uint32_t t1 = first + 2 * ((i + 1) % n), b1 = t1 + 1;
        // The angle grows counter-clockwise seen from above (+Y).
        AddQuad(mesh, b0, b1, t1, t0);
        mesh.Indices.insert(mesh.Indices.end(), {top, t0, t1});
        mesh.Indices.insert(mesh.Indices.end(), {bottom, b1, b0});
    }
    return mesh;
}

MeshData MeshData::Plane() {
    MeshData mesh;
    const float h = 0.5f;
    auto a = AddVertex(mesh, -h, 0, h);
    auto b = AddVertex(mesh, h, 0, h);
    auto c = AddVertex(mesh, h, 0, -h);
    auto d = AddVertex(mesh, -h, 0, -h);
    AddQuad(mesh, a, b, c, d);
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
