#include "backend/headless/Platform.h"

#include "backend/headless/View.h"

namespace backend::headless {

std::unique_ptr<engine::View> Platform::createView(const std::string& title, const engine::GLContextAttributes&) {
    return std::make_unique<View>(title, viewSize_);
}

} // namespace backend::headless
