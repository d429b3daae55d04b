// The null platform: views that draw nothing and keep no pixels, and a sound
// device that plays nothing and keeps its state; for measuring the engine's
// own cost.
#pragma once

#include "backend/WindowlessPlatform.h"
#include "backend/null/AudioDevice.h"
#include "backend/null/View.h"

namespace backend::null {

using Platform = WindowlessPlatform<View, AudioDevice>;

} // namespace backend::null
