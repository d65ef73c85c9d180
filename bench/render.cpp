// Frame cost of a heavy lot drawn offscreen at 1280 x 720: 500 boxes, 20
// cars, the lot's paint, parking zones and a UI panel with a label and a
// button. Run with SDL_VIDEODRIVER=offscreen (no X server needed); on Mesa's
// software rasteriser LP_NUM_THREADS and taskset set how many cores it uses.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/SdlWindow.h"
#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiRenderer.h"
#include "game/CarShape.h"
#include "game/ParkingLotMarkings.h"

using namespace Engine;

namespace {

using Clock = std::chrono::steady_clock;

// Keeps fractions of a millisecond; the earlier time goes first, or the result is negative.
double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Everything is computed from the indices, with no random numbers, so equal arguments give the
// same list on every run.
DrawList HeavyLot(int boxes, int cars) {
    DrawList list;
    for (int row = 0; row < 6; ++row) {
        // Six rows, 12 apart, from z = -30 to z = 30.
        float z = -30.0f + static_cast<float>(row) * 12.0f;
        ParkingLotMarkings::AddBayRow(list, {-27, 0, z}, 0, 20);
    }
    ParkingLotMarkings::AddDashedLine(list, {-35, 0, 3}, {35, 0, 3}, 2, 2,
                                      ParkingLotMarkings::Yellow());
    for (int i = 0; i < boxes; ++i) {
        // A grid of 25 boxes per row: i = 137 gives x = -34 + 12 * 2.8 = -0.4 and z = -38 + 5 *
        // 3.9 = -18.5. The 500 boxes fill 20 rows and end at z = 36.1, within the ground's half
        // depth of 45.
        float x = -34.0f + static_cast<float>(i % 25) * 2.8f;
        float z = -38.0f + static_cast<float>(i / 25) * 3.9f;
        // Heights cycle through 0.5, 0.75 and 1.0; placing the centre at h * 0.5 keeps each box
        // standing on y = 0.
        float h = 0.5f + static_cast<float>(i % 3) * 0.25f;
        list.Add(MeshId::Box,
                 Matrix4x4::TRS({x, h * 0.5f, z},
                                Quaternion::Euler(0, static_cast<float>(i * 37 % 90), 0),
                                {0.9f, h, 0.9f}),
                 Material::Solid(Color::Hex(i % 2 ? 0xd9822b : 0xc9b28a)));
    }
    for (int i = 0; i < cars; ++i) {
        // Ten cars per row, but only two rows: car 20 would land exactly on car 10, so keep the
        // count at 20 or below.
        float x = -25.65f + static_cast<float>(i % 10) * 5.4f;
        float z = i < 10 ? -27.3f : -15.3f;
        // Colours repeat every 3 cars and body styles every 5, so a pairing returns only after 15.
        // The cast needs CarBodyStyle to have the values 0 to 4.
        CarShape::Add(list, Matrix4x4::TRS({x, 0, z}, Quaternion::Identity(), Vector3::One()),
                      Color::Hex(i % 3 == 0   ? 0xd83a3a
                                 : i % 3 == 1 ? 0x2f7fd8
                                              : 0xeeeeee),
                      static_cast<CarBodyStyle>(i % 5));
    }
    for (int i = 0; i < 3; ++i)
        list.Add(MeshId::Box,
                 Matrix4x4::TRS({-10.0f + i * 10.0f, 0.75f, 6.3f}, Quaternion::Identity(),
                                {2.5f, 1.5f, 5.2f}),
                 Material::Zone(Color::Hex(0x2fe06a)));
    return list;
}

// Call it between BeginFrame and EndFrame. Each background is filled before its text, which would
// otherwise be covered.
void DrawUi(UiRenderer& ui) {
    ui.FillRect({40, 40, 620, 180}, Color::Hex(0x1b2430, 0.82f), 24);
    TextStyle title;
    title.Size = 64;
    title.Bold = true;
    title.AlignH = TextAlignH::Left;
    ui.Text({80, 50, 560, 90}, "Level 12", title);
    TextStyle body;
    body.AlignH = TextAlignH::Left;
    ui.Text({80, 135, 560, 60}, "Park in the green zone", body);
    ui.FillRect({760, 900, 400, 130}, Color::Hex(0x2fbf5a), 30);
    // Reuses the title style, so the button's label keeps size 64 and bold and changes only its
    // alignment.
    title.AlignH = TextAlignH::Center;
    ui.Text({760, 900, 400, 130}, "DRIVE", title);
}

void BM_HeavyLotFrame(benchmark::State& state) {
    const int width = 1280, height = 720;
    WindowOptions options;
    options.Width = width;
    options.Height = height;
    options.Offscreen = true;
    // The pointer lets the window be created inside the try block and still outlive it. It is
    // declared before the renderers, so it is destroyed after them, while their OpenGL work needs
    // its context.
    std::unique_ptr<SdlWindow> window;
    try {
        window = std::make_unique<SdlWindow>(options);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Renderer renderer;
    UiRenderer ui;
    DrawList list = HeavyLot(static_cast<int>(state.range(0)), 20);
    SceneFrame frame;
    // The frame only points at the list, which is built once and must stay alive while frames are
    // rendered.
    frame.Items = &list;
    frame.Ground.LotHalfWidth = 40;
    frame.Ground.LotHalfDepth = 45;
    // Warm up: the first frames compile shaders and upload the font atlas.
    frame.Camera = CameraView::LookAt({0, 5, 12}, {0, 1, 0});
    // Each pass repeats the full timed sequence; its glFinish keeps leftover warm-up work from
    // being charged to the first measured frame.
    for (int i = 0; i < 5; ++i) {
        renderer.Render(frame, width, height);
        ui.BeginFrame(width, height);
        DrawUi(ui);
        ui.EndFrame();
        glFinish();
    }
    double scene = 0, uiMs = 0, finish = 0;
    float t = 0;
    for (auto _ : state) {
        // The camera follows a car around the lot, so nothing is cached by view.
        t += 1.0f / 60.0f;
        // An ellipse 12 by 8 around the origin. Time advances by 1/60 s per iteration however long
        // drawing takes, so frame n shows the same view on any machine; one lap takes about 377
        // frames.
        Vector3 car{std::sin(t) * 12.0f, 0, std::cos(t) * 8.0f};
        frame.Camera = CameraView::LookAt(car + Vector3{0, 4.5f, 9}, car + Vector3{0, 1, 0});
        frame.Time = t;
        // The three spans share their end points, so scene, UI and finish times add up to the
        // whole frame from a to d.
        auto a = Clock::now();
        renderer.Render(frame, width, height);
        auto b = Clock::now();
        ui.BeginFrame(width, height);
        DrawUi(ui);
        ui.EndFrame();
        auto c = Clock::now();
        glFinish();  // the software rasteriser does its work here
        auto d = Clock::now();
        scene += Ms(a, b);
        uiMs += Ms(b, c);
        finish += Ms(c, d);
    }
    const double n = static_cast<double>(state.iterations());
    // Taken once after the loop and not divided by n, unlike the times below.
    state.counters["draw_calls"] = renderer.Stats().DrawCalls + ui.DrawCalls();
    state.counters["instances"] = renderer.Stats().Instances;
    state.counters["scene_ms"] = scene / n;
    state.counters["ui_ms"] = uiMs / n;
    state.counters["finish_ms"] = finish / n;
    // A rate counter is divided by the elapsed time: 600 frames in 3 s report 200.
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "default"));
}

// Real time matters here because the main thread's CPU time would miss work done on the
// rasteriser's own threads.
BENCHMARK(BM_HeavyLotFrame)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
