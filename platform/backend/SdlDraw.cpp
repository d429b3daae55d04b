#include "backend/SdlDraw.h"

#include <SDL_image.h>

#include <cmath>
#include <cstddef>

namespace backend {

// The vertex colour is read as an SDL_Color in place.
static_assert(sizeof(SDL_Color) == 4 && offsetof(engine::Vertex, g) == offsetof(engine::Vertex, r) + 1 &&
                  offsetof(engine::Vertex, b) == offsetof(engine::Vertex, r) + 2 &&
                  offsetof(engine::Vertex, a) == offsetof(engine::Vertex, r) + 3,
              "engine::Vertex keeps r, g, b, a side by side like SDL_Color");

namespace {

constexpr int kIndicesPerQuad = 6;
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

bool sameColor(const engine::Vertex& a, const engine::Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// SDL 2.26's software renderer textures triangles wrongly for some vertex
// orders and sizes (stripes of the wrong texels, and reads past the end of
// the texture). Its rotated copy is exact, so a textured quad that is a
// rectangle (turned or mirrored, not skewed) with one colour goes that way.
// Quads come as corners bottom-left, bottom-right, top-right, top-left with
// the texture upright on them, as the draw list makes them.
bool copyQuad(SDL_Renderer* renderer, SDL_Texture* texture, const engine::Vertex* q[4]) {
    const engine::Vertex &bl = *q[0], &br = *q[1], &tr = *q[2], &tl = *q[3];
    if (!sameColor(bl, br) || !sameColor(bl, tr) || !sameColor(bl, tl)) return false;
    if (!(bl.u < br.u) || !(tl.v < bl.v) || tr.u != br.u || tr.v != tl.v || tl.u != bl.u || br.v != bl.v)
        return false;
    const float ex = br.x - bl.x, ey = br.y - bl.y; // along the texture's rows
    const float fx = tl.x - bl.x, fy = tl.y - bl.y; // up the texture's columns
    const float width = std::hypot(ex, ey), height = std::hypot(fx, fy);
    if (width <= 0 || height <= 0) return true; // collapsed: nothing to draw
    const float tolerance = 0.01f * (width + height);
    if (std::fabs(ex * fx + ey * fy) > tolerance * (width + height) || !near(tr.x, br.x + fx, tolerance) ||
        !near(tr.y, br.y + fy, tolerance))
        return false;

    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const SDL_Rect source{static_cast<int>(std::lround(bl.u * static_cast<float>(tw))),
                          static_cast<int>(std::lround(tl.v * static_cast<float>(th))),
                          static_cast<int>(std::lround((br.u - bl.u) * static_cast<float>(tw))),
                          static_cast<int>(std::lround((bl.v - tl.v) * static_cast<float>(th)))};
    if (source.w <= 0 || source.h <= 0) return true;
    const float cx = (bl.x + tr.x) / 2, cy = (bl.y + tr.y) / 2;
    const SDL_FRect target{cx - width / 2, cy - height / 2, width, height};
    // Upright, "up" points to smaller y; pointing the other way is a mirror.
    const bool mirrored = ex * fy - ey * fx > 0;
    const double angle = std::atan2(ey, ex) * kDegreesPerRadian;
    SDL_SetTextureColorMod(texture, bl.r, bl.g, bl.b);
    SDL_SetTextureAlphaMod(texture, bl.a);
    SDL_RenderCopyExF(renderer, texture, &source, &target, angle, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return true;
}

bool drawQuadsOneByOne(SDL_Renderer* renderer, SDL_Texture* texture, const engine::DrawList& list,
                       const engine::Batch& batch, const float* xy, const SDL_Color* colors,
                       const float* uv) {
    constexpr int stride = sizeof(engine::Vertex);
    const auto& vertices = list.vertices();
    const int* indices = list.indices().data() + batch.firstIndex;
    bool ok = true;
    for (int i = 0; i + kIndicesPerQuad <= batch.indexCount; i += kIndicesPerQuad) {
        const int* quad = indices + i;
        const bool isQuad = quad[3] == quad[0] && quad[4] == quad[2];
        const engine::Vertex* corners[4] = {&vertices[quad[0]], &vertices[quad[1]], &vertices[quad[2]],
                                            &vertices[quad[5]]};
        if (isQuad && copyQuad(renderer, texture, corners)) continue;
        if (SDL_RenderGeometryRaw(renderer, texture, xy, stride, colors, stride, uv, stride,
                                  static_cast<int>(vertices.size()), quad, kIndicesPerQuad, sizeof(int)) != 0)
            ok = false;
    }
    return ok;
}

} // namespace

SDL_BlendMode toSdlBlendMode(engine::BlendMode mode) {
    switch (mode) {
    case engine::BlendMode::None:
    case engine::BlendMode::Opaque:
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
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);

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
        if (software && texture) {
            if (!drawQuadsOneByOne(renderer, texture, list, batch, &first.x, colors, &first.u)) ok = false;
            continue;
        }
        if (SDL_RenderGeometryRaw(renderer, texture, &first.x, stride, colors, stride, &first.u, stride,
                                  vertexCount, indices.data() + batch.firstIndex, batch.indexCount,
                                  sizeof(int)) != 0)
            ok = false;
    }
    return ok;
}

bool savePng(SDL_Surface* surface, const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    if (!file) return false;
    const bool written = IMG_SavePNG_RW(surface, file, 0) == 0;
    const bool closed = SDL_RWclose(file) == 0; // the last buffered bytes go out here
    return written && closed;
}

} // namespace backend
