// The view of the null drawing device: a size and the device, no window.
#pragma once

#include "backend/WindowlessView.h"
#include "backend/null/RenderDevice.h"

namespace backend::null {

using View = WindowlessView<RenderDevice>;

} // namespace backend::null
