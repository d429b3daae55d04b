// The headless platform: views that keep every texture's pixels for
// snapshots, and a silent sound device that keeps its state.
#pragma once

#include "backend/WindowlessPlatform.h"
#include "backend/headless/AudioDevice.h"
#include "backend/headless/View.h"

namespace backend::headless {

using Platform = WindowlessPlatform<View, AudioDevice>;

} // namespace backend::headless
