// The view of the null drawing device: a size and the device, no window.
#pragma once

#include "backends/null/NullRenderDevice.h"
#include "backends/windowless/WindowlessView.h"

namespace backend::null {

using View = WindowlessView<RenderDevice>;

} // namespace backend::null
