// The browser's platform: the SDL window's platform (a canvas, WebGL, Web
// Audio through SDL), with the settings kept in the page's storage.
#pragma once

#include "backends/sdl/SdlPlatform.h"

#include <memory>
#include <string>

namespace backend::web {

class Platform : public engine::Platform {
public:
    // nullptr, with why in *error, when SDL cannot open the canvas.
    static std::unique_ptr<Platform> create(engine::Size viewSize, std::string* error);

    // SDL's view on the canvas; with SDL's software renderer (a browser
    // without WebGL) the canvas draws at the view's own size.
    std::unique_ptr<engine::View> createView(const std::string& title,
                                             const engine::GLContextAttributes& attrs) override;
    const std::string& viewError() const { return sdl_->viewError(); }
    engine::AudioDevice& audioDevice() override { return sdl_->audioDevice(); }
    engine::ImageReader& imageReader() override { return sdl_->imageReader(); }
    engine::FontRasterizer& fontRasterizer() override { return sdl_->fontRasterizer(); }
    // The folder means nothing in the browser: there is one store per page.
    std::unique_ptr<engine::SettingsFile> openSettingsFile(const std::string& folder) override;

private:
    explicit Platform(std::unique_ptr<sdl::Platform> sdl) : sdl_(std::move(sdl)) {}

    std::unique_ptr<sdl::Platform> sdl_;
};

} // namespace backend::web
