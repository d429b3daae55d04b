#include "backend/SdlDraw.h"

#include <cstddef>

namespace backend {

// The vertex colour is read as an SDL_Color in place.
static_assert(sizeof(SDL_Color) == 4 && offsetof(engine::Vertex, g) == offsetof(engine::Vertex, r) + 1 &&
                  offsetof(engine::Vertex, b) == offsetof(engine::Vertex, r) + 2 &&
                  offsetof(engine::Vertex, a) == offsetof(engine::Vertex, r) + 3,
              "engine::Vertex keeps r, g, b, a side by side like SDL_Color");

SDL_BlendMode toSdlBlendMode(engine::BlendMode mode) {
    switch (mode) {
    case engine::BlendMode::None:
        return SDL_BLENDMODE_NONE;
    case engine::BlendMode::Blend:
        return SDL_BLENDMODE_BLEND;
    case engine::BlendMode::Add:
        return SDL_BLENDMODE_ADD;
    case engine::BlendMode::Mod:
        return SDL_BLENDMODE_MOD;
    }
    return SDL_BLENDMODE_BLEND;
}

bool drawList(SDL_Renderer* renderer, const engine::DrawList& list, SdlTextureSource& textures) {
    const auto& vertices = list.vertices();
    const auto& indices = list.indices();
    if (vertices.empty()) return true;
    constexpr int stride = sizeof(engine::Vertex);
    const engine::Vertex& first = vertices.front();
    const auto* colors = reinterpret_cast<const SDL_Color*>(&first.r);
    const int vertexCount = static_cast<int>(vertices.size());

    bool ok = true;
    for (const engine::Batch& batch : list.batches()) {
        if (batch.indexCount <= 0) continue;
        SDL_Texture* texture = nullptr;
        const SDL_BlendMode blend = toSdlBlendMode(batch.blend);
        if (batch.texture) {
            texture = textures.sdlTexture(batch.texture);
            if (!texture) continue;
            SDL_SetTextureBlendMode(texture, blend);
        } else {
            // Untextured geometry takes the renderer's own blend mode.
            SDL_SetRenderDrawBlendMode(renderer, blend);
        }
        if (SDL_RenderGeometryRaw(renderer, texture, &first.x, stride, colors, stride, &first.u, stride,
                                  vertexCount, indices.data() + batch.firstIndex, batch.indexCount,
                                  sizeof(int)) != 0)
            ok = false;
    }
    return ok;
}

} // namespace backend
