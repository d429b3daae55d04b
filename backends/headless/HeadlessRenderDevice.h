// The headless drawing device: no window. It keeps every texture's decoded
// pixels, draws nothing on present, and draws a snapshot on request through
// SDL's software renderer, the same drawing code as the window's.
#pragma once

#include "engine/RenderDevice.h"

#include <cstdint>

namespace backend::headless {

// A texture as its pixels, for the software renderer to upload.
class PixelTexture : public engine::DeviceTexture {
public:
    explicit PixelTexture(engine::Image image) : image_(std::move(image)) {}
    const engine::Image& image() const { return image_; }

private:
    engine::Image image_;
};

class RenderDevice : public engine::RenderDevice {
public:
    explicit RenderDevice(engine::Size viewSize) : viewSize_(viewSize) {}

    std::unique_ptr<engine::DeviceTexture> createTexture(const engine::Image& image) override;
    // Nothing to show; only counted.
    void present(const engine::DrawList&) override { ++presented_; }
    // Draws the list over black into an RGBA PNG of the view's size; false,
    // with one log line, when it cannot.
    bool snapshot(const engine::DrawList& list, const std::string& pngPath) override;
    engine::Size viewSize() const override { return viewSize_; }

    std::uint64_t presentCount() const { return presented_; }

private:
    engine::Size viewSize_;
    std::uint64_t presented_ = 0;
};

} // namespace backend::headless
