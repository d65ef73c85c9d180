#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What a run cost, for `--profile`: the wall time of every frame, the time
// from the process's start to the end of its first drawn frame, draw calls
// and the peak memory. One line at the end of the run:
//   profile: 1234 frames, p50 1.20 ms, p99 3.40 ms, max 9.80 ms, real time x12.3,
//   draw calls 87, first drawn frame 143 ms after start, peak memory 131 MB
class RunProfile {
public:
    struct Frame {
        double Micros = 0;       // wall time of the frame
        bool Drawn = false;      // whether it drew a picture
        int DrawCalls = 0;       // of the scene and the UI, when drawn
    };

    void Add(const Frame& frame);
    // Game seconds played and wall seconds spent over the frames added.
    void SetSeconds(double gameSeconds, double wallSeconds);

    std::uint64_t Frames() const { return _micros.size(); }
    // The quantile `q` (0..1) of the frame times; 0 without frames.
    double QuantileMicros(double q) const;
    double MaxMicros() const;
    double RealTimeFactor() const { return _wall > 0 ? _game / _wall : 0; }
    // Mean draw calls of the frames that drew.
    double MeanDrawCalls() const;
    // Milliseconds from the process's start to the end of its first drawn
    // frame (as exact as the system's process clock, 10 ms); none when no
    // frame was drawn.
    std::optional<double> FirstDrawnFrameMs() const { return _firstDrawnMs; }

    std::string Line() const;
    // One line per frame, in order: its index, wall time in microseconds,
    // whether it drew and its draw calls; for finding which frames are slow.
    void WriteFrames(std::ostream& out) const;

    // The process's peak resident memory so far, in megabytes.
    static double PeakMemoryMegabytes();
    // Milliseconds since this process started.
    static double MillisecondsSinceProcessStart();

private:
    std::vector<double> _micros;
    std::vector<Frame> _frames;
    mutable std::vector<double> _sorted;
    mutable bool _sortedValid = false;
    double _drawCalls = 0;
    std::uint64_t _drawnFrames = 0;
    double _game = 0, _wall = 0;
    std::optional<double> _firstDrawnMs;
};
