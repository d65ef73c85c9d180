// What whole screens of pixels cost the GL under the game: a frame that only
// clears, and frames that clear and then cover the screen `layers` times with
// one-colour quads, opaque (depth-tested, as the 3D shapes are) or blended
// (as the UI and the translucent zones are), then present. On a software
// rasteriser this is the floor under any frame that shades that many
// pixels. In a window under Xvfb the present (and the X server's copy) is
// part of each frame; offscreen a finish stands in for it:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1920x1080x24"
//       build/release/bench/bench_fill          (one line)
// Without a display it runs offscreen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DrawnBenchWindow.h"
#include "engine/backend/SdlWindow.h"
#include "engine/render/Gl.h"
#include "engine/render/GlProgram.h"

using namespace Engine;

namespace {

const char* const kVertex = R"(#version 330 core
uniform float uDepth;
void main() {
    // One triangle over the whole screen.
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, uDepth, 1.0);
}
)";

const char* const kFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = uColor; }
)";

enum Mode { kClearOnly = 0, kOpaque = 1, kBlended = 2 };

// range(0): height (720 or 1080, 16:9), range(1): mode, range(2): layers.
void BM_Fill(benchmark::State& state) {
    const int height = static_cast<int>(state.range(0)), width = height * 16 / 9;
    const auto mode = static_cast<Mode>(state.range(1));
    const int layers = static_cast<int>(state.range(2));
    auto window = DrawnBench::OpenWindow(state, width, height);
    if (!window)
        return;
    if (window->Width() != width || window->Height() != height) {
        state.SkipWithError("the window is not of the asked size (is the X screen smaller?)");
        return;
    }
    GLuint program = 0;
    try {
        program = BuildGlProgram(kVertex, kFragment, "fill");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glUseProgram(program);
    glViewport(0, 0, width, height);
    const GLint depth = glGetUniformLocation(program, "uDepth");
    const GLint color = glGetUniformLocation(program, "uColor");
    auto frame = [&] {
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (mode == kOpaque) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDisable(GL_BLEND);
        } else if (mode == kBlended) {
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        for (int i = 0; mode != kClearOnly && i < layers; ++i) {
            // Opaque layers come nearer each time, so each one passes the
            // depth test, as a shape drawn over the ground does.
            glUniform1f(depth, 0.9f - 0.05f * static_cast<float>(i));
            glUniform4f(color, 0.2f + 0.1f * static_cast<float>(i), 0.5f, 0.4f, 0.6f);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        DrawnBench::EndFrame(*window);
    };
    for (int i = 0; i < 5; ++i)
        frame();  // the first frames build the driver's code for this state
    DrawnBench::TimedFrames(state, frame);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["megapixels_per_frame"] =
        static_cast<double>(width) * height * (mode == kClearOnly ? 0 : layers) / 1e6;
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    state.SetLabel(DrawnBench::Label(*window));
}

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"height", "mode", "layers"});
    for (int height : {720, 1080}) {
        b->Args({height, kClearOnly, 0});
        for (int layers : {1, 2})
            for (int mode : {kOpaque, kBlended})
                b->Args({height, mode, layers});
    }
}

BENCHMARK(BM_Fill)->Apply(Cases)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
