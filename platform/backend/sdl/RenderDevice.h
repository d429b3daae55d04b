// Draws into the window through SDL_Renderer. Each frame is drawn at the
// view's own size into a target texture, which is then scaled into the
// window with its shape kept (letterboxed); so the view never changes size,
// and a snapshot reads the very same pixels back.
#pragma once

#include "backend/SdlDraw.h"
#include "engine/RenderDevice.h"

#include <SDL.h>

namespace backend::sdl {

// A texture on the renderer; nullptr inside for an empty image.
class SdlTexture : public engine::DeviceTexture {
public:
    explicit SdlTexture(SDL_Texture* texture) : texture_(texture) {}
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;
    SDL_Texture* get() const { return texture_; }

private:
    SDL_Texture* texture_;
};

class RenderDevice : public engine::RenderDevice, private SdlTextureSource {
public:
    // Takes the renderer over; it must draw into target textures.
    RenderDevice(SDL_Renderer* renderer, engine::Size viewSize);
    ~RenderDevice() override;
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    std::unique_ptr<engine::DeviceTexture> createTexture(const engine::Image& image) override;
    void present(const engine::DrawList& list) override;
    bool snapshot(const engine::DrawList& list, const std::string& pngPath) override;
    engine::Size viewSize() const override { return viewSize_; }

    // The drawing area in pixels (more than the window's size on HiDPI).
    engine::Size outputSize() const;
    engine::Rect letterbox() const;
    // Whether present() waits for the display, so the loop need not.
    bool hasVsync() const { return vsync_; }

private:
    SDL_Texture* sdlTexture(engine::DeviceTexture* texture) override;
    bool drawFrame(const engine::DrawList& list);

    SDL_Renderer* renderer_;
    SDL_Texture* frame_ = nullptr; // the view-sized target
    engine::Size viewSize_;
    bool vsync_ = false;
    bool warned_ = false;
};

} // namespace backend::sdl
