#pragma once

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace Engine {

// Where a drawn frame's time goes, stage by stage, for finding what to make
// cheaper. Off unless the environment sets CURBSIDE_RENDER_STAGES: to time a
// stage the GPU's work is finished after it, which stalls the pipeline and
// makes the frame itself slower.
class StageTimes {
public:
    enum Stage { Prepare, Clear, Opaque, Markings, Sky, Shadows, Transparent, Resolve, Count };

    // On when CURBSIDE_RENDER_STAGES is set to anything but "" or "0".
    static bool Requested();

    bool Enabled() const { return _enabled; }
    void Enable(bool on) { _enabled = on; }
    void Add(Stage stage, double ms) {
        _totalMs[static_cast<std::size_t>(stage)] += ms;
        _frameMs += ms;
    }
    void EndFrame(long triangles);
    int Frames() const { return _frames; }
    double MeanMs(Stage stage) const;
    // "render stages over 120 frames, mean ms: prepare 0.12, clear 0.40, ...;
    // total 9.80 (p99 12.40); triangles 41000".
    std::string Summary() const;

private:
    bool _enabled = false;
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
    void Mark(StageTimes::Stage stage);

private:
    StageTimes& _times;
    std::chrono::steady_clock::time_point _last;
};

}  // namespace Engine
