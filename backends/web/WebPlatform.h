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

    // SDL's view on the canvas, drawing at the canvas's size as the page
    // lays it out (followCanvas).
    std::unique_ptr<engine::View> createView(const std::string& title,
                                             const engine::GLContextAttributes& attrs) override;
    // The page has laid the canvas out again (a phone turned, its address
    // bar shown or hidden, a resize, the full screen, a new pixel ratio):
    // the view keeps its size, and so its layout, while the canvas draws at
    // its new CSS size times the device pixel ratio, held to at most 2
    // (WebDrawingBuffer.h), SDL's renderer scaling the view into it and taps
    // back into the view. With SDL's software renderer (a browser without
    // WebGL) the canvas draws at its CSS size instead: that renderer puts a
    // surface of the window's size at the canvas's corner. Nothing is done
    // when the drawing buffer's size has not changed.
    void followCanvas();
    const std::string& viewError() const { return sdl_->viewError(); }
    engine::AudioDevice& audioDevice() override { return sdl_->audioDevice(); }
    engine::ImageReader& imageReader() override { return sdl_->imageReader(); }
    engine::FontRasterizer& fontRasterizer() override { return sdl_->fontRasterizer(); }
    // The folder means nothing in the browser: there is one store per page.
    std::unique_ptr<engine::SettingsFile> openSettingsFile(const std::string& folder) override;

private:
    explicit Platform(std::unique_ptr<sdl::Platform> sdl) : sdl_(std::move(sdl)) {}

    std::unique_ptr<sdl::Platform> sdl_;
    SDL_Window* window_ = nullptr; // the view's, once made; the view outlives the page's calls
    bool software_ = false;
};

} // namespace backend::web
