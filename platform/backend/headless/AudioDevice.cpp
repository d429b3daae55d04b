/*
 * Records what it is told to play and makes no sound. A new track replaces the old one in whatever
 * state it was.
 */
#include "backend/headless/AudioDevice.h"

namespace backend::headless {

void AudioDevice::playEffect(const std::string& path, float, float, float) {
    ++effects_;
    lastEffect_ = path;
}

void AudioDevice::playMusic(const std::string& path, bool loop) {
    music_ = MusicState::Playing;
    musicPath_ = path;
    musicLoops_ = loop;
    ++musicPlays_;
}

void AudioDevice::pauseMusic() {
    if (music_ == MusicState::Playing) music_ = MusicState::Paused;
}

void AudioDevice::resumeMusic() {
    if (music_ == MusicState::Paused) music_ = MusicState::Playing;
}

// The path stays in musicPath_; currentMusic() hides it while the state is Stopped.
void AudioDevice::stopMusic() { music_ = MusicState::Stopped; }

} // namespace backend::headless
