// The headless view: a size and a drawing device, no window.
#pragma once

#include "backends/headless/HeadlessRenderDevice.h"
#include "backends/windowless/WindowlessView.h"

namespace backend::headless {

using View = WindowlessView<RenderDevice>;

} // namespace backend::headless
