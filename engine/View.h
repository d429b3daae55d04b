// The game's view: a window on the desktop, nothing at all headless. The
// platform in use makes it; its drawing device draws the frames.
#pragma once

#include "engine/Geometry.h"

#include <memory>
#include <string>

namespace engine {

class RenderDevice;

struct GLContextAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class View {
public:
    virtual ~View() = default;
    // Made by the platform in use (see Platform).
    static std::unique_ptr<View> create(const std::string& title);
    static void setGLContextAttributes(const GLContextAttributes& attrs);
    static GLContextAttributes glContextAttributes();

    virtual Size frameSize() const = 0;
    virtual RenderDevice& device() = 0;
    virtual const std::string& title() const = 0;
};

} // namespace engine
