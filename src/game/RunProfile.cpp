/*
 * Collects one record per frame and boils them down to a report. Add() feeds the frame lists, the
 * drawn-frame totals and, once, the time of the first picture; SetSeconds() supplies the two
 * durations behind the real-time factor, which is 0 until then. Line() pulls the quantiles,
 * maximum, mean draw calls and peak memory together, while WriteFrames() dumps the raw records.
 */
#include "game/RunProfile.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

void RunProfile::Add(const Frame& frame) {
    _micros.push_back(frame.Micros);
    _frames.push_back(frame);
    // The sorted copy is stale now; it is rebuilt only when a quantile is next asked for, so
    // adding a frame never sorts.
    _sortedValid = false;
    if (!frame.Drawn)
        return;
    // The clock is read here, so the caller must add the first drawn frame right as it ends; a
    // later call would report a later time.
    if (!_firstDrawnMs)
        _firstDrawnMs = MillisecondsSinceProcessStart();
    ++_drawnFrames;
    _drawCalls += frame.DrawCalls;
}

void RunProfile::SetSeconds(double gameSeconds, double wallSeconds) {
    _game = gameSeconds;
    _wall = wallSeconds;
}

double RunProfile::QuantileMicros(double q) const {
    if (_micros.empty())
        return 0;
    if (!_sortedValid) {
        _sorted = _micros;
        std::sort(_sorted.begin(), _sorted.end());
        _sortedValid = true;
    }
    // With 150 frames, q = 0.99 gives 148.5, cut to index 148, the second largest time. q = 1
    // gives 150, one past the end, which the min below brings back to 149.
    auto index = static_cast<std::size_t>(std::clamp(q, 0.0, 1.0) *
                                          static_cast<double>(_sorted.size()));
    return _sorted[std::min(index, _sorted.size() - 1)];
}

double RunProfile::MaxMicros() const {
    return _micros.empty() ? 0 : *std::max_element(_micros.begin(), _micros.end());
}

double RunProfile::MeanDrawCalls() const {
    return _drawnFrames == 0 ? 0 : _drawCalls / static_cast<double>(_drawnFrames);
}

void RunProfile::WriteFrames(std::ostream& out) const {
    char buffer[96];
    for (std::size_t i = 0; i < _frames.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%zu %.1f %d %d\n", i, _frames[i].Micros,
                      _frames[i].Drawn ? 1 : 0, _frames[i].DrawCalls);
        out << buffer;
    }
}

std::string RunProfile::Line() const {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                  "profile: %llu frames, p50 %.2f ms, p99 %.2f ms, max %.2f ms, real time x%.1f, "
                  "draw calls %.0f, ",
                  static_cast<unsigned long long>(Frames()), QuantileMicros(0.50) / 1000.0,
                  QuantileMicros(0.99) / 1000.0, MaxMicros() / 1000.0, RealTimeFactor(),
                  MeanDrawCalls());
    std::string line = buffer;
    if (_firstDrawnMs) {
        std::snprintf(buffer, sizeof buffer, "first drawn frame %.0f ms after start, ",
                      *_firstDrawnMs);
        line += buffer;
    } else {
        line += "no frame drawn, ";
    }
    std::snprintf(buffer, sizeof buffer, "peak memory %.0f MB", PeakMemoryMegabytes());
    return line + buffer;
}

double RunProfile::PeakMemoryMegabytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double RunProfile::MillisecondsSinceProcessStart() {
    // Field 22 of /proc/self/stat: the start time in clock ticks since boot,
    // the same origin as the boot-time clock. The command name (field 2) is
    // in parentheses and may hold spaces, so fields count from its end.
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    auto close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    // Skips the parenthesis and the space after it, so the first word read is field 3, where the
    // count below starts.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            startTicks = std::stoull(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 +
                         static_cast<double>(now.tv_nsec) / 1e6;
    // At 100 ticks per second, a start at tick 5000 is 50000 ms after boot; with the clock at
    // 50.143 s the result is 143 ms.
    return nowMs - static_cast<double>(startTicks) / ticksPerSecond * 1000.0;
}
