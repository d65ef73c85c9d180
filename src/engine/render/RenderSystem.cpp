#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/app/QualitySettings.h"
#include "engine/backend/SdlWindow.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Gl.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiCover.h"
#include "engine/render/UiFontAtlas.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "foundation/errors/Guarded.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/time/BootStages.h"

namespace Engine {

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Fills the bound framebuffer with an opaque colour, to the byte the UI
// would draw it with: what a plain quad over the whole window gives, without
// shading and blending every pixel of it.
void ClearTo(Color color) {
    auto byte = [](float v) {
        return static_cast<float>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f;
    };
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(byte(color.r), byte(color.g), byte(color.b), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

RenderSystem& RenderSystem::Install(Runtime& runtime, SdlWindow& window,
                                    RenderSystemOptions options) {
    if (auto* existing = runtime.GetSystem<RenderSystem>())
        return *existing;
    return runtime.AddSystem(std::make_unique<RenderSystem>(window, std::move(options)), Order);
}

RenderSystem* RenderSystem::TryCurrent() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime != nullptr ? runtime->GetSystem<RenderSystem>() : nullptr;
}

RenderSystem::RenderSystem(SdlWindow& window, RenderSystemOptions options)
    : _window(window), _options(std::move(options)), _programCacheBefore(GlProgramCache::Folder()) {
    if (!_options.ProgramCache.empty())
        GlProgramCache::SetFolder(_options.ProgramCache);
    try {
        _ui = _options.Fonts ? std::make_unique<UiRenderer>(_options.Fonts())
                             : std::make_unique<UiRenderer>(_options.FontFolder,
                                                            _options.GlyphAtlasCache);
    } catch (...) {
        GlProgramCache::SetFolder(_programCacheBefore);
        throw;
    }
    _options.Fonts = nullptr;  // what it held is the UI's now
}

RenderSystem::~RenderSystem() {
    _renderer.reset();
    _ui.reset();
    GlProgramCache::SetFolder(_programCacheBefore);
}

Renderer& RenderSystem::SceneRenderer() {
    // Made when first needed: its shaders cost milliseconds that a first
    // frame under a covering screen does not have to pay.
    if (!_renderer)
        _renderer = std::make_unique<Renderer>();
    return *_renderer;
}

int RenderSystem::Width() const {
    return _window.Width();
}

int RenderSystem::Height() const {
    return _window.Height();
}

void RenderSystem::RequestScreenshot(std::uint64_t frame, std::string path) {
    _screenshots.push_back({std::max<std::uint64_t>(frame, 1), std::move(path)});
}

void RenderSystem::TakeScreenshot(std::string path) {
    _screenshots.push_back({0, std::move(path)});
}

bool RenderSystem::IsScreenshotPending(const std::string& path) const {
    return std::any_of(_screenshots.begin(), _screenshots.end(),
                       [&](const Pending& p) { return p.Path == path; });
}

void RenderSystem::BeforeFrame() {
    if (auto* ui = UI::UiSystem::TryCurrent())
        ui->SetScreenSize({static_cast<float>(Width()), static_cast<float>(Height())});
}

void RenderSystem::OnSceneUnloading(Scene&) {
    _static.Clear();
}

Image RenderSystem::Capture() const {
    return Renderer::ReadPixels(Width(), Height());
}

void RenderSystem::DrawScene(int w, int h) {
    _frameItems.Clear();
    for (const DrawItem& item : _static.Items())
        _frameItems.Add(item);
    MeshRenderer::CollectAll(_frameItems);
    ParticleBurst::CollectAll(_frameItems);
    SceneFrame frame;
    const Camera* camera = Camera::Main();
    frame.Camera = camera != nullptr ? camera->View() : FallbackCamera;
    frame.Lighting = Lighting;
    frame.Ground = Ground;
    frame.Items = &_frameItems;
    frame.Time = static_cast<float>(Runtime::TryCurrent() ? Time::UnscaledTimeSinceStart() : 0.0);
    Renderer& renderer = SceneRenderer();
    renderer.SetQualityLevel(QualitySettings::GetQualityLevel());
    renderer.Render(frame, w, h);
    _stats = renderer.Stats();
}

bool RenderSystem::WarmUpStep(int w, int h) {
    // The steps after making the renderer: one small shape of each kind the
    // passes draw (a lit shadow caster over the ground and sky, paint on the
    // ground, a translucent shape and a parking zone).
    constexpr int kDrawSteps = 3;
    if (_warmSteps > kDrawSteps)
        return false;
    if (_warmSteps++ == 0) {
        SceneRenderer();
        return true;
    }
    DrawList items;
    const Matrix4x4 at = Matrix4x4::Identity();
    switch (_warmSteps - 1) {
        case 1:
            items.Add(MeshId::Box, at, Material::Solid(Color::White()));
            break;
        case 2:
            items.Add(MeshId::Plane, at, Material::Solid(Color::White()));
            break;
        default:
            items.Add(MeshId::Box, at, Material::Translucent(Color::White(), 0.5f));
            items.Add(MeshId::Plane, at, Material::Zone(Color::White()));
            break;
    }
    SceneFrame frame;
    frame.Camera = FallbackCamera;
    frame.Lighting = Lighting;
    frame.Ground = Ground;
    frame.Items = &items;
    Renderer& renderer = SceneRenderer();
    renderer.SetQualityLevel(QualitySettings::GetQualityLevel());
    renderer.Render(frame, w, h);
    return true;
}

void RenderSystem::Draw() {
    const int w = Width(), h = Height();
    auto start = std::chrono::steady_clock::now();
    std::vector<UI::UiDrawItem> uiItems;
    if (auto* ui = UI::UiSystem::TryCurrent())
        uiItems = ui->BuildDrawList();
    const double buildMs = MillisecondsSince(start);
    start = std::chrono::steady_clock::now();
    // A screen that covers the whole window (the loading screen) hides the
    // 3D scene and whatever UI lies under it: none of it is drawn, and the
    // screen itself, one opaque colour, is a clear to that colour.
    if (auto cover = LastCoveringItem(uiItems, w, h)) {
        // Frames under a screen (after the first) make the 3D renderer and
        // warm it up one step each, hidden by the screen: the driver compiles
        // a shader's code for the machine when it is first drawn with, which
        // would otherwise stall the first frame of the scene that follows.
        // Once it is warm, what the scene being made under the screen will
        // draw is uploaded behind it (see Renderer::Prepare).
        if (_framesDrawn > 0 && _options.DrawEveryFrame && !WarmUpStep(w, h))
            SceneRenderer().Prepare(Ground);
        ClearTo(uiItems[*cover].Tint);
        uiItems.erase(uiItems.begin(), uiItems.begin() + static_cast<std::ptrdiff_t>(*cover) + 1);
        _stats = {};
    } else {
        DrawScene(w, h);
    }
    _timings.SceneMs = MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    _ui->BeginFrame(w, h, Runtime::TryCurrent() ? Time::UnscaledDeltaTime() : 1.0f / 60.0f);
    _ui->DrawItems(uiItems);
    _ui->EndFrame();
    // An offscreen buffer is never swapped, and no swap holds the next frame
    // back: finish this one here, or a fast run queues frame after frame in
    // the driver (memory grows without end, single frames stall for
    // seconds) and a frame's time says nothing of its real cost.
    if (_window.IsOffscreen())
        glFinish();
    if (_framesDrawn == 0)
        Tarn::Shared::BootStages::Mark("first frame drawn");
    _stats.UiDrawCalls = _ui->DrawCalls();
    _timings.UiMs = buildMs + MillisecondsSince(start);
    ++_framesDrawn;
}

void RenderSystem::Render() {
    const std::uint64_t frame = Time::FrameCount();
    auto due = [frame](const Pending& p) { return p.Frame == 0 || p.Frame == frame; };
    const bool shoot = std::any_of(_screenshots.begin(), _screenshots.end(), due);
    if (!_options.DrawEveryFrame && !shoot)
        return;
    Draw();
    if (!shoot)
        return;
    Image image = Capture();
    for (auto it = _screenshots.begin(); it != _screenshots.end();) {
        if (!due(*it)) {
            ++it;
            continue;
        }
        const bool written = Tarn::Shared::Guarded(
            [frame] { return "Screenshot of frame " + std::to_string(frame) + " failed"; },
            [&] { image.WritePng(it->Path); });
        if (written) {
            ++_written;
            Tarn::Shared::PlatformLog::Info("Screenshot of frame " + std::to_string(frame) +
                                            " written to '" + it->Path + "'");
        } else {
            _failedPaths.push_back(it->Path);
        }
        it = _screenshots.erase(it);
    }
}

}  // namespace Engine
