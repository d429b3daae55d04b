#include "backends/sdl/SdlRenderDevice.h"

#include "backends/sdl/Letterbox.h"
#include "engine/Log.h"

#include <SDL_image.h>

#include <cmath>
#include <string>
#include <string_view>

namespace backend::sdl {

namespace {
constexpr const char* kLogTag = "sdl";
}

SdlTexture::~SdlTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
}

RenderDevice::RenderDevice(SDL_Renderer* renderer, engine::Size viewSize)
    : renderer_(renderer), viewSize_(viewSize) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        exactParts_ = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    }
#if !defined(__EMSCRIPTEN__)
    // Where the driver cannot wait for the display (the software renderer,
    // or OpenGL without a swap interval), SDL keeps a beat of whole
    // milliseconds, 16 ms, which a clock of 1/60 s steps shows as a repeated
    // frame every 25. The frame loop keeps an exact 1/60 s beat instead.
    const bool software = std::string_view(info.name ? info.name : "") == "software";
    if (vsync_ && (software || SDL_GL_GetSwapInterval() == 0) && SDL_RenderSetVSync(renderer_, 0) == 0)
        vsync_ = false;
#endif
    // An OpenGL renderer's surface as the driver made it, asked of OpenGL
    // itself: SDL's own query fails where there is no depth buffer at all.
    std::string surface;
    using GetIntegerv = void (*)(unsigned int, int*);
    constexpr unsigned int kGlDepthBits = 0x0D56;
    const auto getIntegerv = SDL_GL_GetCurrentContext()
                                 ? reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"))
                                 : nullptr;
    if (getIntegerv) {
        int depthBits = -1;
        getIntegerv(kGlDepthBits, &depthBits);
        if (depthBits >= 0) surface = ", depth buffer " + std::to_string(depthBits) + " bits";
    }
    engine::logLine(kLogTag, "renderer: %s, swap interval %d%s, %s", info.name ? info.name : "?",
                    SDL_GL_GetSwapInterval(), surface.c_str(),
                    vsync_ ? "waits for the display" : "the frame loop keeps the beat");
    if (SDL_RenderSetLogicalSize(renderer_, static_cast<int>(std::lround(viewSize.width)),
                                 static_cast<int>(std::lround(viewSize.height))) != 0)
        engine::logLine(kLogTag, "cannot scale the view to the window: %s", SDL_GetError());
    // The bars and the view's own background; nothing else draws with it.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
}

RenderDevice::~RenderDevice() {
    if (snapshotTarget_) SDL_DestroyTexture(snapshotTarget_);
    SDL_DestroyRenderer(renderer_);
}

std::unique_ptr<engine::DeviceTexture> RenderDevice::createTexture(const engine::Image& image) {
    if (image.width <= 0 || image.height <= 0) return std::make_unique<SdlTexture>(nullptr);
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (!texture) {
        engine::logLine(kLogTag, "cannot make a %dx%d texture: %s", image.width, image.height,
                        SDL_GetError());
        return std::make_unique<SdlTexture>(nullptr);
    }
    SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
    // Most sprites are scaled to the view's size; each draw sets its own mode.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return std::make_unique<SdlTexture>(texture);
}

SDL_Texture* RenderDevice::sdlTexture(engine::DeviceTexture* texture) {
    return static_cast<SdlTexture*>(texture)->get();
}

engine::Size RenderDevice::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Rect RenderDevice::letterbox() const { return letterboxRect(outputSize(), viewSize_); }

void RenderDevice::warnOnce(bool drawn) {
    if (drawn || warned_) return;
    warned_ = true; // once: it would repeat every frame
    engine::logLine(kLogTag, "cannot draw: %s", SDL_GetError());
}

void RenderDevice::present(const engine::DrawList& list) {
    SDL_RenderClear(renderer_);
    warnOnce(drawList(renderer_, list, *this, Filtering::PerDraw));
    SDL_RenderPresent(renderer_);
}

bool RenderDevice::snapshot(const engine::DrawList& list, const std::string& pngPath) {
    const int w = static_cast<int>(std::lround(viewSize_.width));
    const int h = static_cast<int>(std::lround(viewSize_.height));
    if (!snapshotTarget_)
        snapshotTarget_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = surface && snapshotTarget_ && SDL_SetRenderTarget(renderer_, snapshotTarget_) == 0;
    if (ok) {
        SDL_RenderClear(renderer_);
        warnOnce(drawList(renderer_, list, *this, Filtering::Smooth));
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                  surface->pitch) == 0;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    if (ok) ok = backend::savePng(surface, pngPath);
    if (!ok) engine::logLine(kLogTag, "cannot write snapshot %s: %s", pngPath.c_str(), SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

} // namespace backend::sdl
