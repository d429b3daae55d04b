// The sound device. Paths are full paths of asset files. A file that cannot
// be played stays silent (with one log line); nothing fails.
#pragma once

#include "engine/SoundFile.h"

#include <string>

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void playEffect(const std::string& path, float pitch, float pan, float gain) = 0;
    // What effects are converted to when loaded. A device that decodes
    // nothing answers the usual format, so that it refuses the same files.
    virtual MixFormat mixFormat() const { return {}; }
    virtual void stopAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // For tests and the harness: what the device is doing now.
    virtual bool isMusicPlaying() const = 0;
    virtual std::string currentMusic() const = 0;
};

} // namespace engine
