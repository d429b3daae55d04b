// Sound effects and background music, by asset file name. Each call is
// reported to the observer and passed to the sound device. A file that is not
// in the asset folder is still reported, logged once, and stays silent; so
// does an effect that is not a WAV or MP3 file or would decode to more than
// kLargestEffectBytes, which the device never sees. Music is streamed as it
// plays, never decoded whole; a piece whose every read would grow past
// kLargestMusicBufferBytes at the device's rate is refused the same way.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

namespace engine {

class Assets;
class AudioDevice;
class Observer;

class Audio {
public:
    Audio(AudioDevice& device, const Assets& assets, Observer& observer)
        : device_(device), assets_(assets), observer_(observer) {}

    void playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                    float gain = 1.0f);
    void stopAllEffects();
    void resumeAllEffects();
    void playMusic(const std::string& file, bool loop);
    void pauseMusic();
    void resumeMusic();
    // Keeps the music's data loaded unless asked to release it.
    void stopMusic(bool releaseData = false);

    AudioDevice& device() { return device_; }

private:
    // The file's full path, or nothing (and one log line per file) when it
    // is not there.
    std::optional<std::string> resolve(const std::string& file);
    // Whether the effect may be decoded, measured once per file (with one
    // log line when it may not).
    bool fitsInMemory(const std::string& file, const std::string& path);
    // Whether the music's stream stays within kLargestMusicBufferBytes a
    // read at the device's rate, measured once per file (with one log line
    // when it does not).
    bool musicFits(const std::string& file, const std::string& path);

    AudioDevice& device_;
    const Assets& assets_;
    Observer& observer_;
    std::set<std::string> reportedMissing_;
    std::map<std::string, bool> effectFits_;
    std::map<std::string, bool> musicFits_;
};

} // namespace engine
