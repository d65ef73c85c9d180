#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/render/Gl.h"
#include "engine/render/GlProgram.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/PackedVertices.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {

namespace {

// Style numbers as the shader sees them; Ground is the renderer's own.
constexpr float kStyleLit = 0, kStyleUnlit = 1, kStyleZone = 2, kStyleGround = 3;

// Shading is done per vertex: every face has its own corners with its normal,
// so sun, sky light, fog and the display conversion are worked out once per
// corner and the pixels only copy a colour. The software rasteriser this must
// run on spends its time per pixel, and it runs both sides of every branch,
// so the shape shaders come in variants chosen by a #define: OBJECT (opaque
// shapes and the ground), MARKING (paint on the ground, blended), TRANSLUCENT
// (blended shapes and parking zones) and SHADOW (shapes flattened onto the ground).
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 iM0;
layout(location = 2) in vec4 iM1;
layout(location = 3) in vec4 iM2;
layout(location = 4) in vec4 iM3;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iParams;
layout(location = 7) in vec3 aNormal;
layout(location = 8) in vec3 aColor;
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uHorizon;
uniform vec3 uCameraPos;
uniform float uFogDensity;
uniform vec2 uViewport;
uniform float uMinLinePixels;
out vec4 vColor;
out vec3 vLocal;
flat out vec3 vLocalNormal;
flat out vec3 vScale;
flat out float vStyle;
void main() {
    vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
#ifdef SHADOW
    vColor = vec4(0.0);
    if (iParams.y < 0.5) {  // not a shadow caster: a point outside the clip volume
        gl_Position = vec4(0.0, 0.0, -2.0, 1.0);
        return;
    }
    // Along the sun's rays onto a plane just above the ground.
    const float h = 0.02;
    float y = max(w.y, h);
    w.xyz = vec3(w.x, y, w.z) - uSunDir * ((y - h) / uSunDir.y);
#else
    float widen = 1.0, fade = 1.0;
#ifdef MARKING
    // Paint is a unit plane scaled to its width (local x) and length (local
    // z). Where it is narrower than uMinLinePixels on screen it is widened to
    // that and made as much fainter: it keeps its coverage, so thin lines far
    // away neither flicker nor break up into dots as the camera moves.
    vec3 across = iM0.xyz;
    vec3 axis = w.xyz - across * aPos.x;  // the point on the centre line
    vec4 a = uViewProj * vec4(axis, 1.0);
    vec4 b = uViewProj * vec4(axis + across, 1.0);
    vec4 c = uViewProj * vec4(axis + normalize(iM2.xyz) * 0.05, 1.0);
    if (a.w > 1e-3 && b.w > 1e-3 && c.w > 1e-3) {
        vec2 wide = (b.xy / b.w - a.xy / a.w) * 0.5 * uViewport;
        vec2 along = (c.xy / c.w - a.xy / a.w) * 0.5 * uViewport;
        // The width across the line as drawn, not along it.
        float pixels = length(along) > 1e-5
                           ? abs(wide.x * along.y - wide.y * along.x) / length(along)
                           : length(wide);
        // Past sixteen times its width it only fades on.
        float want = max(uMinLinePixels / max(pixels, 1e-4), 1.0);
        widen = min(want, 16.0);
        fade = 1.0 / want;
    }
    w.xyz = axis + across * (aPos.x * widen);
#endif
    vec3 scale2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vec3 n = normalize(mat3(iM0.xyz, iM1.xyz, iM2.xyz) * (aNormal / max(scale2, vec3(1e-12))));
    // Display colours to linear light (gamma 2: cheap, and exact both ways).
    vec3 display = iColor.rgb * aColor;
    vec3 base = display * display;
    vec3 color = base;
    if (iParams.x < 0.5 || iParams.x > 2.5) {  // lit shapes and the ground
        float sun = max(dot(n, -uSunDir), 0.0);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        color = base * (uSunColor * sun + ambient);
    }
    float dist = length(w.xyz - uCameraPos) * uFogDensity;
    color = mix(color, uHorizon, 1.0 - exp(-dist * dist));
    vColor = vec4(sqrt(color), iColor.a * fade);
    vLocal = aPos;
    vLocalNormal = aNormal;
    vScale = sqrt(scale2);
    vStyle = iParams.x;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* const kMeshFragment = R"(
in vec4 vColor;
in vec3 vLocal;
flat in vec3 vLocalNormal;
flat in vec3 vScale;
flat in float vStyle;
uniform float uShadowOpacity;
uniform float uTime;
out vec4 oColor;
void main() {
#if defined(SHADOW)
    oColor = vec4(0.02, 0.03, 0.07, uShadowOpacity);
#elif defined(TRANSLUCENT)
    vec4 color = vColor;
    if (vStyle > 1.5) {
        // Parking zone: translucent floor with a bright rim; walls fade upwards.
        float edge = min((0.5 - abs(vLocal.x)) * vScale.x, (0.5 - abs(vLocal.z)) * vScale.z);
        float rim = 1.0 - smoothstep(0.10, 0.20, edge);
        float pulse = 0.85 + 0.15 * sin(uTime * 3.0);
        if (abs(vLocalNormal.y) > 0.5) {
            float open = vLocalNormal.y > 0.5 && vLocal.y > 0.25 ? 0.0 : 1.0;  // open at the top
            color.a = mix(color.a * 0.8, 0.95, rim) * pulse * open;
            color.rgb = mix(color.rgb, vec3(1.0), rim * 0.45);
        } else {
            float up = clamp(vLocal.y + 0.5, 0.0, 1.0);
            color.a *= (1.0 - up) * (1.0 - up) * pulse;
        }
    }
    oColor = color;
#else
    oColor = vColor;
#endif
}
)";

// The sky: a grid from the lowest point of the sky the ground leaves visible
// up to the top of the screen (over the whole screen without a ground),
// drawn on the far plane, so only where nothing else is. Its corners work
// out the colour of their view ray (horizon to zenith, and a glow around the
// sun) and the pixels only blend those: a software rasteriser pays per pixel,
// and the grid's few hundred corners cost less than the sky's pixels would.
constexpr int kSkyColumns = 16, kSkyRows = 12;
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
uniform float uSkyBottom;  // lowest y of the sky on screen
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;
const int kColumns = 16, kRows = 12;
const ivec2 kCorner[6] = ivec2[](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1),
                                 ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
void main() {
    int cell = gl_VertexID / 6;
    vec2 grid = vec2(ivec2(cell % kColumns, cell / kColumns) + kCorner[gl_VertexID % 6]) /
                vec2(float(kColumns), float(kRows));
    vec2 p = vec2(grid.x * 2.0 - 1.0, mix(uSkyBottom, 1.0, grid.y));
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 color = mix(uHorizon, uSkyTop, sqrt(clamp(dir.y, 0.0, 1.0)));
    float s = max(dot(dir, -uSunDir), 0.0);
    color += uSunColor * (pow(s, 12.0) * 0.14 + pow(s, 90.0) * 0.5);
    vColor = sqrt(color);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 vColor;
out vec4 oColor;
void main() {
    oColor = vec4(vColor, 1.0);
}
)";

constexpr float kShadowMargin = 2.0f;  // metres

// Radius of a sphere around a unit shape (all fit in the unit cube) after `model`.
float BoundingRadius(const Matrix4x4& model) {
    float r = 0;
    for (int c = 0; c < 3; ++c)
        r += model.At(0, c) * model.At(0, c) + model.At(1, c) * model.At(1, c) +
             model.At(2, c) * model.At(2, c);
    return 0.5f * std::sqrt(r);  // half the transformed cube's diagonal, at most
}

// The six planes of a view volume, from its view-projection matrix.
class Frustum {
public:
    explicit Frustum(const Matrix4x4& m) {
        for (int i = 0; i < 3; ++i)
            for (int sign = -1; sign <= 1; sign += 2) {
                float* p = _planes[static_cast<std::size_t>(i * 2 + (sign > 0 ? 1 : 0))];
                for (int c = 0; c < 4; ++c)
                    p[c] = m.At(3, c) + static_cast<float>(sign) * m.At(i, c);
                float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (n > 0)
                    for (int c = 0; c < 4; ++c)
                        p[c] /= n;
            }
    }
    bool MayShow(Vector3 centre, float radius) const {
        for (const auto& p : _planes)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius)
                return false;
        return true;
    }

private:
    float _planes[6][4];
};

std::uint32_t Link(const char* vertex, const char* fragment, const char* name,
                   const char* variant = nullptr) {
    std::string head = "#version 330 core\n";
    if (variant != nullptr)
        head += std::string("#define ") + variant + " 1\n";
    return BuildGlProgram(head + vertex, head + fragment, name);
}

// The shaders' gamma 2 conversion from display colour to linear light.
float Linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c * c;
}

void SetLinearColor(GLuint program, const char* name, Color c, float scale = 1.0f) {
    glUniform3f(glGetUniformLocation(program, name), Linear(c.r) * scale, Linear(c.g) * scale,
                Linear(c.b) * scale);
}

void SetVector(GLuint program, const char* name, Vector3 v) {
    glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}

void SetFloat(GLuint program, const char* name, float v) {
    glUniform1f(glGetUniformLocation(program, name), v);
}

void SetMatrix(GLuint program, const char* name, const Matrix4x4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.m.data());
}

}  // namespace

Renderer::Renderer() {
    struct Variant {
        std::uint32_t* Program;
        const char* Vertex;
        const char* Fragment;
        const char* Name;
        const char* Define;
    };
    const Variant variants[] = {
        {&_objectProgram, kMeshVertex, kMeshFragment, "object", "OBJECT"},
        {&_markingProgram, kMeshVertex, kMeshFragment, "marking", "MARKING"},
        {&_translucentProgram, kMeshVertex, kMeshFragment, "translucent", "TRANSLUCENT"},
        {&_shadowProgram, kMeshVertex, kMeshFragment, "shadow", "SHADOW"},
        {&_skyProgram, kSkyVertex, kSkyFragment, "sky", nullptr},
    };
    try {
        for (const Variant& v : variants)
            *v.Program = Link(v.Vertex, v.Fragment, v.Name, v.Define);
    } catch (...) {
        for (const Variant& v : variants)
            if (*v.Program != 0)
                glDeleteProgram(*v.Program);
        throw;
    }
    glGenVertexArrays(1, &_skyVao);
    glGenBuffers(1, &_instanceBuffer);
    _stageTimes.Enable(StageTimes::Requested());
    // A software rasteriser shades every sample, so multisampling would cost
    // it several times the frame: it draws one sample a pixel, and thin paint
    // keeps its coverage all the same (see MARKING).
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer != nullptr ? renderer : "";
    const bool software = name.find("llvmpipe") != std::string::npos ||
                          name.find("softpipe") != std::string::npos ||
                          name.find("Software") != std::string::npos;
    _maxSamples = software ? 0 : std::max(maxSamples, 0);
    _flushPacer.SetEnabled(software);

    SyncMeshes();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::SyncMeshes() {
    const auto count = static_cast<std::size_t>(MeshLibrary::Count());
    if (_meshes.size() < count) {
        _meshes.resize(count);
        _meshRevisions.resize(count, 0);
        _standIns.resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto id = static_cast<MeshId>(i);
        _standIns[i] = MeshLibrary::StandInsOf(id);
        const std::uint64_t revision = MeshLibrary::Revision(id);
        if (_meshRevisions[i] != revision) {
            Upload(MeshLibrary::Shape(id), _meshes[i]);
            _meshRevisions[i] = revision;
            MeshLibrary::Uploaded(id);
        }
    }
}

void Renderer::SyncGround(const GroundSettings& g) {
    auto same = [](const GroundSettings& a, const GroundSettings& b) {
        return a.LotHalfWidth == b.LotHalfWidth && a.LotHalfDepth == b.LotHalfDepth &&
               a.Extent == b.Extent && a.Asphalt == b.Asphalt && a.Curb == b.Curb &&
               a.Grass == b.Grass;
    };
    if (!_hasGround || !same(g, _groundBuilt)) {
        Upload(BuildGround(g), _ground);
        _groundBuilt = g;
        _hasGround = true;
    }
}

void Renderer::Prepare(const GroundSettings& ground) {
    SyncMeshes();
    if (ground.Visible)
        SyncGround(ground);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::Upload(const MeshData& data, GpuMesh& mesh) {
    if (mesh.Vao == 0) {
        glGenVertexArrays(1, &mesh.Vao);
        glGenBuffers(1, &mesh.Vbo);
        glGenBuffers(1, &mesh.Ibo);
    }
    // Interleaved position, normal and colour, packed (see PackedVertices).
    const PackedVertices packed = PackedVertices::From(data);
    glBindVertexArray(mesh.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.Vertices.size()),
                 packed.Vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(PackedVertices::Stride);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 3, GL_HALF_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(PackedVertices::NormalOffset));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 3, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(PackedVertices::ColorOffset));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.Indices.size()),
                 packed.Indices.data(), GL_STATIC_DRAW);
    mesh.IndexType = packed.Short ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    mesh.IndexCount = static_cast<int>(data.Indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    for (GLuint a = 1; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

namespace {

// Break points of the lot along one axis, -half to half, in cells of about
// 16 m: small enough for the fog worked out at their corners to look as it
// would at every pixel, and few edges, along which the rasteriser shades
// blocks of pixels twice.
std::vector<float> LotBreaks(float half) {
    const int cells = std::max(1, static_cast<int>(std::ceil(2 * half / 16.0f)));
    std::vector<float> breaks;
    for (int i = 0; i <= cells; ++i)
        breaks.push_back(-half + 2 * half * static_cast<float>(i) / static_cast<float>(cells));
    return breaks;
}

// Break points of the grass along one axis: from `inner` (the curb's outer
// edge) out to `extent` either way, in cells that double towards the horizon,
// with the one gap across the middle that the lot and the curb fill.
std::vector<float> GrassBreaks(float inner, float extent) {
    std::vector<float> half = {inner};
    for (float step = 4.0f, x = inner; x < extent; step *= 2.0f) {
        x = std::min(x + step, extent);
        half.push_back(x);
    }
    std::vector<float> breaks;
    for (auto it = half.rbegin(); it != half.rend(); ++it)
        breaks.push_back(-*it);
    breaks.insert(breaks.end(), half.begin(), half.end());
    return breaks;
}

// A small deterministic hash of a cell to -0.5..0.5.
float CellNoise(int x, int z) {
    auto h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f - 0.5f;
}

// A triangle on the ground (x, z), turned to face up.
void GroundTriangle(MeshData& mesh, float ax, float az, float bx, float bz, float cx, float cz,
                    const float (&rgb)[3]) {
    const float up[3] = {0, 1, 0};
    const float a[3] = {ax, 0, az}, b[3] = {bx, 0, bz}, c[3] = {cx, 0, cz};
    if ((bz - az) * (cx - ax) - (bx - ax) * (cz - az) >= 0)
        mesh.AddTriangle(a, b, c, up, rgb);
    else
        mesh.AddTriangle(a, c, b, up, rgb);
}

}  // namespace

// The ground in three parts that meet corner to corner (no corner of one
// lies on another's edge, where the rasteriser could leave a pixel out): the
// lot in cells of about 16 m; the curb round it, each side a fan from the
// curb's outer corner over the lot's edge points; and the grass, a grid whose
// cells grow towards the horizon with a hole the lot and curb fill exactly.
MeshData Renderer::BuildGround(const GroundSettings& g) {
    const float curb = 0.5f;
    const float hx = std::max(g.LotHalfWidth, 0.5f), hz = std::max(g.LotHalfDepth, 0.5f);
    const float ox = hx + curb, oz = hz + curb;
    const float extent = std::max({g.Extent, ox + 1, oz + 1});
    MeshData mesh;
    const float up[3] = {0, 1, 0};
    auto quad = [&](float x0, float x1, float z0, float z1, const float(&rgb)[3]) {
        mesh.AddQuad({x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, {x0, 0, z0}, up, rgb);
    };
    const std::vector<float> xs = LotBreaks(hx), zs = LotBreaks(hz);
    const float asphalt[3] = {g.Asphalt.r, g.Asphalt.g, g.Asphalt.b};
    for (std::size_t ix = 0; ix + 1 < xs.size(); ++ix)
        for (std::size_t iz = 0; iz + 1 < zs.size(); ++iz)
            quad(xs[ix], xs[ix + 1], zs[iz], zs[iz + 1], asphalt);

    const float curbRgb[3] = {g.Curb.r, g.Curb.g, g.Curb.b};
    for (const float side : {-1.0f, 1.0f}) {
        // Along x (the sides at z = +-hz), from the outer corner at -x.
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            GroundTriangle(mesh, -ox, side * oz, xs[i], side * hz, xs[i + 1], side * hz, curbRgb);
        GroundTriangle(mesh, -ox, side * oz, hx, side * hz, ox, side * oz, curbRgb);
        // Along z (the sides at x = +-hx), from the outer corner at -z.
        for (std::size_t i = 0; i + 1 < zs.size(); ++i)
            GroundTriangle(mesh, side * ox, -oz, side * hx, zs[i], side * hx, zs[i + 1], curbRgb);
        GroundTriangle(mesh, side * ox, -oz, side * hx, hz, side * ox, oz, curbRgb);
    }

    const std::vector<float> gx = GrassBreaks(ox, extent), gz = GrassBreaks(oz, extent);
    for (std::size_t ix = 0; ix + 1 < gx.size(); ++ix)
        for (std::size_t iz = 0; iz + 1 < gz.size(); ++iz) {
            const float x0 = gx[ix], x1 = gx[ix + 1], z0 = gz[iz], z1 = gz[iz + 1];
            if (x0 == -ox && x1 == ox && z0 == -oz && z1 == oz)
                continue;  // the lot and its curb
            // Faint patches: each cell a shade lighter or darker.
            const float k = 1.0f + 0.06f * CellNoise(static_cast<int>(ix), static_cast<int>(iz));
            const float rgb[3] = {g.Grass.r * k, g.Grass.g * k, g.Grass.b * k};
            quad(x0, x1, z0, z1, rgb);
        }
    return mesh;
}

Renderer::~Renderer() {
    auto release = [](GpuMesh& mesh) {
        glDeleteBuffers(1, &mesh.Vbo);
        glDeleteBuffers(1, &mesh.Ibo);
        glDeleteVertexArrays(1, &mesh.Vao);
    };
    for (GpuMesh& mesh : _meshes)
        release(mesh);
    release(_ground);
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteVertexArrays(1, &_skyVao);
    ReleaseTarget(_multiTarget);
    for (std::uint32_t program :
         {_objectProgram, _markingProgram, _translucentProgram, _shadowProgram, _skyProgram})
        glDeleteProgram(program);
    if (_stageTimes.Enabled() && _stageTimes.Frames() > 0) {
        Tarn::Shared::PlatformLog::Info(_stageTimes.Summary());
        const std::string work = _stageTimes.WorkSummary();
        if (!work.empty())
            Tarn::Shared::PlatformLog::Info(work);
    }
}

void Renderer::BindInstances(const GpuMesh& mesh, std::size_t first) {
    glBindVertexArray(mesh.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // GL 3.3 has no base instance, so each batch points the per-instance
    // attributes at its own slice of the shared buffer.
    auto base = first * sizeof(Instance);
    auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(1 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + column * 4 * sizeof(float)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, Color)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, Params)));
}

void Renderer::DrawBatches(const std::vector<Batch>& batches, int& counter) {
    for (const Batch& batch : batches) {
        const GpuMesh& mesh =
            batch.Ground ? _ground : _meshes[static_cast<std::size_t>(batch.Mesh)];
        BindInstances(mesh, batch.First);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount, mesh.IndexType, nullptr,
                                static_cast<GLsizei>(batch.Count));
        const long triangles =
            static_cast<long>(mesh.IndexCount / 3) * static_cast<long>(batch.Count);
        _stats.Triangles += triangles;
        _flushPacer.Drawn(triangles);
        ++counter;
        ++_stats.DrawCalls;
    }
}

// Every level draws the scene at the viewport's full size. On the software
// rasteriser (1280 x 720, two cores, the busy lot at Low, each stage finished
// before the next) a half-size picture cut the opaque pass from 8.5 to 5 ms
// and the clear from 1.25 to 0.5 ms, but its stretch over the window cost
// 3.1 to 3.9 ms even as a nearest-texel copy (a filtered one 5 ms): much of
// the opaque pass is work per triangle, which a smaller picture keeps. The
// whole frame then took 16 % less CPU time, but its p99 got worse (16.3 ms
// against 15.5, ten runs each): the frame waits on the hand-offs between
// the main thread and the rasteriser's threads (its two cores idle a fifth
// of the time), and the stretch, which can only start once the 3D picture
// is done, lengthens the wait at the frame's end. On a GPU the pixels are
// cheap. Low's clear of colour and depth (1.2 ms) also costs less than a
// depth-only clear with the sky drawn (0.7 ms and 1.4 ms), and a shorter
// draw distance than 150 m leaves out little: the lot's shapes are near
// (at 100 m, 1.5 % of the triangles). High multisamples
// (where the GPU does it in hardware) and shadows everything; Medium casts
// shadows only near the camera and Low none, and both leave out shapes that
// are far away or only a pixel or two on screen and draw coarse stand-ins
// at larger sizes. Low also leaves out fine detail (window bands, fences)
// and paints the sky in one colour, its horizon's, with the clear: the
// sky's gradient costs a pass over its pixels, the clear next to nothing.
Renderer::QualityProfile Renderer::ProfileFor(int level) {
    switch (std::clamp(level, 0, 2)) {
        case 0:
            return {0, 0.0f, 150.0f, 2.0f, 3.0f, false, false};
        case 1:
            return {0, 40.0f, 300.0f, 1.0f, 1.5f, true, true};
        default:
            return {4, 1000.0f, 1000.0f, 0.0f, 1.0f, true, true};
    }
}

void Renderer::SetQualityLevel(int level) {
    _quality = std::clamp(level, 0, 2);
    _profile = ProfileFor(_quality);
}

bool Renderer::PrepareTarget(Target& t, int width, int height, int samples) {
    if (t.Fbo != 0 && t.Width == width && t.Height == height && t.Samples == samples)
        return t.Complete;
    if (t.Fbo == 0) {
        glGenFramebuffers(1, &t.Fbo);
        glGenRenderbuffers(1, &t.Color);
        glGenRenderbuffers(1, &t.Depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, t.Color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, t.Depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, t.Fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.Color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              t.Depth);
    t.Complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    t.Width = width;
    t.Height = height;
    t.Samples = samples;
    return t.Complete;
}

void Renderer::ReleaseTarget(Target& t) {
    if (t.Fbo == 0)
        return;
    glDeleteFramebuffers(1, &t.Fbo);
    glDeleteRenderbuffers(1, &t.Color);
    glDeleteRenderbuffers(1, &t.Depth);
    t = {};
}

void Renderer::Render(const SceneFrame& frame, int width, int height) {
    GLint boundFbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundFbo);
    const auto bound = static_cast<GLuint>(boundFbo);
    const int samples = std::min(_profile.Samples, _maxSamples);
    const bool multi = width > 0 && height > 0 && samples > 1 &&
                       PrepareTarget(_multiTarget, width, height, samples);
    _sceneWidth = width;
    _sceneHeight = height;
    _sceneSamples = multi ? samples : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, multi ? _multiTarget.Fbo : bound);
    StageClock stage(_stageTimes);
    RenderScene(frame, width, height, stage);
    // The scene's last piece goes to the rasteriser now, while the UI's
    // shapes are made and issued, instead of at the present.
    _flushPacer.Flush();
    if (multi) {
        // The samples of each pixel averaged into one.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _multiTarget.Fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, bound);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glViewport(0, 0, width, height);
        stage.Mark(StageTimes::Resolve);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, bound);
    _stageTimes.EndFrame(_stats.Triangles);
}

void Renderer::RenderScene(const SceneFrame& frame, int width, int height, StageClock& stage) {
    _stats = {};
    if (width <= 0 || height <= 0)
        return;
    const Matrix4x4 view = frame.Camera.ViewMatrix();
    const Matrix4x4 viewProjection =
        frame.Camera.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) *
        view;
    const Gathered items = Gather(frame, view, viewProjection, height);
    const FrameBatches batches = BuildBatches(frame, items);
    UploadInstances();
    stage.Mark(StageTimes::Prepare);
    ClearTarget(frame, width, height);
    SetSceneUniforms(frame, viewProjection);
    stage.Mark(StageTimes::Clear);
    DrawOpaque(batches);
    stage.Mark(StageTimes::Opaque);
    DrawMarkings(batches.Opaque, width, height);
    stage.Mark(StageTimes::Markings);
    if (_profile.SkyGradient)
        DrawSky(frame, viewProjection);
    stage.Mark(StageTimes::Sky);
    DrawShadows(frame, batches.Opaque);
    stage.Mark(StageTimes::Shadows);
    DrawTransparent(batches.Transparent);
    stage.Mark(StageTimes::Transparent);
    RestoreState();
}

// Shapes wholly outside the view are left out, and so are those beyond the
// quality level's draw distance or smaller on screen than its least size; the
// rest are split into opaque ones by mesh (near first, which lets the depth
// test reject hidden pixels early) and transparent ones far first.
Renderer::Gathered Renderer::Gather(const SceneFrame& frame, const Matrix4x4& view,
                                    const Matrix4x4& viewProjection, int height) {
    Gathered items;
    SyncMeshes();
    if (frame.Items != nullptr) {
        const Frustum frustum(viewProjection);
        // Pixels on screen of one metre at one metre's distance.
        const float pixelsPerMetre =
            0.5f * static_cast<float>(height) /
            std::tan(0.5f * frame.Camera.FieldOfView * 3.14159265f / 180.0f);
        const Vector3 eye = frame.Camera.Position;
        items.Opaque.reserve(frame.Items->Size());
        for (const DrawItem& item : frame.Items->Items()) {
            if (static_cast<std::size_t>(item.Mesh) >= _meshes.size())
                continue;  // no such shape
            Vector3 p{item.Model.At(0, 3), item.Model.At(1, 3), item.Model.At(2, 3)};
            const float radius = BoundingRadius(item.Model);
            // The margin keeps the ground shadows of shapes just outside the view.
            if (!frustum.MayShow(p, radius + kShadowMargin)) {
                ++_stats.Culled;
                continue;
            }
            const float distance = (p - eye).Magnitude();
            const float pixels = 2.0f * radius * pixelsPerMetre;  // times the distance
            if (distance - radius > _profile.DrawDistance ||
                pixels < _profile.MinPixels * distance ||
                (item.Material.Detail && !_profile.Detail)) {
                ++_stats.LeftOut;
                continue;
            }
            // Small on screen, a shape with a coarse stand-in is drawn as that.
            MeshId mesh = item.Mesh;
            const MeshLibrary::StandIns& standIns = _standIns[static_cast<std::size_t>(mesh)];
            if (standIns.Coarse &&
                pixels < standIns.CoarsePixels * _profile.CoarseScale * distance) {
                mesh = *standIns.Coarse;
                ++_stats.Coarse;
            }
            float depth = -view.MultiplyPoint(p).z;
            (item.Material.IsTransparent() ? items.Transparent : items.Opaque)
                .push_back({&item, mesh, depth, distance});
        }
    }
    std::stable_sort(items.Opaque.begin(), items.Opaque.end(), [](const Keyed& a, const Keyed& b) {
        return a.Mesh != b.Mesh ? a.Mesh < b.Mesh : a.Depth < b.Depth;
    });
    std::stable_sort(items.Transparent.begin(), items.Transparent.end(),
                     [](const Keyed& a, const Keyed& b) { return a.Depth > b.Depth; });
    return items;
}

namespace {

float StyleOf(MaterialStyle s) {
    switch (s) {
        case MaterialStyle::Unlit:
            return kStyleUnlit;
        case MaterialStyle::ParkingZone:
            return kStyleZone;
        case MaterialStyle::Lit:
            break;
    }
    return kStyleLit;
}

}  // namespace

void Renderer::PushInstance(const Matrix4x4& model, const Material& material, float style,
                            bool castsShadow) {
    Instance inst{};
    std::memcpy(inst.Model, model.m.data(), sizeof inst.Model);
    inst.Color[0] = material.Color.r;
    inst.Color[1] = material.Color.g;
    inst.Color[2] = material.Color.b;
    inst.Color[3] = std::clamp(material.EffectiveOpacity(), 0.0f, 1.0f);
    bool caster = castsShadow && material.CastsShadow && material.Style == MaterialStyle::Lit &&
                  !material.IsTransparent();
    inst.Params[0] = style;
    inst.Params[1] = caster ? 1.0f : 0.0f;
    inst.Params[2] = 0;
    inst.Params[3] = 0;
    _instances.push_back(inst);
}

// The frame's instances in drawing order and the runs of one mesh among them:
// the ground (rebuilt when its settings change), then the opaque and the
// transparent runs.
Renderer::FrameBatches Renderer::BuildBatches(const SceneFrame& frame, const Gathered& items) {
    FrameBatches batches;
    _instances.clear();
    _instances.reserve(items.Opaque.size() + items.Transparent.size() + 1);
    if (frame.Ground.Visible) {
        SyncGround(frame.Ground);
        Material m;  // white: the ground's colours are in its corners
        m.CastsShadow = false;
        PushInstance(Matrix4x4::Identity(), m, kStyleGround, false);
        batches.Ground.push_back({MeshId::Plane, 0, 1, false, true});
    }
    // Only shapes within the quality level's shadow distance cast one.
    _castersInRange = false;
    auto addRuns = [this](const std::vector<Keyed>& list, std::vector<Batch>& runs) {
        for (const Keyed& k : list) {
            bool zone = k.Item->Material.Style == MaterialStyle::ParkingZone;
            if (runs.empty() || runs.back().Mesh != k.Mesh || runs.back().Zone != zone)
                runs.push_back({k.Mesh, _instances.size(), 0, zone});
            const bool inRange = k.Distance <= _profile.ShadowDistance;
            _castersInRange = _castersInRange || (inRange && k.Item->Material.CastsShadow);
            PushInstance(k.Item->Model, k.Item->Material, StyleOf(k.Item->Material.Style), inRange);
            ++runs.back().Count;
            runs.back().Casts = runs.back().Casts || _instances.back().Params[1] > 0.5f;
        }
    };
    addRuns(items.Opaque, batches.Opaque);
    addRuns(items.Transparent, batches.Transparent);
    _stats.Instances = static_cast<int>(_instances.size());
    return batches;
}

void Renderer::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    std::size_t bytes = _instances.size() * sizeof(Instance);
    if (bytes > _instanceCapacity) {
        _instanceCapacity = std::max(bytes, _instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr,
                     GL_STREAM_DRAW);
    } else if (bytes > 0) {
        // Orphan last frame's storage so the upload never waits on the GPU.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _instances.data());
}

void Renderer::ClearTarget(const SceneFrame& frame, int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);  // exact colours on every visual
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearDepth(1.0);
    glClearStencil(0);
    if (!_profile.SkyGradient) {
        // A sky of one colour: the clear paints it, with the depth.
        const Color sky = frame.Lighting.SkyHorizon;
        glClearColor(sky.r, sky.g, sky.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    // No colour clear: the sky and the ground between them draw every pixel
    // (see SkyBottom), and a software rasteriser pays for a clear per pixel.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The scene's uniforms, the same in every shape shader.
void Renderer::SetSceneUniforms(const SceneFrame& frame, const Matrix4x4& viewProjection) {
    const SceneLighting& light = frame.Lighting;
    const Vector3 sun = light.SunDirection.Normalized();
    for (std::uint32_t program :
         {_objectProgram, _markingProgram, _translucentProgram, _shadowProgram}) {
        glUseProgram(program);
        SetMatrix(program, "uViewProj", viewProjection);
        SetVector(program, "uSunDir", sun);
        SetLinearColor(program, "uSunColor", light.SunColor, light.SunIntensity);
        SetLinearColor(program, "uSkyAmbient", light.SkyAmbient, light.AmbientIntensity);
        SetLinearColor(program, "uGroundAmbient", light.GroundAmbient, light.AmbientIntensity);
        SetLinearColor(program, "uHorizon", light.SkyHorizon);
        SetVector(program, "uCameraPos", frame.Camera.Position);
        SetFloat(program, "uFogDensity", std::max(light.FogDensity, 0.0f));
        SetFloat(program, "uShadowOpacity", std::clamp(light.ShadowOpacity, 0.0f, 1.0f));
        SetFloat(program, "uTime", frame.Time);
    }
}

// Opaque shapes first, near to far, then the ground: the depth test then
// skips every hidden pixel of the big, costly surfaces (the ground, the sky).
void Renderer::DrawOpaque(const FrameBatches& batches) {
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glUseProgram(_objectProgram);
    for (const Batch& batch : batches.Opaque)
        if (batch.Mesh != MeshId::Plane)
            DrawBatches({batch}, _stats.OpaqueBatches);
    DrawBatches(batches.Ground, _stats.OpaqueBatches);
}

// Flat planes are paint lying on the ground or on other shapes, blended over
// what is under them (thin lines fade rather than break up with distance) and
// pulled towards the camera so they win the depth test at any distance.
void Renderer::DrawMarkings(const std::vector<Batch>& opaque, int width, int height) {
    glUseProgram(_markingProgram);
    glUniform2f(glGetUniformLocation(_markingProgram, "uViewport"), static_cast<float>(width),
                static_cast<float>(height));
    // With several samples a pixel shows part of a line; with one it needs the whole width.
    SetFloat(_markingProgram, "uMinLinePixels", _sceneSamples > 1 ? 0.75f : 1.0f);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    for (const Batch& batch : opaque)
        if (batch.Mesh == MeshId::Plane)
            DrawBatches({batch}, _stats.OpaqueBatches);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
}

// The sky on the far plane, wherever nothing was drawn.
void Renderer::DrawSky(const SceneFrame& frame, const Matrix4x4& viewProjection) {
    const Matrix4x4 inverse = viewProjection.Inverse();
    const float bottom = SkyBottom(frame, inverse);
    if (bottom >= 1.0f)
        return;  // the ground fills the view
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const SceneLighting& light = frame.Lighting;
    glUseProgram(_skyProgram);
    SetMatrix(_skyProgram, "uInverseViewProj", inverse);
    SetVector(_skyProgram, "uCameraPos", frame.Camera.Position);
    SetFloat(_skyProgram, "uSkyBottom", bottom);
    SetLinearColor(_skyProgram, "uSkyTop", light.SkyTop);
    SetLinearColor(_skyProgram, "uHorizon", light.SkyHorizon);
    SetVector(_skyProgram, "uSunDir", light.SunDirection.Normalized());
    SetLinearColor(_skyProgram, "uSunColor", light.SunColor, light.SunIntensity);
    glBindVertexArray(_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
    ++_stats.DrawCalls;
}

// The view ray's height runs linearly over the screen (the far plane is
// flat), so the rays that just graze the ground's far edge form a straight
// line: the sky starts a little below its lower end. Without a ground, or
// with the camera under it or upside down, the sky covers the screen.
float Renderer::SkyBottom(const SceneFrame& frame, const Matrix4x4& inverse) {
    const Vector3 eye = frame.Camera.Position;
    auto ray = [&](float x, float y) {
        float p[4];
        for (int r = 0; r < 4; ++r)
            p[r] =
                inverse.At(r, 0) * x + inverse.At(r, 1) * y + inverse.At(r, 2) + inverse.At(r, 3);
        return Vector3{p[0] / p[3] - eye.x, p[1] / p[3] - eye.y, p[2] / p[3] - eye.z};
    };
    if (!frame.Ground.Visible || eye.y <= 0)
        return -1.0f;
    // The ground is drawn out to its edge or the far plane, whichever is
    // nearer; rays that fall more steeply than towards there meet it.
    const float reach = std::min(frame.Ground.Extent, frame.Camera.FarClip);
    const float slope = -1.5f * eye.y / std::max(reach, 1.0f);
    bool hidden = true;  // every corner of the screen looks at the ground
    for (const float x : {-1.0f, 1.0f})
        for (const float y : {-1.0f, 1.0f})
            hidden = hidden && ray(x, y).Normalized().y < slope;
    if (hidden)
        return 2.0f;
    const float a = ray(0, 0).y, b = ray(1, 0).y - a, c = ray(0, 1).y - a;
    if (c < 1e-6f)
        return -1.0f;
    float lowest = 2.0f;
    for (const float x : {-1.0f, 1.0f}) {
        // Where the ray falls at `slope`, its length taken at the horizon.
        const float horizon = -(a + b * x) / c;
        const float y = (slope * ray(x, horizon).Magnitude() - a - b * x) / c;
        lowest = std::min(lowest, y);
    }
    return std::max(lowest, -1.0f);
}

// Shadows of lit opaque shapes, flattened onto the ground along the sun's
// rays; the stencil keeps overlapping shadows from darkening twice.
void Renderer::DrawShadows(const SceneFrame& frame, const std::vector<Batch>& opaque) {
    const SceneLighting& light = frame.Lighting;
    const bool sunAbove = light.SunDirection.Normalized().y < -0.05f;
    if (!(frame.Ground.Visible && light.ShadowOpacity > 0 && sunAbove && _castersInRange))
        return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(_shadowProgram);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // Flattened along the sun's rays, the faces turned to the sun cover the
    // shadow once, front side up; the faces turned away cover it again, back
    // side up: culling them halves the pixels the pass costs.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -8.0f);
    for (Batch batch : opaque)
        if (batch.Mesh != MeshId::Plane && batch.Casts) {
            // A shape with a shadow stand-in casts the stand-in's shadow.
            const auto& standIn = _standIns[static_cast<std::size_t>(batch.Mesh)].Shadow;
            batch.Mesh = standIn.value_or(batch.Mesh);
            DrawBatches({batch}, _stats.ShadowBatches);
        }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_STENCIL_TEST);
}

// Transparent shapes, far to near, not writing depth. A translucent solid
// shows its front faces only; a parking zone is open and seen from inside
// too, and its floor lies on the ground, so it is pulled towards the camera.
void Renderer::DrawTransparent(const std::vector<Batch>& transparent) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glUseProgram(_translucentProgram);
    for (const Batch& batch : transparent) {
        if (batch.Zone) {
            glDisable(GL_CULL_FACE);
            glPolygonOffset(-1.0f, -4.0f);
        } else {
            glEnable(GL_CULL_FACE);
            glPolygonOffset(0.0f, 0.0f);
        }
        DrawBatches({batch}, _stats.TransparentBatches);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
}

// Leaves depth writes on, blending off and no mesh or program bound.
void Renderer::RestoreState() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

Image Renderer::ReadPixels(int width, int height) {
    Image image;
    if (width <= 0 || height <= 0)
        return image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<std::size_t>(width) * height * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels.data());
    // GL rows start at the bottom; pictures start at the top. The frame on
    // screen is opaque, so the stored alpha is too.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = image.Pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = image.Pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    for (std::size_t i = 3; i < image.Pixels.size(); i += 4)
        image.Pixels[i] = 255;
    return image;
}

}  // namespace Engine
