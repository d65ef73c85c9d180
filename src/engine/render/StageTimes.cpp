/*
 * Gathers per-stage timings and GL query counts for drawn frames and formats them as two lines of
 * text. A StageClock lives for one pass over the stages: its constructor drains the GPU and starts
 * the queries, and Mark closes a stage, books its time and counts, and opens the next. EndFrame
 * then turns the running frame sum into one entry of the list behind the p99. Sums are kept raw
 * and divided by the frame count when a mean is asked for, so EndFrame has to follow the marks of
 * its frame.
 */
#include "engine/render/StageTimes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/render/Gl.h"

namespace Engine {

namespace {

// Indexed by Stage, so the order here must follow the enum.
const char* const kNames[StageTimes::Count] = {"prepare", "clear",   "opaque",      "markings",
                                               "sky",     "shadows", "transparent", "resolve"};

// The queries, in the order of their slots; the first three need
// ARB_pipeline_statistics_query.
const GLenum kQueryTargets[4] = {GL_FRAGMENT_SHADER_INVOCATIONS, GL_SAMPLES_PASSED,
                                 GL_CLIPPING_INPUT_PRIMITIVES, GL_CLIPPING_OUTPUT_PRIMITIVES};

// A core profile lists its extensions one by one through glGetStringi, hence the loop instead of a
// search in one long string.
bool OffersPipelineStatistics() {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name != nullptr && std::strcmp(name, "GL_ARB_pipeline_statistics_query") == 0)
            return true;
    }
    return false;
}

}  // namespace

// The query names exist only once BeginWork has found the extension; deleting them needs the GL
// context to be current still.
StageTimes::~StageTimes() {
    if (_counting == 1)
        glDeleteQueries(4, _queries.data());
}

void StageTimes::BeginWork() {
    if (!_enabled || _active)
        return;
    // Asked on first use rather than at construction, because the answer needs a current context.
    // The result is kept, so the extension list is walked once.
    if (_counting < 0) {
        _counting = OffersPipelineStatistics() ? 1 : 0;
        if (_counting == 1)
            glGenQueries(4, _queries.data());
    }
    if (_counting != 1)
        return;
    // GL allows one running query per target, which is why an active set returns early above.
    for (std::size_t i = 0; i < 4; ++i)
        glBeginQuery(kQueryTargets[i], _queries[i]);
    _active = true;
}

void StageTimes::DropWork() {
    if (!_active)
        return;
    for (const GLenum target : kQueryTargets)
        glEndQuery(target);
    _active = false;
}

// Reading GL_QUERY_RESULT waits until the GPU has the number. DropWork merely ends the queries, so
// their results can still be read after it.
void StageTimes::EndWork(Stage stage) {
    if (!_active)
        return;
    DropWork();
    GLuint64 value[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
        glGetQueryObjectui64v(_queries[i], GL_QUERY_RESULT, &value[i]);
    AddWork(stage, {static_cast<double>(value[0]), static_cast<double>(value[1]),
                    static_cast<double>(value[2]), static_cast<double>(value[3])});
}

void StageTimes::AddWork(Stage stage, const Work& work) {
    Work& w = _work[static_cast<std::size_t>(stage)];
    w.Shaded += work.Shaded;
    w.Passed += work.Passed;
    w.Sent += work.Sent;
    w.Rasterised += work.Rasterised;
    _counted = true;
}

// Before the first EndFrame there is nothing to divide by, and the raw sums come back.
StageTimes::Work StageTimes::MeanWork(Stage stage) const {
    Work w = _work[static_cast<std::size_t>(stage)];
    if (_frames > 0) {
        const double n = _frames;
        w = {w.Shaded / n, w.Passed / n, w.Sent / n, w.Rasterised / n};
    }
    return w;
}

std::string StageTimes::WorkSummary() const {
    if (!_counted)
        return {};
    std::string line =
        "render work per frame (shaded k, depth-passed k, primitives sent, after clipping):";
    for (int i = 0; i < Count; ++i) {
        const Work w = MeanWork(static_cast<Stage>(i));
        char part[96];
        // The first two counts are printed in thousands: 812000 shaded pixels a frame show as 812.
        std::snprintf(part, sizeof part, "%s %s %.0f/%.0f/%.0f/%.0f", i == 0 ? "" : ",",
                      kNames[i], w.Shaded / 1000, w.Passed / 1000, w.Sent, w.Rasterised);
        line += part;
    }
    return line;
}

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
    // Sorts a copy, since _framesMs keeps the order of drawing. With 120 frames the index is 120 *
    // 99 / 100 = 118, the second slowest frame.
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
        _times.BeginWork();
    }
}

// Queries begun by the last Mark belong to no stage; they are ended here so that the next clock
// can begin its own.
StageClock::~StageClock() {
    _times.DropWork();
}

void StageClock::Mark(StageTimes::Stage stage) {
    if (!_times.Enabled())
        return;
    _times.EndWork(stage);  // ends the stage's queries before the finish
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    _times.Add(stage, std::chrono::duration<double, std::milli>(now - _last).count());
    _times.BeginWork();
    // Read again after BeginWork, so that starting the queries is not charged to the next stage.
    _last = std::chrono::steady_clock::now();
}

}  // namespace Engine
