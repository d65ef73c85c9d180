#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/render/Gl.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

namespace {

// Style numbers as the shader sees them; Ground is the renderer's own.
constexpr float kStyleLit = 0, kStyleUnlit = 1, kStyleZone = 2, kStyleGround = 3;

// The shape shaders come in four variants, chosen by a #define, because the
// software rasteriser runs both sides of every branch: OBJECT (opaque shapes),
// GROUND (the procedural lot), TRANSLUCENT (blended shapes and parking zones)
// and SHADOW (shapes flattened onto the ground).
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 iM0;
layout(location = 2) in vec4 iM1;
layout(location = 3) in vec4 iM2;
layout(location = 4) in vec4 iM3;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uSunDir;
out vec3 vWorld;
out vec3 vLocal;
flat out vec4 vColor;
flat out vec4 vParams;
flat out vec3 vScale;
void main() {
    vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
    vLocal = aPos;
    // Display colour to linear light (gamma 2: cheap, and exact both ways).
    vColor = vec4(iColor.rgb * iColor.rgb, iColor.a);
    vParams = iParams;
    vScale = vec3(length(iM0.xyz), length(iM1.xyz), length(iM2.xyz));
#ifdef SHADOW
    if (iParams.y < 0.5) {  // not a shadow caster: a point outside the clip volume
        gl_Position = vec4(0.0, 0.0, -2.0, 1.0);
        vWorld = w.xyz;
        return;
    }
    // Along the sun's rays onto a plane just above the ground.
    const float h = 0.02;
    float y = max(w.y, h);
    w.xyz = vec3(w.x, y, w.z) - uSunDir * ((y - h) / uSunDir.y);
#endif
    vWorld = w.xyz;
    gl_Position = uViewProj * w;
}
)";

const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vLocal;
flat in vec4 vColor;
flat in vec4 vParams;
flat in vec3 vScale;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uHorizon;
uniform vec3 uCameraPos;
uniform vec3 uCurb;
uniform vec3 uGrass;
uniform float uFogDensity;
uniform float uShadowOpacity;
uniform float uTime;
out vec4 oColor;

#ifdef GROUND
// Integer hash of a grid cell to 0..1 (cheap everywhere, unlike sin).
float Hash(vec2 p) {
    uvec2 q = uvec2(ivec2(p) + 32768);
    uint h = q.x * 73856093u ^ q.y * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffu) / 65535.0;
}

// Noise that fades out where its cells get smaller than a pixel, so it never shimmers.
float Grain(vec2 p, float cellsPerMetre, float amount) {
    vec2 q = p * cellsPerMetre;
    vec2 fw = fwidth(q);
    float keep = 1.0 - smoothstep(0.35, 1.0, max(fw.x, fw.y));
    return (Hash(floor(q)) - 0.5) * amount * keep;
}
#endif

vec3 Lit(vec3 base, vec3 n) {
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    return base * (uSunColor * sun + ambient);
}

void main() {
#ifdef SHADOW
    oColor = vec4(0.02, 0.03, 0.07, uShadowOpacity);
#else
    vec3 base = vColor.rgb;
    float alpha = vColor.a;
    vec3 color;
#ifdef GROUND
    // Asphalt lot, concrete curb around it, grass beyond.
    vec2 p = vWorld.xz;
    vec2 d = abs(p) - vParams.zw;
    float outside = max(d.x, d.y);
    if (outside < 0.0) {
        base *= 1.0 + Grain(p, 4.0, 0.035) + Grain(p + 17.0, 0.4, 0.07);
    } else if (outside < 0.5) {
        base = uCurb * (1.0 + Grain(p, 2.0, 0.05));
    } else {
        base = uGrass * (1.0 + Grain(p, 0.8, 0.16));
    }
    color = Lit(base, vec3(0.0, 1.0, 0.0));
#else
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    int style = int(vParams.x + 0.5);
#ifdef TRANSLUCENT
    if (style == 2) {
        // Parking zone: translucent floor with a bright rim; walls fade upwards.
        float edge = min((0.5 - abs(vLocal.x)) * vScale.x, (0.5 - abs(vLocal.z)) * vScale.z);
        float rim = 1.0 - smoothstep(0.10, 0.20, edge);
        float pulse = 0.85 + 0.15 * sin(uTime * 3.0);
        if (abs(n.y) > 0.5) {
            float open = vLocal.y > 0.25 ? 0.0 : 1.0;  // a zone box is open at the top
            alpha = mix(alpha * 0.6, 0.95, rim) * pulse * open;
            base = mix(base, vec3(1.0), rim * 0.45);
        } else {
            float up = clamp(vLocal.y + 0.5, 0.0, 1.0);
            alpha *= (1.0 - up) * (1.0 - up) * pulse;
        }
    }
#endif
    color = style == 0 ? Lit(base, n) : base;
#endif
    float dist = length(vWorld - uCameraPos) * uFogDensity;
    color = mix(color, uHorizon, 1.0 - exp(-dist * dist));
    oColor = vec4(sqrt(color), alpha);
#endif
}
)";

const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The far-plane point minus the eye, times its w: a view ray that is linear
    // across the screen, so it can be interpolated instead of computed per pixel.
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vRay = far.xyz - uCameraPos * far.w;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only where nothing else is
}
)";

const char* const kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
    vec3 dir = normalize(vRay);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 color = mix(uHorizon, uSkyTop, sqrt(up));
    // Sun disc and glow from repeated squaring (pow is slow on software GL).
    float s = max(dot(dir, -uSunDir), 0.0);
    float s4 = s * s; s4 *= s4;
    float s16 = s4 * s4; s16 *= s16;
    float s256 = s16 * s16; s256 *= s256; s256 *= s256; s256 *= s256;
    color += uSunColor * (s256 * s16 * s16 * 2.0 + s4 * s4 * s4 * 0.12);
    oColor = vec4(sqrt(color), 1.0);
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

std::uint32_t Compile(GLenum type, const char* source, const char* name) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw Tarn::Shared::Exception(std::string("The ") + name +
                                      " shader did not compile: " + log);
    }
    return shader;
}

std::uint32_t Link(const char* vertex, const char* fragment, const char* name,
                   const char* variant = nullptr) {
    std::string head = "#version 330 core\n";
    if (variant != nullptr)
        head += std::string("#define ") + variant + " 1\n";
    const std::string vsSource = head + vertex, fsSource = head + fragment;
    GLuint vs = Compile(GL_VERTEX_SHADER, vsSource.c_str(), name);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fsSource.c_str(), name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw Tarn::Shared::Exception(std::string("The ") + name + " shaders did not link: " + log);
    }
    return program;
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
        {&_groundProgram, kMeshVertex, kMeshFragment, "ground", "GROUND"},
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

    for (int i = 0; i < MeshCount; ++i) {
        MeshData data = MeshData::For(static_cast<MeshId>(i));
        GpuMesh& mesh = _meshes[static_cast<std::size_t>(i)];
        glGenVertexArrays(1, &mesh.Vao);
        glGenBuffers(1, &mesh.Vbo);
        glGenBuffers(1, &mesh.Ibo);
        glBindVertexArray(mesh.Vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.Vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.Positions.size() * sizeof(float)),
                     data.Positions.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.Indices.size() * sizeof(std::uint32_t)),
                     data.Indices.data(), GL_STATIC_DRAW);
        mesh.IndexCount = static_cast<int>(data.Indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        for (GLuint a = 1; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

Renderer::~Renderer() {
    for (auto& mesh : _meshes) {
        glDeleteBuffers(1, &mesh.Vbo);
        glDeleteBuffers(1, &mesh.Ibo);
        glDeleteVertexArrays(1, &mesh.Vao);
    }
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteVertexArrays(1, &_skyVao);
    for (std::uint32_t program :
         {_objectProgram, _groundProgram, _translucentProgram, _shadowProgram, _skyProgram})
        glDeleteProgram(program);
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
        const GpuMesh& mesh = _meshes[static_cast<std::size_t>(batch.Mesh)];
        BindInstances(mesh, batch.First);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.Count));
        ++counter;
        ++_stats.DrawCalls;
    }
}

void Renderer::DrawSky(const SceneFrame& frame, const Matrix4x4& viewProjection) {
    const SceneLighting& light = frame.Lighting;
    glUseProgram(_skyProgram);
    SetMatrix(_skyProgram, "uInverseViewProj", viewProjection.Inverse());
    SetVector(_skyProgram, "uCameraPos", frame.Camera.Position);
    SetLinearColor(_skyProgram, "uSkyTop", light.SkyTop);
    SetLinearColor(_skyProgram, "uHorizon", light.SkyHorizon);
    SetVector(_skyProgram, "uSunDir", light.SunDirection.Normalized());
    SetLinearColor(_skyProgram, "uSunColor", light.SunColor, light.SunIntensity);
    glBindVertexArray(_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_stats.DrawCalls;
}

void Renderer::Render(const SceneFrame& frame, int width, int height) {
    _stats = {};
    if (width <= 0 || height <= 0)
        return;
    const SceneLighting& light = frame.Lighting;
    const Matrix4x4 view = frame.Camera.ViewMatrix();
    const Matrix4x4 viewProjection =
        frame.Camera.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) *
        view;
    const Vector3 sun = light.SunDirection.Normalized();

    // Gather instances: the ground, opaque shapes by mesh (near first, which
    // lets the depth test reject hidden pixels early), then transparent ones far first.
    struct Keyed {
        const DrawItem* Item;
        float Depth;  // distance along the view direction
    };
    std::vector<Keyed> opaque, transparent;
    if (frame.Items != nullptr) {
        const Frustum frustum(viewProjection);
        opaque.reserve(frame.Items->Size());
        for (const DrawItem& item : frame.Items->Items()) {
            Vector3 p{item.Model.At(0, 3), item.Model.At(1, 3), item.Model.At(2, 3)};
            // Shapes wholly outside the view are left out; the margin keeps
            // the ground shadows of shapes just outside it.
            if (!frustum.MayShow(p, BoundingRadius(item.Model) + kShadowMargin)) {
                ++_stats.Culled;
                continue;
            }
            float depth = -view.MultiplyPoint(p).z;
            (item.Material.IsTransparent() ? transparent : opaque).push_back({&item, depth});
        }
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const Keyed& a, const Keyed& b) {
        return a.Item->Mesh != b.Item->Mesh ? a.Item->Mesh < b.Item->Mesh : a.Depth < b.Depth;
    });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Keyed& a, const Keyed& b) { return a.Depth > b.Depth; });

    _instances.clear();
    _instances.reserve(opaque.size() + transparent.size() + 1);
    auto push = [this](const Matrix4x4& model, const Material& material, float style, float p2,
                       float p3) {
        Instance inst{};
        std::memcpy(inst.Model, model.m.data(), sizeof inst.Model);
        inst.Color[0] = material.Color.r;
        inst.Color[1] = material.Color.g;
        inst.Color[2] = material.Color.b;
        inst.Color[3] = std::clamp(material.EffectiveOpacity(), 0.0f, 1.0f);
        bool caster = material.CastsShadow && material.Style == MaterialStyle::Lit &&
                      !material.IsTransparent();
        inst.Params[0] = style;
        inst.Params[1] = caster ? 1.0f : 0.0f;
        inst.Params[2] = p2;
        inst.Params[3] = p3;
        _instances.push_back(inst);
    };
    auto styleOf = [](MaterialStyle s) {
        switch (s) {
            case MaterialStyle::Unlit:
                return kStyleUnlit;
            case MaterialStyle::ParkingZone:
                return kStyleZone;
            case MaterialStyle::Lit:
                break;
        }
        return kStyleLit;
    };

    std::vector<Batch> groundBatch, opaqueBatches, transparentBatches;
    if (frame.Ground.Visible) {
        const GroundSettings& g = frame.Ground;
        Matrix4x4 model = Matrix4x4::TRS(Vector3::Zero(), Quaternion::Identity(),
                                         Vector3{g.Extent * 2, 1, g.Extent * 2});
        Material m;
        m.Color = g.Asphalt;
        m.CastsShadow = false;
        push(model, m, kStyleGround, g.LotHalfWidth, g.LotHalfDepth);
        groundBatch.push_back({MeshId::Plane, 0, 1, false});
    }
    auto addRuns = [&](const std::vector<Keyed>& list, std::vector<Batch>& batches) {
        for (const Keyed& k : list) {
            bool zone = k.Item->Material.Style == MaterialStyle::ParkingZone;
            if (batches.empty() || batches.back().Mesh != k.Item->Mesh ||
                batches.back().Zone != zone)
                batches.push_back({k.Item->Mesh, _instances.size(), 0, zone});
            push(k.Item->Model, k.Item->Material, styleOf(k.Item->Material.Style), 0, 0);
            ++batches.back().Count;
        }
    };
    addRuns(opaque, opaqueBatches);
    addRuns(transparent, transparentBatches);
    _stats.Instances = static_cast<int>(_instances.size());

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

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // The scene's uniforms, the same in every shape shader.
    for (std::uint32_t program :
         {_objectProgram, _groundProgram, _translucentProgram, _shadowProgram}) {
        glUseProgram(program);
        SetMatrix(program, "uViewProj", viewProjection);
        SetVector(program, "uSunDir", sun);
        SetLinearColor(program, "uSunColor", light.SunColor, light.SunIntensity);
        SetLinearColor(program, "uSkyAmbient", light.SkyAmbient, light.AmbientIntensity);
        SetLinearColor(program, "uGroundAmbient", light.GroundAmbient, light.AmbientIntensity);
        SetLinearColor(program, "uHorizon", light.SkyHorizon);
        SetLinearColor(program, "uCurb", frame.Ground.Curb);
        SetLinearColor(program, "uGrass", frame.Ground.Grass);
        SetVector(program, "uCameraPos", frame.Camera.Position);
        SetFloat(program, "uFogDensity", std::max(light.FogDensity, 0.0f));
        SetFloat(program, "uShadowOpacity", std::clamp(light.ShadowOpacity, 0.0f, 1.0f));
        SetFloat(program, "uTime", frame.Time);
    }

    // Opaque shapes first, near to far, then the ground and the sky: the
    // depth test then skips every hidden pixel of the big, costly surfaces.
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glUseProgram(_objectProgram);
    for (const Batch& batch : opaqueBatches) {
        // Flat planes are markings lying on the ground or on other shapes: pull
        // them towards the camera so they win the depth test at any distance.
        bool decal = batch.Mesh == MeshId::Plane;
        if (decal) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -4.0f);
        }
        DrawBatches({batch}, _stats.OpaqueBatches);
        if (decal)
            glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glUseProgram(_groundProgram);
    DrawBatches(groundBatch, _stats.OpaqueBatches);

    // Sky on the far plane, wherever nothing was drawn.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    DrawSky(frame, viewProjection);

    // Shadows of lit opaque shapes, flattened onto the ground along the sun's
    // rays; the stencil keeps overlapping shadows from darkening twice.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    if (frame.Ground.Visible && light.ShadowOpacity > 0 && sun.y < -0.05f) {
        glUseProgram(_shadowProgram);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-2.0f, -8.0f);
        for (const Batch& batch : opaqueBatches)
            if (batch.Mesh != MeshId::Plane)
                DrawBatches({batch}, _stats.ShadowBatches);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_STENCIL_TEST);
    }

    // Transparent shapes, far to near, not writing depth. A translucent solid
    // shows its front faces only; a parking zone is open and seen from inside
    // too, and its floor lies on the ground, so it is pulled towards the camera.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glUseProgram(_translucentProgram);
    for (const Batch& batch : transparentBatches) {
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
