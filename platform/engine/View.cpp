#include "View.h"

#include "Platform.h"

namespace engine {

namespace {
// Chosen by the application before its view is made (initGLContextAttrs).
GLContextAttrs contextAttrs;
} // namespace

std::unique_ptr<View> View::create(const std::string& title) {
    Platform* platform = Platform::current();
    if (!platform) return nullptr;
    return platform->createView(title, contextAttrs);
}

void View::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs = attrs; }
GLContextAttrs View::getGLContextAttrs() { return contextAttrs; }

} // namespace engine
