// A platform without a window, for the headless and null backends: views of
// a size fixed at start-up, each over the backend's own drawing device; the
// backend's own sound device, silent but keeping its state; pictures and
// text as the window's platform makes them; and the desktop's settings file.
// Install it before the stage is made, and keep it
// alive until the stage is gone.
#pragma once

#include "backends/desktop/DesktopSettingsFile.h"
#include "backends/desktop/Memory.h"
#include "backends/sdlcommon/SdlFontRasterizer.h"
#include "backends/sdlcommon/SdlImageReader.h"
#include "engine/Platform.h"

#include <memory>
#include <string>

namespace backend {

template <class ViewType, class AudioType> class WindowlessPlatform : public engine::Platform {
public:
    explicit WindowlessPlatform(engine::Size viewSize) : viewSize_(viewSize) { mapLargeBlocksApart(); }

    std::unique_ptr<engine::View> createView(const std::string& title,
                                             const engine::GLContextAttributes&) override {
        return std::make_unique<ViewType>(title, viewSize_);
    }
    AudioType& audioDevice() override { return audio_; }
    sdl::ImageReader& imageReader() override { return imageReader_; }
    sdl::FontRasterizer& fontRasterizer() override { return fontRasterizer_; }
    std::unique_ptr<engine::SettingsFile> openSettingsFile(const std::string& folder) override {
        return std::make_unique<DesktopSettingsFile>(folder);
    }
    engine::Size viewSize() const { return viewSize_; }

private:
    engine::Size viewSize_;
    AudioType audio_;
    sdl::ImageReader imageReader_;
    sdl::FontRasterizer fontRasterizer_;
};

} // namespace backend
