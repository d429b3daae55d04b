#include "backends/sdl/SdlAudioDevice.h"

#include "backends/headless/HeadlessAudioDevice.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace backend::sdl {

namespace {
constexpr const char* kLogTag = "sdl";
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 2048;
constexpr int kMixChannels = 16; // plenty for the game's overlapping effects
// The mixer adds its voices and clips the sum, and every sound file peaks near
// full scale. Around the tenth find a miss, a hint, the find and the level's
// end can all start within one buffer over the music: the effects are played
// 8.5 dB down to leave room for that stack, and the music 6 dB further down,
// so that it stays under them.
constexpr int kEffectVolume = MIX_MAX_VOLUME * 3 / 8;
constexpr int kMusicVolume = MIX_MAX_VOLUME * 3 / 16;
} // namespace

std::unique_ptr<engine::AudioDevice> AudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0) {
        engine::logLine(kLogTag, "no sound device (%s): the game plays silently", SDL_GetError());
        return std::make_unique<headless::AudioDevice>();
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG); // decoders it cannot load just leave those files silent
    Mix_AllocateChannels(kMixChannels);
    Mix_VolumeMusic(kMusicVolume);
    // The device may have opened at another format than asked for.
    engine::MixFormat format;
    int rate = 0, channels = 0;
    Uint16 sampleFormat = 0;
    if (Mix_QuerySpec(&rate, &sampleFormat, &channels) != 0) {
        format = {rate, channels, static_cast<int>(SDL_AUDIO_BITSIZE(sampleFormat)) / 8};
        // What a recording of the output (SDL's disk driver) is made of.
        engine::logLine(kLogTag, "sound device: %d Hz, %d channels, %d-bit %s", rate, channels,
                        static_cast<int>(SDL_AUDIO_BITSIZE(sampleFormat)),
                        SDL_AUDIO_ISFLOAT(sampleFormat) ? "float" : "integer");
    }
    return std::unique_ptr<engine::AudioDevice>(new AudioDevice(format));
}

AudioDevice::~AudioDevice() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : effects_)
        if (chunk) Mix_FreeChunk(chunk);
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* AudioDevice::effect(const std::string& path) {
    auto [it, fresh] = effects_.try_emplace(path, nullptr);
    if (fresh) {
        it->second = Mix_LoadWAV(path.c_str());
        if (!it->second) engine::logLine(kLogTag, "cannot play sound %s: %s", path.c_str(), Mix_GetError());
    }
    return it->second;
}

void AudioDevice::playEffect(const std::string& path, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* chunk = effect(path);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) return; // every channel busy: this one is dropped, as on a phone
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * kEffectVolume)));
    // (255, 255) removes the panning effect a reused channel may still carry.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
}

void AudioDevice::stopAllEffects() { Mix_HaltChannel(-1); }

// Stopped effects are gone; later effects play as before.
void AudioDevice::resumeAllEffects() { Mix_Resume(-1); }

void AudioDevice::playMusic(const std::string& path, bool loop) {
    if (path != musicPath_ || !music_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        // Its kind told by its content, as the engine's measure of it tells
        // it (the mixer's loader by file name would take any *.wav for a WAV).
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        music_ = file ? Mix_LoadMUS_RW(file, SDL_TRUE) : nullptr;
        musicPath_ = path;
        if (!music_) {
            if (badMusic_.insert(path).second)
                engine::logLine(kLogTag, "cannot play music %s: %s", path.c_str(), Mix_GetError());
            return;
        }
    }
    // One pass when it does not loop; -1 loops until stopped.
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void AudioDevice::pauseMusic() { Mix_PauseMusic(); }
void AudioDevice::resumeMusic() { Mix_ResumeMusic(); }
void AudioDevice::stopMusic() { Mix_HaltMusic(); }

bool AudioDevice::isMusicPlaying() const { return music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

// Mix_PlayingMusic() is still true while paused.
std::string AudioDevice::currentMusic() const {
    return music_ && Mix_PlayingMusic() ? musicPath_ : std::string();
}

} // namespace backend::sdl
