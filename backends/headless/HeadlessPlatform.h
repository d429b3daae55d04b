// The headless platform: views that keep every texture's pixels for
// snapshots, and a silent sound device that keeps its state.
#pragma once

#include "backends/headless/HeadlessAudioDevice.h"
#include "backends/headless/HeadlessView.h"
#include "backends/windowless/WindowlessPlatform.h"

namespace backend::headless {

using Platform = WindowlessPlatform<View, AudioDevice>;

} // namespace backend::headless
