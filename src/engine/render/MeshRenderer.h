#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"

namespace Engine {

// Draws one of the renderer's shapes with its object's transform (position,
// rotation and scale up the hierarchy), while enabled and active.
class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshId mesh, const Engine::Material& material)
        : _mesh(mesh), _material(material) {}
    ~MeshRenderer() override;

    MeshId Mesh() const { return _mesh; }
    void SetMesh(MeshId mesh) { _mesh = mesh; }
    const Engine::Material& GetMaterial() const { return _material; }
    void SetMaterial(const Engine::Material& material) { _material = material; }
    // Shorthands for the material's colour and opacity.
    void SetColor(Color color) { _material.Color = color; }
    void SetOpacity(float opacity) { _material.Opacity = opacity; }

    void OnEnable() override;
    void OnDisable() override;

    // Every renderer that is enabled and active now, in the order they became so.
    static const std::vector<MeshRenderer*>& Enabled();
    // Adds one item per enabled renderer to `list`.
    static void CollectAll(DrawList& list);

private:
    void Unregister();

    MeshId _mesh = MeshId::Box;
    Engine::Material _material;
    std::size_t _slot = static_cast<std::size_t>(-1);  // index in the enabled list
};

}  // namespace Engine
