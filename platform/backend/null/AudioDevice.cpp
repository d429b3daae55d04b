/*
 * Keeps the music's state, path and loop flag without opening the file. Pausing or resuming in
 * another state changes nothing.
 */
#include "backend/null/AudioDevice.h"

namespace backend::null {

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

} // namespace backend::null
