// The headless view: a size and a drawing device, no window.
#pragma once

#include "backend/WindowlessView.h"
#include "backend/headless/RenderDevice.h"

namespace backend::headless {

using View = WindowlessView<RenderDevice>;

} // namespace backend::headless
