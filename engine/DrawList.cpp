/*
 * Resets, darkens and enlarges the per-frame arrays of quads that the inline methods of the class
 * fill.
 */
#include "engine/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::clear() {
    quads_ = 0;
    batches_.clear();
}

void DrawList::darken(std::uint8_t black) {
    const unsigned keep = 255u - black;
    // Adding 127 rounds to nearest: colour 200 under black 55 keeps 200/255, and 40127 / 255 gives
    // 157, where plain truncation would give 156.
    auto shade = [keep](std::uint8_t c) { return static_cast<std::uint8_t>((c * keep + 127) / 255); };
    for (const Batch& batch : batches_) {
        // A modulating quad multiplies what lies below it, darkened already.
        if (batch.blend == BlendMode::Mod) continue;
        Vertex* v = vertices_.data() + static_cast<std::size_t>(batch.firstIndex / 6) * 4;
        Vertex* const end = v + static_cast<std::size_t>(batch.indexCount / 6) * 4;
        for (; v != end; ++v) {
            v->r = shade(v->r);
            v->g = shade(v->g);
            v->b = shade(v->b);
        }
    }
}

void DrawList::grow() {
    // Doubles, starting from 64 quads; both arrays must grow together.
    const std::size_t quads = std::max<std::size_t>(64, vertices_.size() / 4 * 2);
    vertices_.resize(quads * 4);
    indices_.resize(quads * 6);
}

} // namespace engine
