// The drawing device behind a view: makes device textures from decoded
// images and draws a frame's draw list. SDL's renderer draws in a window; the
// headless device draws nothing until asked for a snapshot.
#pragma once

#include "engine/DrawList.h"
#include "engine/Geometry.h"
#include "engine/Texture.h"

#include <memory>
#include <string>

namespace engine {

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual std::unique_ptr<DeviceTexture> createTexture(const Image& image) = 0;
    // Draws one frame and shows it.
    virtual void present(const DrawList& list) = 0;
    // Draws the list into a PNG file of the view's size.
    virtual bool snapshot(const DrawList& list, const std::string& pngPath) = 0;
    virtual Size viewSize() const = 0;
    // Whether a quad over part of a picture, with that part's texture
    // coordinates, draws the very pixels the whole picture's quad draws
    // there: a rasteriser that interpolates the coordinates over each
    // triangle (OpenGL) does; SDL's software renderer resamples each copy
    // on its own, up to half a pixel apart. Where it holds, particles are
    // drawn over the part of their picture that shows.
    virtual bool drawsPartsExactly() const { return false; }
};

} // namespace engine
