#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"

namespace Engine {

// Shapes that never move, merged into a few meshes. Every shape of one look
// (style, shadow, detail, opacity; its colour goes into its corners) becomes
// part of one mesh: a frame then draws a handful of items where it drew
// hundreds.
// The renderer batches equal meshes into one draw call, so each merged mesh
// costs a draw call of its own; split into regions, the renderer can leave
// out the regions outside the view at the cost of a draw call each.
class StaticBatch {
public:
    // With a `regionSize` above 0 each look is split by squares of that many
    // metres on the ground (x, z), one of them centred on the origin; with 0
    // there is one region. ArgumentException below 0.
    explicit StaticBatch(float regionSize = 0);

    // Adds `mesh` (a library shape) drawn with `model` and `material`.
    // ArgumentException for a parking zone or a flat plane (paint): they draw
    // in passes of their own and stay separate items.
    void Add(MeshId mesh, const Matrix4x4& model, const Material& material);
    // The number of shapes added.
    std::size_t Size() const { return _count; }

    // One merged mesh: its shape in the unit cube, where it stands, and its
    // material (white, the look's style, shadow, detail and opacity).
    struct Merged {
        MeshData Shape;
        MeshData::Placement Place;
        Engine::Material Material;
    };
    // The merged meshes, in a fixed order (by look, then region).
    std::vector<Merged> Build() const;

    // Hands the merged meshes to the mesh library and makes one child of
    // `parent` named `name` per mesh that draws it; each mesh leaves the
    // library when its object is destroyed, and the library keeps its
    // corners only until the renderer has uploaded them. The batch is empty
    // afterwards (its shapes moved, not copied). Returns the number of
    // children.
    std::size_t Instantiate(GameObject& parent, const std::string& name);

private:
    struct Look {
        MaterialStyle Style;
        bool CastsShadow;
        bool Detail;
        float Opacity, Alpha;
        int RegionX, RegionZ;
        bool operator<(const Look& o) const;
    };
    struct Group {
        Look Key;
        MeshData Shape;
    };
    static std::vector<Merged> Merge(std::vector<Group> groups);

    float _regionSize;
    std::vector<Group> _groups;
    std::size_t _count = 0;
};

// Gives a mesh of the library back when its object is destroyed: the owner
// of a shape made for one scene.
class LibraryMeshOwner final : public Component {
public:
    explicit LibraryMeshOwner(MeshId mesh) : _mesh(mesh) {}
    ~LibraryMeshOwner() override;
    MeshId Mesh() const { return _mesh; }

private:
    MeshId _mesh;
};

}  // namespace Engine
