/*
 * Turns a draw list into a PNG on request, from textures held as plain pixels. A snapshot makes a
 * surface and a software renderer over it, has drawList fetch its textures through
 * SnapshotTextures, flushes, and saves the surface. The renderer, the surface and the uploaded
 * textures last for that one call.
 */
#include "backends/headless/HeadlessRenderDevice.h"

#include "backends/sdlcommon/SdlDraw.h"
#include "engine/Log.h"

#include <SDL_image.h>

#include <cmath>
#include <unordered_map>

namespace backend::headless {

namespace {

// Uploads each texture once per snapshot, the first time a batch uses it.
class SnapshotTextures : public SdlTextureSource {
public:
    explicit SnapshotTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SnapshotTextures() override {
        for (auto& [device, texture] : uploaded_)
            if (texture) SDL_DestroyTexture(texture);
    }

    SDL_Texture* sdlTexture(engine::DeviceTexture* device) override {
        // A failed upload stays in the map as null, so it is not tried again within this snapshot.
        auto [it, fresh] = uploaded_.try_emplace(device, nullptr);
        // The cast holds only for textures made by this device's createTexture.
        if (fresh) it->second = upload(static_cast<PixelTexture*>(device)->image());
        return it->second;
    }

private:
    SDL_Texture* upload(const engine::Image& image) {
        if (image.width <= 0 || image.height <= 0) return nullptr;
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 image.width, image.height);
        if (!texture) return nullptr;
        // Rows are tightly packed at four bytes a pixel: an image 100 wide has a pitch of 400.
        SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
        return texture;
    }

    SDL_Renderer* renderer_;
    std::unordered_map<engine::DeviceTexture*, SDL_Texture*> uploaded_;
};

} // namespace

std::unique_ptr<engine::DeviceTexture> RenderDevice::createTexture(const engine::Image& image) {
    return std::make_unique<PixelTexture>(image);
}

bool RenderDevice::snapshot(const engine::DrawList& list, const std::string& pngPath) {
    const int width = static_cast<int>(std::lround(viewSize_.width));
    const int height = static_cast<int>(std::lround(viewSize_.height));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    bool ok = renderer != nullptr;
    if (ok) {
        // Lives in this inner block so that its textures go before the renderer, which frees those
        // it still owns when destroyed.
        SnapshotTextures textures(renderer);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // SDL may queue draw commands, so the surface is complete only after the flush.
        ok = drawList(renderer, list, textures) && SDL_RenderFlush(renderer) == 0;
    }
    if (ok) ok = backend::savePng(surface, pngPath);
    if (!ok) engine::logLine("headless", "cannot write snapshot %s: %s", pngPath.c_str(), SDL_GetError());
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

} // namespace backend::headless
