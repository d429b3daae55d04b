// The null sound device: plays nothing and decodes nothing, but keeps what
// it was told like a real device that happens to be silent (see
// SilentAudioDevice), so that a run on the null backend plays exactly as on
// the headless one. It keeps no more than that (not the last effect's name),
// so that the engine's own cost is what a run measures.
#pragma once

#include "backends/windowless/SilentAudioDevice.h"

namespace backend::null {

class AudioDevice : public SilentAudioDevice {};

} // namespace backend::null
