// Sound through SDL_mixer. Each effect file is decoded once and kept; one
// piece of music is loaded at a time. SDL_mixer has no pitch control, so an
// effect's pitch is ignored (the game plays every effect at pitch 1).
#pragma once

#include "engine/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace backend::sdl {

class AudioDevice : public engine::AudioDevice {
public:
    // SDL_mixer on the machine's sound device; when there is none, a silent
    // device that keeps its state, and one log line that says so.
    static std::unique_ptr<engine::AudioDevice> open();
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void playEffect(const std::string& path, float pitch, float pan, float gain) override;
    engine::MixFormat mixFormat() const override { return mixFormat_; }
    void stopAllEffects() override;
    void resumeAllEffects() override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    std::string currentMusic() const override;

private:
    explicit AudioDevice(engine::MixFormat format) : mixFormat_(format) {}
    Mix_Chunk* effect(const std::string& path);

    engine::MixFormat mixFormat_;
    std::map<std::string, Mix_Chunk*> effects_; // nullptr: the file did not decode
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::set<std::string> badMusic_;
};

} // namespace backend::sdl
