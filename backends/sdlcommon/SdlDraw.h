// Draws the engine's draw list onto an SDL renderer: the window's, or the
// software renderer of a headless snapshot. Shared by both backends, so what
// a snapshot shows is what the window shows.
#pragma once

#include "engine/DrawList.h"

#include <SDL.h>

#include <string>

namespace backend {

// How a drawing device finds the SDL texture behind one of its device
// textures; nullptr means there is nothing to draw (an empty label).
class SdlTextureSource {
public:
    virtual ~SdlTextureSource() = default;
    virtual SDL_Texture* sdlTexture(engine::DeviceTexture* texture) = 0;
};

SDL_BlendMode toSdlBlendMode(engine::BlendMode mode);

// How the textures of a draw list are filtered.
enum class Filtering {
    AsSet,  // each texture keeps the scale mode it has (the headless snapshot)
    Smooth, // linear throughout (the window's snapshot)
    // Nearest where a quad shows its texels one to one on the output (upright
    // or mirrored, as many output pixels as texels, the renderer's scale 1),
    // linear elsewhere; in a window of another scale, linear throughout. On
    // SDL's software renderer an upright quad is a plain copy (a blit when
    // 1:1) instead of its turning copy. The window draws this way.
    PerDraw,
};

// One SDL_RenderGeometryRaw call a batch, straight from the list's vertex
// and index arrays (nothing is copied). A batch without a texture is a solid
// colour. On SDL's software renderer (snapshots, and a window without a
// graphics driver) textured rectangles are copied one by one instead, as
// its triangle texturing is unreliable. Returns false, with SDL_GetError()
// saying why, when SDL refused something; the rest is still drawn.
bool drawList(SDL_Renderer* renderer, const engine::DrawList& list, SdlTextureSource& textures,
              Filtering filtering = Filtering::AsSet);

// Writes a snapshot as a PNG file. False, with SDL_GetError() saying why,
// unless the whole file was written: a full disk tells only when the file
// is closed.
bool savePng(SDL_Surface* surface, const std::string& path);

} // namespace backend
