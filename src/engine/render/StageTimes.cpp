#include "engine/render/StageTimes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/render/Gl.h"

namespace Engine {

namespace {

const char* const kNames[StageTimes::Count] = {"prepare", "clear",   "opaque",      "markings",
                                               "sky",     "shadows", "transparent", "resolve"};

}  // namespace

bool StageTimes::Requested() {
    const char* value = std::getenv("CURBSIDE_RENDER_STAGES");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

void StageTimes::EndFrame(long triangles) {
    ++_frames;
    _triangles += static_cast<double>(triangles);
    _framesMs.push_back(_frameMs);
    _frameMs = 0;
}

double StageTimes::MeanMs(Stage stage) const {
    return _frames > 0 ? _totalMs[static_cast<std::size_t>(stage)] / _frames : 0.0;
}

std::string StageTimes::Summary() const {
    std::string line = "render stages over " + std::to_string(_frames) + " frames, mean ms:";
    double total = 0;
    for (int i = 0; i < Count; ++i) {
        const double ms = MeanMs(static_cast<Stage>(i));
        total += ms;
        char part[48];
        std::snprintf(part, sizeof part, "%s %s %.2f", i == 0 ? "" : ",", kNames[i], ms);
        line += part;
    }
    std::vector<double> sorted = _framesMs;
    std::sort(sorted.begin(), sorted.end());
    const double p99 =
        sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    char end[96];
    std::snprintf(end, sizeof end, "; total %.2f (p99 %.2f); triangles %.0f", total, p99,
                  _frames > 0 ? _triangles / _frames : 0.0);
    return line + end;
}

StageClock::StageClock(StageTimes& times) : _times(times) {
    if (_times.Enabled()) {
        glFinish();
        _last = std::chrono::steady_clock::now();
    }
}

void StageClock::Mark(StageTimes::Stage stage) {
    if (!_times.Enabled())
        return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    _times.Add(stage, std::chrono::duration<double, std::milli>(now - _last).count());
    _last = now;
}

}  // namespace Engine
