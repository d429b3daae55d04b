// The headless platform: views of a size fixed at start-up, no window, and
// a silent sound device that keeps its state; pictures and text as the
// window's platform makes them. Install it before the stage is made, and
// keep it alive until the stage is gone.
#pragma once

#include "backend/headless/AudioDevice.h"
#include "backend/sdl/FontRasterizer.h"
#include "backend/sdl/ImageReader.h"
#include "engine/Platform.h"

namespace backend::headless {

class Platform : public engine::Platform {
public:
    explicit Platform(engine::Size viewSize);

    std::unique_ptr<engine::View> createView(const std::string& title,
                                             const engine::GLContextAttributes&) override;
    AudioDevice& audioDevice() override { return audio_; }
    sdl::ImageReader& imageReader() override { return imageReader_; }
    sdl::FontRasterizer& fontRasterizer() override { return fontRasterizer_; }
    engine::Size viewSize() const { return viewSize_; }

private:
    engine::Size viewSize_;
    AudioDevice audio_;
    sdl::ImageReader imageReader_;
    sdl::FontRasterizer fontRasterizer_;
};

} // namespace backend::headless
