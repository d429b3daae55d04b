/*
 * Starts, pauses and resumes music purely as state changes; no file is opened.
 */
#include "backends/windowless/SilentAudioDevice.h"

namespace backend {

void SilentAudioDevice::playMusic(const std::string& path, bool loop) {
    music_ = MusicState::Playing;
    musicPath_ = path;
    musicLoops_ = loop;
    ++musicPlays_;
}

void SilentAudioDevice::pauseMusic() {
    if (music_ == MusicState::Playing) music_ = MusicState::Paused;
}

void SilentAudioDevice::resumeMusic() {
    // After stopMusic this changes nothing, though musicPath_ still holds the old file.
    if (music_ == MusicState::Paused) music_ = MusicState::Playing;
}

} // namespace backend
