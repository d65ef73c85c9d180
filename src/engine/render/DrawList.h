#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"

namespace Engine {

// One shape to draw this frame.
struct DrawItem {
    MeshId Mesh = MeshId::Box;
    Matrix4x4 Model;
    Engine::Material Material;
};

// What a scene wants drawn in one frame, in any order: the renderer batches
// equal meshes and sorts the transparent shapes itself.
class DrawList {
public:
    void Add(MeshId mesh, const Matrix4x4& model, const Material& material) {
        _items.push_back({mesh, model, material});
    }
    void Add(const DrawItem& item) { _items.push_back(item); }
    void Clear() { _items.clear(); }

    const std::vector<DrawItem>& Items() const { return _items; }
    std::size_t Size() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }

private:
    std::vector<DrawItem> _items;
};

}  // namespace Engine
