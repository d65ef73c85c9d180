#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneFrame.h"

namespace Engine {

// Draws 3D frames with OpenGL 3.3: a sky gradient, the ground, then every item
// of the draw list batched by mesh into instanced draws (opaque first, their
// ground shadows, then transparent ones back to front). Needs a current GL
// context for its whole life; throws Tarn::Shared::Exception if its shaders fail.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws into the bound framebuffer, viewport (0, 0, width, height). Below
    // the highest quality level the scene is drawn at a lower resolution into
    // a buffer of the renderer's own and stretched over the viewport.
    void Render(const SceneFrame& frame, int width, int height);

    // The graphics quality level, 0 (Low) to 2 (High); others are clamped.
    // For now the levels differ in resolution scale only.
    void SetQualityLevel(int level);
    int QualityLevel() const { return _quality; }
    // The share of the viewport's width and height the scene is drawn at.
    static float ResolutionScaleFor(int level);
    // The size of the last scene drawn, in pixels.
    int SceneWidth() const { return _sceneWidth; }
    int SceneHeight() const { return _sceneHeight; }

    // Reads back the bound framebuffer (finishing the GPU work first), top row first.
    static Image ReadPixels(int width, int height);

    const RenderStats& Stats() const { return _stats; }

private:
    struct GpuMesh {
        std::uint32_t Vao = 0, Vbo = 0, Ibo = 0;
        int IndexCount = 0;
    };
    struct Instance {
        float Model[16];
        float Color[4];
        float Params[4];  // style, shadow caster, two style values
    };
    struct Batch {
        MeshId Mesh;
        std::size_t First, Count;
        bool Zone;            // parking-zone style: two-sided, lying on the ground
        bool Ground = false;  // the ground's own mesh
        bool Casts = false;   // holds a shadow caster
    };

    // A shape to draw and its distance along the view direction.
    struct Keyed {
        const DrawItem* Item;
        float Depth;
    };
    struct Gathered {
        std::vector<Keyed> Opaque, Transparent;
    };
    struct FrameBatches {
        std::vector<Batch> Ground, Opaque, Transparent;
    };

    // One frame, stage by stage.
    void RenderScene(const SceneFrame& frame, int width, int height);
    Gathered Gather(const SceneFrame& frame, const Matrix4x4& view,
                    const Matrix4x4& viewProjection);
    FrameBatches BuildBatches(const SceneFrame& frame, const Gathered& items);
    void UploadInstances();
    void ClearTarget(int width, int height);
    void SetSceneUniforms(const SceneFrame& frame, const Matrix4x4& viewProjection);
    void DrawOpaque(const FrameBatches& batches);
    void DrawSky(const SceneFrame& frame, const Matrix4x4& viewProjection);
    void DrawShadows(const SceneFrame& frame, const std::vector<Batch>& opaque);
    void DrawTransparent(const std::vector<Batch>& transparent);
    void RestoreState();

    void PushInstance(const Matrix4x4& model, const Material& material, float style);
    // Makes the low-resolution target `width` x `height`.
    void EnsureTarget(int width, int height);
    void Upload(const MeshData& data, GpuMesh& mesh);
    // Uploads the library's shapes that are new or changed since the last frame.
    void SyncMeshes();
    static MeshData BuildGround(const GroundSettings& ground);
    void DrawBatches(const std::vector<Batch>& batches, int& counter);
    void BindInstances(const GpuMesh& mesh, std::size_t first);

    std::uint32_t _objectProgram = 0, _translucentProgram = 0, _shadowProgram = 0, _skyProgram = 0;
    std::uint32_t _skyVao = 0, _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;
    std::vector<GpuMesh> _meshes;  // by MeshId, as MeshLibrary numbers them
    std::vector<std::uint64_t> _meshRevisions;
    GpuMesh _ground;
    GroundSettings _groundBuilt;
    bool _hasGround = false;
    std::vector<Instance> _instances;
    RenderStats _stats;
    int _quality = 2;
    int _sceneWidth = 0, _sceneHeight = 0;
    // The low-resolution target: framebuffer, colour and depth-stencil.
    std::uint32_t _targetFbo = 0, _targetColor = 0, _targetDepth = 0;
    int _targetWidth = 0, _targetHeight = 0;
};

}  // namespace Engine
