#include "engine/View.h"

#include "engine/Platform.h"

namespace engine {

namespace {
// Chosen by the application before its view is made (glContextAttributes).
GLContextAttributes contextAttrs;
} // namespace

std::unique_ptr<View> View::create(const std::string& title) {
    Platform* platform = Platform::current();
    if (!platform) return nullptr;
    return platform->createView(title, contextAttrs);
}

void View::setGLContextAttributes(const GLContextAttributes& attrs) { contextAttrs = attrs; }
GLContextAttributes View::glContextAttributes() { return contextAttrs; }

} // namespace engine
