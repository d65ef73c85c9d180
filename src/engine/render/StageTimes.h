#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// Where a drawn frame's time goes, stage by stage, for finding what to make
// cheaper. Off unless the environment sets CURBSIDE_RENDER_STAGES: to time a
// stage the GPU's work is finished after it, which stalls the pipeline and
// makes the frame itself slower. Where the GL offers pipeline statistics, it
// also counts each stage's work: pixels shaded, pixels that passed the depth
// test, and triangles sent and left after clipping.
class StageTimes {
public:
    enum Stage { Prepare, Clear, Opaque, Markings, Sky, Shadows, Transparent, Resolve, Count };

    // One stage's work in one frame, as the GL counted it.
    struct Work {
        double Shaded = 0;     // fragment shader runs
        double Passed = 0;     // samples that passed the depth test
        double Sent = 0;       // primitives sent to clipping
        double Rasterised = 0; // primitives left after clipping
    };

    StageTimes() = default;
    ~StageTimes();
    StageTimes(const StageTimes&) = delete;
    StageTimes& operator=(const StageTimes&) = delete;

    // On when CURBSIDE_RENDER_STAGES is set to anything but "" or "0".
    static bool Requested();

    bool Enabled() const { return _enabled; }
    void Enable(bool on) { _enabled = on; }
    void Add(Stage stage, double ms) {
        _totalMs[static_cast<std::size_t>(stage)] += ms;
        _frameMs += ms;
    }
    void AddWork(Stage stage, const Work& work);
    void EndFrame(long triangles);
    int Frames() const { return _frames; }
    double MeanMs(Stage stage) const;
    Work MeanWork(Stage stage) const;
    // "render stages over 120 frames, mean ms: prepare 0.12, clear 0.40, ...;
    // total 9.80 (p99 12.40); triangles 41000".
    std::string Summary() const;
    // "render work per frame (shaded k, depth-passed k, primitives sent,
    // after clipping): clear 0/0/0/0, opaque 812/640/30120/21344, ..."; empty
    // when nothing was counted.
    std::string WorkSummary() const;

    // Counting the GPU's work of the stage that starts now (needs a current
    // GL context; does nothing when off or not offered), booking it to a
    // stage, or dropping it.
    void BeginWork();
    void EndWork(Stage stage);
    void DropWork();

private:
    bool _enabled = false;
    int _counting = -1;  // -1 not yet asked, 0 not offered, 1 offered
    bool _active = false;
    std::array<std::uint32_t, 4> _queries{};
    std::array<Work, Count> _work{};
    bool _counted = false;
    int _frames = 0;
    double _triangles = 0;
    double _frameMs = 0;               // of the frame being drawn
    std::vector<double> _framesMs;     // every frame's total
    std::array<double, Count> _totalMs{};
};

// Finishes the GPU's work at each mark and books the time since the last
// mark to the stage named; does nothing when the times are not enabled.
class StageClock {
public:
    explicit StageClock(StageTimes& times);
    ~StageClock();
    StageClock(const StageClock&) = delete;
    StageClock& operator=(const StageClock&) = delete;
    void Mark(StageTimes::Stage stage);

private:
    StageTimes& _times;
    std::chrono::steady_clock::time_point _last;
};

}  // namespace Engine
