#include "backends/null/BlendedArea.h"

#include <cmath>

namespace backend::null {

namespace {

struct Corner {
    double x, y;
};

// A convex polygon of at most 4 + 4 corners: a quad cut by the view's four
// edges gains at most one corner per edge.
struct Polygon {
    Corner corners[8];
    int count = 0;
};

// Keeps the part of `in` where `inside` holds, one edge of the view at a
// time; `cut` is where a side crosses the edge.
template <class Inside, class Cut> Polygon clipped(const Polygon& in, Inside inside, Cut cut) {
    Polygon out;
    for (int i = 0; i < in.count; ++i) {
        const Corner a = in.corners[i];
        const Corner b = in.corners[(i + 1) % in.count];
        const bool aIn = inside(a), bIn = inside(b);
        if (aIn) out.corners[out.count++] = a;
        if (aIn != bIn) out.corners[out.count++] = cut(a, b);
    }
    return out;
}

Corner atX(Corner a, Corner b, double x) { return {x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; }
Corner atY(Corner a, Corner b, double y) { return {a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; }

double shoelace(const Polygon& p) {
    double twice = 0;
    for (int i = 0; i < p.count; ++i) {
        const Corner a = p.corners[i], b = p.corners[(i + 1) % p.count];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

double onScreen(const engine::Vertex* v, double w, double h) {
    Polygon p;
    bool within = true;
    for (int i = 0; i < 4; ++i) {
        p.corners[i] = {v[i].x, v[i].y};
        within = within && v[i].x >= 0 && v[i].x <= w && v[i].y >= 0 && v[i].y <= h;
    }
    p.count = 4;
    if (within) return shoelace(p);
    p = clipped(
        p, [](Corner c) { return c.x >= 0; }, [](Corner a, Corner b) { return atX(a, b, 0); });
    p = clipped(
        p, [w](Corner c) { return c.x <= w; }, [w](Corner a, Corner b) { return atX(a, b, w); });
    p = clipped(
        p, [](Corner c) { return c.y >= 0; }, [](Corner a, Corner b) { return atY(a, b, 0); });
    p = clipped(
        p, [h](Corner c) { return c.y <= h; }, [h](Corner a, Corner b) { return atY(a, b, h); });
    return p.count >= 3 ? shoelace(p) : 0;
}

} // namespace

double blendedArea(const engine::DrawList& list, engine::Size view) {
    const double w = view.width, h = view.height;
    if (w <= 0 || h <= 0) return 0;
    const auto vertices = list.vertices();
    double area = 0;
    for (const engine::Batch& batch : list.batches()) {
        if (batch.blend == engine::BlendMode::None || batch.blend == engine::BlendMode::Opaque) continue;
        // Six indices a quad, four vertices a quad, in the order they came.
        const std::size_t first = static_cast<std::size_t>(batch.firstIndex / 6) * 4;
        const std::size_t quads = static_cast<std::size_t>(batch.indexCount / 6);
        for (std::size_t q = 0; q < quads; ++q)
            area += onScreen(vertices.data() + first + q * 4, w, h);
    }
    return area / (w * h);
}

} // namespace backend::null
