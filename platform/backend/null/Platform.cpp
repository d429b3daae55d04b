/*
 * Applies the process's allocation setting once at construction, and hands the same fixed size to
 * the views it creates.
 */
#include "backend/null/Platform.h"

#include "backend/Memory.h"
#include "backend/null/View.h"

namespace backend::null {

Platform::Platform(engine::Size viewSize) : viewSize_(viewSize) { mapLargeBlocksApart(); }

std::unique_ptr<engine::View> Platform::createView(const std::string& title, const engine::GLContextAttributes&) {
    return std::make_unique<View>(title, viewSize_);
}

} // namespace backend::null
