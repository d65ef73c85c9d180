/*
 * Sorts static shapes into groups by look and ground region, appending each to its group's mesh as
 * it arrives. Build merges a copy of the groups and leaves the batch as it was, while Instantiate
 * gives the groups away and turns the results into child objects. Both go through Merge, which
 * fits a mesh into the unit cube and keeps the placement that undoes it.
 */
#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Transform.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

namespace {

// Regions are centred on the origin: with a size of 0 there is one.
int RegionOf(float at, float size) {
    // With a size of 20, -10 up to just under 10 is region 0, and 10 starts region 1. floor keeps
    // this even below zero, where a plain cast would round towards it.
    return size > 0 ? static_cast<int>(std::floor(at / size + 0.5f)) : 0;
}

}  // namespace

bool StaticBatch::Look::operator<(const Look& o) const {
    return std::tie(Style, CastsShadow, Detail, Opacity, Alpha, RegionX, RegionZ) <
           std::tie(o.Style, o.CastsShadow, o.Detail, o.Opacity, o.Alpha, o.RegionX, o.RegionZ);
}

StaticBatch::StaticBatch(float regionSize) : _regionSize(regionSize) {
    // Written as a negation so that NaN is refused as well.
    if (!(regionSize >= 0))
        throw Tarn::Shared::ArgumentException("a region's size cannot be below 0", "regionSize");
}

void StaticBatch::Add(MeshId mesh, const Matrix4x4& model, const Material& material) {
    if (material.Style == MaterialStyle::ParkingZone)
        throw Tarn::Shared::ArgumentException("a parking zone draws on its own", "material");
    if (mesh == MeshId::Plane)
        throw Tarn::Shared::ArgumentException("paint (a plane) draws on its own", "mesh");
    const MeshData& shape = MeshLibrary::Shape(mesh);
    // The region comes from the model's translation alone: a shape that reaches over a border
    // stays whole in the region of its origin. Opacity and alpha are compared exactly, so close
    // but unequal values make separate groups.
    const Look key{material.Style,
                   material.CastsShadow,
                   material.Detail,
                   material.Opacity,
                   material.Color.a,
                   RegionOf(model.At(0, 3), _regionSize),
                   RegionOf(model.At(2, 3), _regionSize)};
    auto it = std::find_if(_groups.begin(), _groups.end(), [&](const Group& g) {
        return !(g.Key < key) && !(key < g.Key);
    });
    if (it == _groups.end()) {
        _groups.push_back({key, {}});
        // push_back may have moved the groups, so the iterator is taken anew.
        it = _groups.end() - 1;
    }
    const float rgb[3] = {material.Color.r, material.Color.g, material.Color.b};
    it->Shape.Append(shape, model, rgb);
    ++_count;
}

std::vector<StaticBatch::Merged> StaticBatch::Build() const {
    return Merge(_groups);
}

std::vector<StaticBatch::Merged> StaticBatch::Merge(std::vector<Group> groups) {
    // Makes the order of the meshes independent of which look was added first.
    std::sort(groups.begin(), groups.end(),
              [](const Group& a, const Group& b) { return a.Key < b.Key; });
    std::vector<Merged> merged;
    merged.reserve(groups.size());
    for (Group& g : groups) {
        // Only the shape is moved out; the key is still read below.
        Merged m{std::move(g.Shape), {}, {}};
        // Appending grew the lists by doubling: what stays keeps its size.
        for (auto* list : {&m.Shape.Positions, &m.Shape.Normals, &m.Shape.Colors})
            list->shrink_to_fit();
        m.Shape.Indices.shrink_to_fit();
        m.Place = m.Shape.FitIntoUnitCube();
        m.Material.Color = Color{1, 1, 1, g.Key.Alpha};
        m.Material.Opacity = g.Key.Opacity;
        m.Material.Style = g.Key.Style;
        m.Material.CastsShadow = g.Key.CastsShadow;
        m.Material.Detail = g.Key.Detail;
        merged.push_back(std::move(m));
    }
    return merged;
}

std::size_t StaticBatch::Instantiate(GameObject& parent, const std::string& name) {
    // Library names only need to be unique while their meshes live.
    static std::size_t made = 0;
    std::vector<Merged> merged = Merge(std::move(_groups));
    // A moved-from vector has no promised contents, so it is cleared to make the batch reusable.
    _groups.clear();
    _count = 0;
    for (Merged& m : merged) {
        const MeshId id = MeshLibrary::Add(name + ".batch" + std::to_string(made++),
                                           std::move(m.Shape), MeshLibrary::Keep::UntilUploaded);
        GameObject& child = GameObject::Create(name, &parent.GetTransform());
        // Position and scale put the unit-cube mesh back to where its shapes stood, relative to
        // the parent.
        child.GetTransform().SetLocalPosition(m.Place.Centre);
        child.GetTransform().SetLocalScale(m.Place.Size);
        child.AddComponent<LibraryMeshOwner>(id);
        child.AddComponent<MeshRenderer>(id, m.Material);
    }
    return merged.size();
}

LibraryMeshOwner::~LibraryMeshOwner() {
    MeshLibrary::Remove(_mesh);
}

}  // namespace Engine
