#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/IEngineSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneFrame.h"

namespace Engine {

class Renderer;
class Runtime;
class SdlWindow;
class UiFontAtlas;
class UiRenderer;

struct RenderSystemOptions {
    // Off: frames are drawn only when a screenshot is due (headless runs
    // that still want pictures).
    bool DrawEveryFrame = true;
    // Folder of the UI fonts (DejaVu Sans).
    std::string FontFolder = "/usr/share/fonts/truetype/dejavu";
    // File that keeps the UI's glyph atlas between runs (empty: none); one
    // built from other fonts or settings, or broken, is built again.
    std::filesystem::path GlyphAtlasCache;
    // Hands over a glyph atlas made beforehand (UiFontAtlas::PrepareInBackground),
    // waiting for it if need be; empty: the atlas is made from FontFolder and
    // GlyphAtlasCache when the system starts.
    std::function<std::unique_ptr<UiFontAtlas>()> Fonts;
    // Folder that keeps the linked GL programs between runs (empty: none),
    // for the system's life (GlProgramCache).
    std::filesystem::path ProgramCache;
};

// Milliseconds of CPU time the last drawn frame spent in each part.
struct RenderTimings {
    double SceneMs = 0;  // gathering shapes and issuing the 3D draws
    double UiMs = 0;     // building and issuing the UI draws
};

// Draws every frame at the render phase into a window (or its offscreen
// pbuffer): the 3D scene as the main camera sees it (every enabled
// MeshRenderer and ParticleBurst plus the system's own static shapes), then the UI system's
// widgets on top. Writes the screenshots asked for.
class RenderSystem final : public IEngineSystem {
public:
    // Before the UI system, so the UI knows the window size before it
    // hit-tests the frame's pointer events.
    static constexpr int Order = -250;

    // Adds the system to a runtime (between frames); the window must outlive it.
    static RenderSystem& Install(Runtime& runtime, SdlWindow& window,
                                 RenderSystemOptions options = {});
    static RenderSystem* TryCurrent();

    RenderSystem(SdlWindow& window, RenderSystemOptions options = {});
    ~RenderSystem() override;

    // Light, sky and ground of the scene (scene builders set them).
    SceneLighting Lighting;
    GroundSettings Ground;
    // The view when no camera is enabled.
    CameraView FallbackCamera = CameraView::LookAt({0, 12, 18}, {0, 0, 0});

    // Shapes that are not components (the lot's paint, scenery); cleared
    // when the active scene unloads.
    DrawList& StaticItems() { return _static; }

    // Writes a PNG of the frame numbered `frame` (1 is the first frame run,
    // as Time::FrameCount() counts during it) to `path`. Several may be due.
    void RequestScreenshot(std::uint64_t frame, std::string path);
    // Writes a PNG of the frame being run (or the next one, between frames).
    void TakeScreenshot(std::string path);
    bool HasPendingScreenshots() const { return !_screenshots.empty(); }
    // Whether a screenshot to `path` is still waiting for its frame.
    bool IsScreenshotPending(const std::string& path) const;
    // Screenshots written / that failed (an error line names the file).
    int ScreenshotsWritten() const { return _written; }
    int ScreenshotsFailed() const { return static_cast<int>(_failedPaths.size()); }
    // The files of the screenshots that could not be written, in order.
    const std::vector<std::string>& FailedScreenshots() const { return _failedPaths; }

    // Reads back what the last drawn frame shows.
    Image Capture() const;

    int Width() const;
    int Height() const;
    std::uint64_t FramesDrawn() const { return _framesDrawn; }
    const RenderStats& LastStats() const { return _stats; }
    const RenderTimings& LastTimings() const { return _timings; }
    // The 3D renderer, made on first use (the first frame with a 3D scene).
    Renderer& SceneRenderer();
    UiRenderer& Ui() { return *_ui; }

    // Draws one frame now (the render phase does this). A frame whose UI
    // covers the whole window with an opaque screen draws no 3D scene.
    void Draw();

    void BeforeFrame() override;
    void Render() override;
    void OnSceneUnloading(Scene&) override;

private:
    void DrawScene(int width, int height);
    // One step of readying the 3D renderer under a covering screen; false
    // once it is ready.
    bool WarmUpStep(int width, int height);

    struct Pending {
        std::uint64_t Frame;  // 0: the current frame
        std::string Path;
    };

    SdlWindow& _window;
    RenderSystemOptions _options;
    std::filesystem::path _programCacheBefore;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<UiRenderer> _ui;
    DrawList _static;
    DrawList _frameItems;
    std::vector<Pending> _screenshots;
    int _written = 0;
    std::vector<std::string> _failedPaths;
    std::uint64_t _framesDrawn = 0;
    int _warmSteps = 0;
    RenderStats _stats;
    RenderTimings _timings;
};

}  // namespace Engine
