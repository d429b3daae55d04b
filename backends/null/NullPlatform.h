// The null platform: views that draw nothing and keep no pixels, and a sound
// device that plays nothing and keeps its state; for measuring the engine's
// own cost.
#pragma once

#include "backends/null/NullAudioDevice.h"
#include "backends/null/NullView.h"
#include "backends/windowless/WindowlessPlatform.h"

namespace backend::null {

using Platform = WindowlessPlatform<View, AudioDevice>;

} // namespace backend::null
