/*
 * Counts what the engine hands over instead of drawing it. Each present replaces the last frame's
 * figures, and the blended area is computed from the remembered list only on request.
 */
#include "backends/null/NullRenderDevice.h"

#include "backends/null/BlendedArea.h"
#include "engine/Log.h"

namespace backend::null {

namespace {
constexpr std::size_t kVerticesPerQuad = 4;
}

std::unique_ptr<engine::DeviceTexture> RenderDevice::createTexture(const engine::Image& image) {
    ++texturesCreated_;
    return std::make_unique<SizedTexture>(image.width, image.height);
}

void RenderDevice::present(const engine::DrawList& list) {
    ++presented_;
    lastQuads_ = list.vertices().size() / kVerticesPerQuad;
    lastBatches_ = list.batches().size();
    // Only the address is kept: the list must still be alive and unchanged when lastBlendedArea
    // reads it.
    last_ = &list;
}

double RenderDevice::lastBlendedArea() const { return last_ ? blendedArea(*last_, viewSize_) : 0; }

bool RenderDevice::snapshot(const engine::DrawList&, const std::string& pngPath) {
    if (!warned_) {
        warned_ = true;
        engine::logLine("null", "cannot write snapshot %s: the null drawing device keeps no pixels",
                        pngPath.c_str());
    }
    return false;
}

} // namespace backend::null
