// The null drawing device: the stage builds each frame's draw list just as
// for the window, and this device takes it and draws nothing. It keeps no
// pixels, only the sizes of what it was given and counts of what it was
// handed, so that the engine's own cost can be measured without a rasteriser
// and a run can still be checked afterwards.
#pragma once

#include "engine/RenderDevice.h"

#include <cstddef>
#include <cstdint>

namespace backend::null {

// What the device keeps of a texture: its size, never its pixels.
class SizedTexture : public engine::DeviceTexture {
public:
    SizedTexture(int width, int height) : width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
};

class RenderDevice : public engine::RenderDevice {
public:
    explicit RenderDevice(engine::Size viewSize) : viewSize_(viewSize) {}

    std::unique_ptr<engine::DeviceTexture> createTexture(const engine::Image& image) override;
    // Takes the frame and only counts it.
    void present(const engine::DrawList& list) override;
    // There are no pixels to write: false, with one log line per run.
    bool snapshot(const engine::DrawList& list, const std::string& pngPath) override;
    engine::Size viewSize() const override { return viewSize_; }
    // It stands for the window's OpenGL renderer: what it counts is what
    // the window blends.
    bool drawsPartsExactly() const override { return true; }

    std::uint64_t presentCount() const { return presented_; }
    std::uint64_t texturesCreated() const { return texturesCreated_; }
    // The last frame handed over.
    std::size_t lastQuadCount() const { return lastQuads_; }
    std::size_t lastBatchCount() const { return lastBatches_; }
    // The window areas the last frame blends (BlendedArea.h), worked out
    // when asked, so that the frames themselves cost what they cost. Ask
    // before the next frame: the stage keeps its list until then.
    double lastBlendedArea() const;

private:
    engine::Size viewSize_;
    std::uint64_t presented_ = 0;
    std::uint64_t texturesCreated_ = 0;
    std::size_t lastQuads_ = 0;
    std::size_t lastBatches_ = 0;
    const engine::DrawList* last_ = nullptr;
    bool warned_ = false;
};

} // namespace backend::null
