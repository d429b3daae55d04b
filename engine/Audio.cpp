#include "engine/Audio.h"

#include "engine/Assets.h"
#include "engine/AudioDevice.h"
#include "engine/Log.h"
#include "engine/Observer.h"
#include "engine/SoundFile.h"

namespace engine {

std::optional<std::string> Audio::resolve(const std::string& file) {
    if (assets_.exists(file)) return assets_.fullPath(file);
    // Once per file: a screen that plays a missing click on every tap
    // should not flood the log.
    if (!reportedMissing_.insert(file).second) return std::nullopt;
    if (const std::string why = assets_.whyMissing(file); why == Assets::kNotRegular)
        logLine(logTag(), "cannot play sound file \"%s\": %s", file.c_str(), why.c_str());
    else
        logLine(logTag(), "cannot find sound file: %s", file.c_str());
    return std::nullopt;
}

namespace {

// Once per file: whether what a measure makes of it stays within its bound;
// one line names the file and why when it does not. `measure` gives the
// bytes, or nothing with `error` set; `over` says what too many bytes mean.
template <class Measure, class Over>
bool fitsOnce(std::map<std::string, bool>& known, const std::string& file, const char* kind,
              std::size_t limit, Measure measure, Over over) {
    auto [it, fresh] = known.try_emplace(file, false);
    if (!fresh) return it->second;
    std::string error;
    const auto bytes = measure(&error);
    if (bytes && *bytes > limit) error = over(*bytes);
    it->second = bytes && *bytes <= limit;
    if (!it->second) logLine(logTag(), "cannot play %s file \"%s\": %s", kind, file.c_str(), error.c_str());
    return it->second;
}

} // namespace

bool Audio::fitsInMemory(const std::string& file, const std::string& path) {
    return fitsOnce(
        effectFits_, file, "sound", kLargestEffectBytes,
        [&](std::string* error) { return decodedEffectBytes(path, device_.mixFormat(), error); },
        [](std::size_t bytes) {
            return "it decodes to " + std::to_string(bytes >> 20) + " MiB, more than " +
                   std::to_string(kLargestEffectBytes >> 20);
        });
}

void Audio::playEffect(const std::string& file, bool /*loop*/, float pitch, float pan, float gain) {
    // The game never loops an effect; the device plays each one once.
    observer_.effect(file);
    auto path = resolve(file);
    if (path && fitsInMemory(file, *path)) device_.playEffect(*path, pitch, pan, gain);
}

void Audio::stopAllEffects() {
    observer_.effects("stop");
    device_.stopAllEffects();
}

void Audio::resumeAllEffects() {
    observer_.effects("resume");
    device_.resumeAllEffects();
}

bool Audio::musicFits(const std::string& file, const std::string& path) {
    return fitsOnce(
        musicFits_, file, "music", kLargestMusicBufferBytes,
        [&](std::string* error) { return musicBufferBytes(path, device_.mixFormat(), error); },
        [](std::size_t bytes) {
            return "each read of it becomes " + std::to_string(bytes >> 20) +
                   " MiB at the device's rate, more than " + std::to_string(kLargestMusicBufferBytes >> 20);
        });
}

void Audio::playMusic(const std::string& file, bool loop) {
    observer_.music("play", file, loop);
    if (auto path = resolve(file); path && musicFits(file, *path)) {
        device_.playMusic(*path, loop);
    } else {
        // New music replaces the old even when it cannot be played: the old
        // tune playing on would be the wrong screen's music.
        device_.stopMusic();
    }
}

void Audio::pauseMusic() {
    observer_.music("pause", {}, false);
    device_.pauseMusic();
}

void Audio::resumeMusic() {
    observer_.music("resume", {}, false);
    device_.resumeMusic();
}

void Audio::stopMusic(bool /*releaseData*/) {
    // The device keeps at most one piece of music loaded either way.
    observer_.music("stop", {}, false);
    device_.stopMusic();
}

} // namespace engine
