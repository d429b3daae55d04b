// Draws into the window through SDL_Renderer. The renderer's logical size is
// the view's, so SDL scales each frame straight into the window with its
// shape kept (letterboxed, black bars) and hands mouse and finger positions
// in view pixels; the view never changes size. Each draw is filtered as it
// shows: nearest where a texture is drawn 1:1, linear where it is scaled or
// turned. A snapshot draws the list at the view's size into a target texture,
// linear throughout, and reads it back.
#pragma once

#include "backends/sdlcommon/SdlDraw.h"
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
    // Takes the renderer over; it must draw into target textures (snapshots).
    RenderDevice(SDL_Renderer* renderer, engine::Size viewSize);
    ~RenderDevice() override;
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    std::unique_ptr<engine::DeviceTexture> createTexture(const engine::Image& image) override;
    void present(const engine::DrawList& list) override;
    bool snapshot(const engine::DrawList& list, const std::string& pngPath) override;
    engine::Size viewSize() const override { return viewSize_; }
    // OpenGL (and WebGL) interpolate each triangle; the software renderer does not.
    bool drawsPartsExactly() const override { return exactParts_; }

    // The drawing area in pixels (more than the window's size on HiDPI).
    engine::Size outputSize() const;
    // Where the view lies in it.
    engine::Rect letterbox() const;
    // Whether present() waits for the display, so the loop need not.
    bool hasVsync() const { return vsync_; }

private:
    SDL_Texture* sdlTexture(engine::DeviceTexture* texture) override;
    void warnOnce(bool drawn);

    SDL_Renderer* renderer_;
    SDL_Texture* snapshotTarget_ = nullptr; // view-sized, made by the first snapshot
    engine::Size viewSize_;
    bool vsync_ = false;
    bool warned_ = false;
    bool exactParts_ = false;
};

} // namespace backend::sdl
