/*
 * Empties the quad list for reuse and doubles its storage.
 */
#include "DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::clear() {
    quads_ = 0;
    batches_.clear();
}

void DrawList::grow() {
    // From empty: 64 quads, then 128, then 256.
    const std::size_t quads = std::max<std::size_t>(64, vertices_.size() / 4 * 2);
    vertices_.resize(quads * 4);
    indices_.resize(quads * 6);
}

} // namespace engine
