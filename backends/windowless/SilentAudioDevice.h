// A sound device that plays nothing but keeps its state like a real one: the
// music playing, paused or stopped, its file, whether effects are stopped,
// and counts of what it was handed. The headless and null backends' devices
// are this, each with what its own runs need besides.
#pragma once

#include "engine/AudioDevice.h"

#include <cstdint>
#include <string>

namespace backend {

enum class MusicState { Stopped, Playing, Paused };

class SilentAudioDevice : public engine::AudioDevice {
public:
    void playEffect(const std::string&, float, float, float) override { ++effects_; }
    void stopAllEffects() override { effectsStopped_ = true; }
    void resumeAllEffects() override { effectsStopped_ = false; }
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override { music_ = MusicState::Stopped; }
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

private:
    MusicState music_ = MusicState::Stopped;
    std::string musicPath_;
    bool musicLoops_ = false;
    bool effectsStopped_ = false;
    std::uint64_t effects_ = 0;
    std::uint64_t musicPlays_ = 0;
};

} // namespace backend
