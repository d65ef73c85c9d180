#include "engine/render/RoundedRectMesh.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float kHalfPi = 1.57079633f;

}  // namespace

int RoundedRectMesh::ArcSegments(float radius) {
    if (!(radius > ArcTolerance))
        return 2;
    // A chord whose middle lies ArcTolerance inside the circle spans this angle.
    const float step = 2.0f * std::acos(1.0f - ArcTolerance / radius);
    return std::clamp(static_cast<int>(std::ceil(kHalfPi / step)), 2, MaxArcSegments);
}

void RoundedRectMesh::Build(float x0, float y0, float x1, float y1, float radius, bool snap) {
    Vertices.clear();
    Indices.clear();
    if (snap) {
        x0 = std::round(x0);
        y0 = std::round(y0);
        x1 = std::round(x1);
        y1 = std::round(y1);
    }
    if (!(x1 > x0) || !(y1 > y0))
        return;
    const float r =
        std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, std::min(x1 - x0, y1 - y0) * 0.5f);

    auto vertex = [this](float x, float y, float alpha) {
        Vertices.push_back({x, y, alpha});
        return static_cast<std::uint32_t>(Vertices.size() - 1);
    };
    auto triangle = [this](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        Indices.insert(Indices.end(), {a, b, c});
    };
    auto rect = [&](float left, float top, float right, float bottom) {
        if (!(right > left) || !(bottom > top))
            return;  // a strip the corners take up whole
        std::uint32_t a = vertex(left, top, 1), b = vertex(right, top, 1),
                      c = vertex(right, bottom, 1), d = vertex(left, bottom, 1);
        triangle(a, b, c);
        triangle(a, c, d);
    };

    if (r < 0.5f) {
        rect(x0, y0, x1, y1);
        return;
    }
    // The middle column from top to bottom, and the sides between the corners.
    rect(x0 + r, y0, x1 - r, y1);
    rect(x0, y0 + r, x0 + r, y1 - r);
    rect(x1 - r, y0 + r, x1, y1 - r);

    // Each corner: a quarter disc around its centre, solid to half a pixel
    // inside the arc, then a fringe fading out to half a pixel outside it.
    // The arc's ends point straight along the axes, so they meet the straight
    // edges exactly.
    struct Corner {
        float Cx, Cy;
        float Start;  // angle of the first end, screen axes (+y down)
    };
    const Corner corners[4] = {{x0 + r, y0 + r, 2 * kHalfPi},
                               {x1 - r, y0 + r, 3 * kHalfPi},
                               {x1 - r, y1 - r, 0},
                               {x0 + r, y1 - r, kHalfPi}};
    const int segments = ArcSegments(r);
    const float inner = r - 0.5f, outer = r + 0.5f;
    for (const Corner& corner : corners) {
        const std::uint32_t centre = vertex(corner.Cx, corner.Cy, 1);
        std::uint32_t lastInner = 0, lastOuter = 0;
        for (int i = 0; i <= segments; ++i) {
            const float angle = corner.Start + kHalfPi * static_cast<float>(i) / segments;
            float dx = std::cos(angle), dy = std::sin(angle);
            if (i == 0 || i == segments) {
                dx = std::round(dx);
                dy = std::round(dy);
            }
            const std::uint32_t in = vertex(corner.Cx + dx * inner, corner.Cy + dy * inner, 1);
            const std::uint32_t out = vertex(corner.Cx + dx * outer, corner.Cy + dy * outer, 0);
            if (i > 0) {
                triangle(centre, lastInner, in);
                triangle(lastInner, lastOuter, out);
                triangle(lastInner, out, in);
            }
            lastInner = in;
            lastOuter = out;
        }
    }
}

}  // namespace Engine
