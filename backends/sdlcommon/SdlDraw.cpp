#include "backends/sdlcommon/SdlDraw.h"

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
bool copyQuad(SDL_Renderer* renderer, SDL_Texture* texture, const engine::Vertex* q[4],
              bool plainWhenUpright) {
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
    // The turning copy makes a turned picture of every quad, even at 0
    // degrees; upright, a plain copy draws the same straight from the texture.
    if (plainWhenUpright && !mirrored && angle == 0.0)
        SDL_RenderCopyF(renderer, texture, &source, &target);
    else
        SDL_RenderCopyExF(renderer, texture, &source, &target, angle, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return true;
}

// Whether a quad shows its texture's texels one to one at the renderer's
// scale 1: its sides along the axes (mirrored or not) and as many pixels long
// as the texels they span. Corners as in copyQuad.
bool isOneToOne(const engine::Vertex* q[4], float textureWidth, float textureHeight) {
    constexpr float kTolerance = 1.0f / 128;
    const engine::Vertex &bl = *q[0], &br = *q[1], &tr = *q[2], &tl = *q[3];
    return near(bl.y, br.y, kTolerance) && near(tl.y, tr.y, kTolerance) && near(bl.x, tl.x, kTolerance) &&
           near(br.x, tr.x, kTolerance) &&
           near(std::fabs(br.x - bl.x), std::fabs(br.u - bl.u) * textureWidth, kTolerance) &&
           near(std::fabs(bl.y - tl.y), std::fabs(bl.v - tl.v) * textureHeight, kTolerance);
}

// SDL 2.26 changes a texture's scale mode at once (the OpenGL renderer sets
// it on the spot, the software renderer reads it when its queue runs), while
// the draws wait in the renderer's queue. So before a texture changes mode,
// what this list has queued is drawn first; a texture keeps its mode from
// frame to frame, so that happens only when its draws change.
class ScaleModes {
public:
    explicit ScaleModes(SDL_Renderer* renderer) : renderer_(renderer) {}
    void use(SDL_Texture* texture, SDL_ScaleMode mode) {
        SDL_ScaleMode current = SDL_ScaleModeLinear;
        if (SDL_GetTextureScaleMode(texture, &current) == 0 && current == mode) return;
        if (queued_) SDL_RenderFlush(renderer_);
        queued_ = false;
        SDL_SetTextureScaleMode(texture, mode);
    }
    void queued() { queued_ = true; }

private:
    SDL_Renderer* renderer_;
    bool queued_ = true; // the caller's clear, at least
};

// What one list draws with: the renderer, how it filters, and the corners of
// a quad of the list's vertices.
struct ListDraw {
    SDL_Renderer* renderer;
    const engine::DrawList& list;
    Filtering filtering;
    bool unitScale; // the renderer's scale is 1: quads can be 1:1
    ScaleModes modes;

    bool cornersOf(const int* quad, const engine::Vertex* corners[4]) const {
        const auto& vertices = list.vertices();
        corners[0] = &vertices[quad[0]];
        corners[1] = &vertices[quad[1]];
        corners[2] = &vertices[quad[2]];
        corners[3] = &vertices[quad[5]];
        return quad[3] == quad[0] && quad[4] == quad[2];
    }
    SDL_ScaleMode modeOf(bool isQuad, const engine::Vertex* corners[4], float tw, float th) const {
        return isQuad && isOneToOne(corners, tw, th) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    }
    // The texture's size, when its quads are to be sorted 1:1 or not.
    bool perQuad(SDL_Texture* texture, float* tw, float* th) const {
        if (filtering != Filtering::PerDraw || !unitScale) return false;
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        *tw = static_cast<float>(w);
        *th = static_cast<float>(h);
        return true;
    }
};

bool drawQuadsOneByOne(ListDraw& draw, SDL_Texture* texture, const engine::Batch& batch) {
    constexpr int stride = sizeof(engine::Vertex);
    const auto& vertices = draw.list.vertices();
    const engine::Vertex& first = vertices.front();
    const auto* colors = reinterpret_cast<const SDL_Color*>(&first.r);
    const int* indices = draw.list.indices().data() + batch.firstIndex;
    float tw = 0, th = 0;
    const bool perQuad = draw.perQuad(texture, &tw, &th);
    const bool plainWhenUpright = draw.filtering == Filtering::PerDraw;
    bool ok = true;
    for (int i = 0; i + kIndicesPerQuad <= batch.indexCount; i += kIndicesPerQuad) {
        const int* quad = indices + i;
        const engine::Vertex* corners[4];
        const bool isQuad = draw.cornersOf(quad, corners);
        if (perQuad) draw.modes.use(texture, draw.modeOf(isQuad, corners, tw, th));
        draw.modes.queued();
        if (isQuad && copyQuad(draw.renderer, texture, corners, plainWhenUpright)) continue;
        if (SDL_RenderGeometryRaw(draw.renderer, texture, &first.x, stride, colors, stride, &first.u, stride,
                                  static_cast<int>(vertices.size()), quad, kIndicesPerQuad, sizeof(int)) != 0)
            ok = false;
    }
    return ok;
}

bool drawIndices(ListDraw& draw, SDL_Texture* texture, int firstIndex, int indexCount) {
    constexpr int stride = sizeof(engine::Vertex);
    const auto& vertices = draw.list.vertices();
    const engine::Vertex& first = vertices.front();
    const auto* colors = reinterpret_cast<const SDL_Color*>(&first.r);
    draw.modes.queued();
    return SDL_RenderGeometryRaw(draw.renderer, texture, &first.x, stride, colors, stride, &first.u, stride,
                                 static_cast<int>(vertices.size()), draw.list.indices().data() + firstIndex,
                                 indexCount, sizeof(int)) == 0;
}

// A batch in one call, or, filtered per draw, in one call per run of quads
// of one scale mode.
bool drawGeometry(ListDraw& draw, SDL_Texture* texture, const engine::Batch& batch) {
    float tw = 0, th = 0;
    if (!texture || !draw.perQuad(texture, &tw, &th))
        return drawIndices(draw, texture, batch.firstIndex, batch.indexCount);
    const int* indices = draw.list.indices().data();
    const int end = batch.firstIndex + batch.indexCount;
    bool ok = true;
    int runStart = batch.firstIndex;
    SDL_ScaleMode runMode = SDL_ScaleModeLinear;
    for (int i = batch.firstIndex; i + kIndicesPerQuad <= end; i += kIndicesPerQuad) {
        const engine::Vertex* corners[4];
        const bool isQuad = draw.cornersOf(indices + i, corners);
        const SDL_ScaleMode mode = draw.modeOf(isQuad, corners, tw, th);
        if (i == batch.firstIndex) {
            runMode = mode;
        } else if (mode != runMode) {
            draw.modes.use(texture, runMode);
            if (!drawIndices(draw, texture, runStart, i - runStart)) ok = false;
            runStart = i;
            runMode = mode;
        }
    }
    draw.modes.use(texture, runMode);
    if (!drawIndices(draw, texture, runStart, end - runStart)) ok = false;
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

bool drawList(SDL_Renderer* renderer, const engine::DrawList& list, SdlTextureSource& textures,
              Filtering filtering) {
    if (list.vertices().empty()) return true;
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    ListDraw draw{renderer, list, filtering, scaleX == 1.0f && scaleY == 1.0f, ScaleModes(renderer)};

    bool ok = true;
    for (const engine::Batch& batch : list.batches()) {
        if (batch.indexCount <= 0) continue;
        SDL_Texture* texture = nullptr;
        const SDL_BlendMode blend = toSdlBlendMode(batch.blend);
        if (batch.texture) {
            texture = textures.sdlTexture(batch.texture);
            if (!texture) continue;
            SDL_SetTextureBlendMode(texture, blend);
            if (filtering == Filtering::Smooth || (filtering == Filtering::PerDraw && !draw.unitScale))
                draw.modes.use(texture, SDL_ScaleModeLinear);
        } else {
            // Untextured geometry takes the renderer's own blend mode.
            SDL_SetRenderDrawBlendMode(renderer, blend);
        }
        if (software && texture) {
            if (!drawQuadsOneByOne(draw, texture, batch)) ok = false;
            continue;
        }
        if (!drawGeometry(draw, texture, batch)) ok = false;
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
