#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/GlFlushPacer.h"
#include "engine/render/Image.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneFrame.h"
#include "engine/render/StageTimes.h"

namespace Engine {

// Draws 3D frames with OpenGL 3.3: every item of the draw list batched by mesh
// into instanced draws (opaque first, then the ground, the paint on it, the
// sky, ground shadows, then transparent shapes back to front). Needs a current GL
// context for its whole life; throws Tarn::Shared::Exception if its shaders fail.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws into the bound framebuffer, viewport (0, 0, width, height), at
    // its full size; with multisampling the scene is drawn into a
    // multisampled buffer of the renderer's own and resolved into it.
    void Render(const SceneFrame& frame, int width, int height);
    // Uploads now what the next frames draw: the mesh library's new and
    // changed shapes, and the ground of `ground` when it is visible. Under a
    // screen that covers a scene being made, this takes the uploads out of
    // the scene's first drawn frame.
    void Prepare(const GroundSettings& ground);

    // What one graphics quality level draws; each level down costs less.
    struct QualityProfile {
        int Samples;           // multisampling: samples per pixel (0: none)
        float ShadowDistance;  // metres from the camera within which shapes cast shadows
        float DrawDistance;    // metres beyond which shapes are left out
        float MinPixels;       // shapes smaller than this on screen are left out
        float CoarseScale;     // times the size on screen below which coarse stand-ins draw
        bool Detail;           // draws shapes whose material is fine detail
        bool SkyGradient;      // the sky shades from horizon to zenith; else one colour
    };
    static QualityProfile ProfileFor(int level);

    // The graphics quality level, 0 (Low) to 2 (High); others are clamped.
    void SetQualityLevel(int level);
    int QualityLevel() const { return _quality; }
    // The size of the last scene drawn, in pixels, and its samples per pixel
    // (0 without multisampling: not asked for, or not offered by the GPU).
    int SceneWidth() const { return _sceneWidth; }
    int SceneHeight() const { return _sceneHeight; }
    int SceneSamples() const { return _sceneSamples; }

    // Reads back the bound framebuffer (finishing the GPU work first), top row first.
    static Image ReadPixels(int width, int height);

    const RenderStats& Stats() const { return _stats; }

private:
    struct GpuMesh {
        std::uint32_t Vao = 0, Vbo = 0, Ibo = 0;
        int IndexCount = 0;
        std::uint32_t IndexType = 0x1405;  // GL_UNSIGNED_INT; GL_UNSIGNED_SHORT for small meshes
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

    // A shape to draw, the mesh drawn for it and how far away it is.
    struct Keyed {
        const DrawItem* Item;
        MeshId Mesh;     // the item's, or its coarse stand-in
        float Depth;     // along the view direction
        float Distance;  // from the camera
    };
    struct Gathered {
        std::vector<Keyed> Opaque, Transparent;
    };
    struct FrameBatches {
        std::vector<Batch> Ground, Opaque, Transparent;
    };

    // A framebuffer of the renderer's own: colour and depth-stencil.
    struct Target {
        std::uint32_t Fbo = 0, Color = 0, Depth = 0;
        int Width = 0, Height = 0, Samples = 0;
        bool Complete = false;
    };

    // One frame, stage by stage.
    void RenderScene(const SceneFrame& frame, int width, int height, StageClock& stage);
    Gathered Gather(const SceneFrame& frame, const Matrix4x4& view, const Matrix4x4& viewProjection,
                    int height);
    FrameBatches BuildBatches(const SceneFrame& frame, const Gathered& items);
    void UploadInstances();
    void ClearTarget(const SceneFrame& frame, int width, int height);
    void SetSceneUniforms(const SceneFrame& frame, const Matrix4x4& viewProjection);
    void DrawOpaque(const FrameBatches& batches);
    void DrawMarkings(const std::vector<Batch>& opaque, int width, int height);
    void DrawSky(const SceneFrame& frame, const Matrix4x4& viewProjection);
    // The lowest y (-1 to 1) of the sky on screen; 1 or more where the
    // ground hides it all.
    static float SkyBottom(const SceneFrame& frame, const Matrix4x4& inverse);
    void DrawShadows(const SceneFrame& frame, const std::vector<Batch>& opaque);
    void DrawTransparent(const std::vector<Batch>& transparent);
    void RestoreState();

    void PushInstance(const Matrix4x4& model, const Material& material, float style,
                      bool castsShadow);
    // Makes `target` `width` x `height` with `samples` samples per pixel
    // (0: one); false when the GPU cannot draw into it.
    static bool PrepareTarget(Target& target, int width, int height, int samples);
    static void ReleaseTarget(Target& target);
    void Upload(const MeshData& data, GpuMesh& mesh);
    // Uploads the library's shapes that are new or changed since the last frame.
    void SyncMeshes();
    void SyncGround(const GroundSettings& ground);
    static MeshData BuildGround(const GroundSettings& ground);
    void DrawBatches(const std::vector<Batch>& batches, int& counter);
    void BindInstances(const GpuMesh& mesh, std::size_t first);

    std::uint32_t _objectProgram = 0, _markingProgram = 0, _translucentProgram = 0,
                  _shadowProgram = 0, _skyProgram = 0;
    std::uint32_t _skyVao = 0, _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;
    std::vector<GpuMesh> _meshes;  // by MeshId, as MeshLibrary numbers them
    std::vector<std::uint64_t> _meshRevisions;
    std::vector<MeshLibrary::StandIns> _standIns;  // by MeshId, as of this frame
    GpuMesh _ground;
    GroundSettings _groundBuilt;
    bool _hasGround = false;
    std::vector<Instance> _instances;
    RenderStats _stats;
    int _quality = 2;
    QualityProfile _profile = ProfileFor(2);
    int _sceneWidth = 0, _sceneHeight = 0, _sceneSamples = 0;
    int _maxSamples = 0;           // the most the GPU offers
    bool _castersInRange = false;  // this frame has shapes within shadow distance
    Target _multiTarget;           // the multisampled scene
    StageTimes _stageTimes;        // where the frames' time went, when asked for
    GlFlushPacer _flushPacer;      // hands the scene to a software rasteriser piece by piece
};

}  // namespace Engine
