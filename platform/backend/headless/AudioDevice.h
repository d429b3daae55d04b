// A silent sound device that keeps its state like a real one: the music
// playing, paused or stopped, its file, whether effects are stopped, and
// counts. Headless runs use it, and so does the window when the machine has
// no sound device.
#pragma once

#include "engine/AudioDevice.h"

#include <cstdint>
#include <string>

namespace backend::headless {

enum class MusicState { Stopped, Playing, Paused };

class AudioDevice : public engine::AudioDevice {
public:
    void playEffect(const std::string& path, float pitch, float pan, float gain) override;
    void stopAllEffects() override { effectsStopped_ = true; }
    void resumeAllEffects() override { effectsStopped_ = false; }
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return music_ == MusicState::Playing; }
    // The file that plays or is paused; empty when stopped. Music that does
    // not loop is taken to play on, as nothing here knows how long it is.
    std::string currentMusic() const override {
        return music_ == MusicState::Stopped ? std::string() : musicPath_;
    }

    MusicState musicState() const { return music_; }
    bool musicLoops() const { return musicLoops_; }
    bool effectsStopped() const { return effectsStopped_; }
    std::uint64_t effectCount() const { return effects_; }
    std::uint64_t musicPlayCount() const { return musicPlays_; }
    const std::string& lastEffect() const { return lastEffect_; }

private:
    MusicState music_ = MusicState::Stopped;
    std::string musicPath_;
    bool musicLoops_ = false;
    bool effectsStopped_ = false;
    std::uint64_t effects_ = 0;
    std::uint64_t musicPlays_ = 0;
    std::string lastEffect_;
};

} // namespace backend::headless
