// The headless sound device: silent, keeping its state like a real one (see
// SilentAudioDevice), and the last effect's name besides. Headless runs use
// it, and so does the window when the machine has no sound device.
#pragma once

#include "backends/windowless/SilentAudioDevice.h"

#include <string>

namespace backend::headless {

class AudioDevice : public SilentAudioDevice {
public:
    void playEffect(const std::string& path, float pitch, float pan, float gain) override {
        SilentAudioDevice::playEffect(path, pitch, pan, gain);
        lastEffect_ = path;
    }
    const std::string& lastEffect() const { return lastEffect_; }

private:
    std::string lastEffect_;
};

} // namespace backend::headless
