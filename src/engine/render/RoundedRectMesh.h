#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

// A filled rectangle with rounded corners, in window pixels (+y down), as
// triangles that a tile-based software rasteriser fills cheaply: the
// straight middle as three rectangles, each corner as a small fan around the
// corner's own centre, and a one-pixel anti-aliased fringe along the four
// arcs only. A single fan over the whole outline (the usual way to fill a
// convex shape) gives long thin slivers across the panel, and every block of
// pixels along every sliver's edges is a partly covered one the rasteriser
// has to test pixel by pixel; here nearly every block is covered whole.
//
// With `snap` the rectangle's sides move to the nearest whole pixels, so the
// straight edges are sharp without a fringe (as a square panel's are).
struct RoundedRectMesh {
    struct Vertex {
        float X, Y;
        float Alpha;  // share of the fill colour's opacity: 1 inside, 0 at the fringe's rim
    };
    std::vector<Vertex> Vertices;
    std::vector<std::uint32_t> Indices;  // triangles, three indices each

    // Replaces the contents with the rectangle from (x0, y0) to (x1, y1);
    // the corner radius is limited to half the shorter side. Nothing for an
    // empty rectangle; no fringe and no fans for a radius under half a pixel.
    void Build(float x0, float y0, float x1, float y1, float radius, bool snap);

    // Straight pieces each quarter circle of `radius` pixels is drawn with:
    // few enough that none strays more than ArcTolerance pixels from the
    // true circle (the fringe hides that much).
    static int ArcSegments(float radius);
    static constexpr float ArcTolerance = 0.4f;
    static constexpr int MaxArcSegments = 24;
};

}  // namespace Engine
