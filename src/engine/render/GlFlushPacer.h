#pragma once

#include <functional>

namespace Engine {

// Hands the drawing queued in the GL to the rasteriser in pieces while the
// frame is still being issued. A software rasteriser (llvmpipe) bins every
// draw on the calling thread and starts rasterising only when its queue is
// flushed: left to the present, the whole frame's pixels wait until the last
// draw is issued, and its rasteriser threads sit idle while the main thread
// issues them. Flushed every so many triangles, they rasterise one piece
// while the next is issued. Each flush costs a little (the rasteriser passes
// over its tiles once more), so the pieces are large and an empty queue is
// never flushed. Off on a GPU, whose driver feeds it as it goes.
class GlFlushPacer {
public:
    static constexpr long DefaultTriangles = 4000;

    // `flush` hands the queue over (glFlush when none is given).
    explicit GlFlushPacer(long trianglesPerPiece = DefaultTriangles,
                          std::function<void()> flush = {});

    void SetEnabled(bool on) { _enabled = on; }
    bool Enabled() const { return _enabled; }
    long TrianglesPerPiece() const { return _piece; }

    // Counts `triangles` just drawn; flushes once they fill a piece.
    void Drawn(long triangles);
    // Flushes whatever was drawn since the last flush (at the end of a
    // pass whose pixels the next work does not wait for).
    void Flush();
    // Flushes made so far.
    long Flushes() const { return _flushes; }

private:
    long _piece;
    std::function<void()> _flush;
    bool _enabled = true;
    long _pending = 0;  // triangles drawn since the last flush
    long _flushes = 0;
};

}  // namespace Engine
