/*
 * Applies the process's allocation setting at construction, then gives the views it creates the
 * one size it was built with.
 */
#include "backend/headless/Platform.h"

#include "backend/Memory.h"
#include "backend/headless/View.h"

namespace backend::headless {

Platform::Platform(engine::Size viewSize) : viewSize_(viewSize) { mapLargeBlocksApart(); }

std::unique_ptr<engine::View> Platform::createView(const std::string& title, const engine::GLContextAttributes&) {
    return std::make_unique<View>(title, viewSize_);
}

} // namespace backend::headless
