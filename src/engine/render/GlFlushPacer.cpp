/*
 * Adds up drawn triangles and flushes once the sum reaches a piece, then counts from zero: with
 * pieces of 4000, two draws of 3000 give one flush and leave nothing over.
 */
#include "engine/render/GlFlushPacer.h"

#include <algorithm>
#include <utility>

#include "engine/render/Gl.h"

namespace Engine {

GlFlushPacer::GlFlushPacer(long trianglesPerPiece, std::function<void()> flush)
    : _piece(std::max(trianglesPerPiece, 1L)), _flush(std::move(flush)) {
    if (!_flush)
        _flush = [] { glFlush(); };
}

void GlFlushPacer::Drawn(long triangles) {
    if (!_enabled || triangles <= 0)
        return;
    _pending += triangles;
    if (_pending >= _piece)
        Flush();
}

void GlFlushPacer::Flush() {
    if (!_enabled || _pending == 0)
        return;
    _flush();
    ++_flushes;
    _pending = 0;
}

}  // namespace Engine
