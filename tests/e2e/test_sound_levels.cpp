// The game's music and effects together on the real mixer: SDL_mixer on
// SDL's disk driver, which writes what the speaker would get to a file. Over
// the loudest moment of each music, a miss, a hint, a find and the level's
// end all start at once (the worst a player can stack up at the tenth find),
// and the sum must stay below full scale while the effects stand clearly
// above the music.
#include "backends/sdl/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kEffects[] = {"Wrong_tap.wav", "Hints.wav", "Correct_tap.wav", "level_end.wav"};
// Longer than the longest of them (the level's end, about a second).
constexpr double kPassSeconds = 2.0;
// The disk driver writes in real time, and slower on a loaded machine.
constexpr auto kMostWait = std::chrono::seconds(60);

fs::path asset(const char* name) { return fs::path(BW_ASSETS) / name; }

double dbfs(int peak) { return peak > 0 ? 20.0 * std::log10(peak / 32768.0) : -200.0; }

struct Output {
    int peak = 0;
    long fullScale = 0; // samples at +32767 or -32768: clipped
    double peakDb() const { return dbfs(peak); }
};

// Where in the music its largest sample lies, in seconds; the device must be
// open, since SDL_mixer decodes to the device's format.
double loudestMoment(const fs::path& music, const engine::MixFormat& format) {
    Mix_Chunk* chunk = Mix_LoadWAV(music.c_str());
    if (!chunk) return -1;
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    const std::size_t count = chunk->alen / sizeof(std::int16_t);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (std::abs(int(samples[i])) > std::abs(int(samples[at]))) at = i;
    Mix_FreeChunk(chunk);
    return static_cast<double>(at / format.channels) / format.rate;
}

class SoundLevels : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bw-levels-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir_ / "probe.raw").c_str(), 1);
        auto device = backend::sdl::AudioDevice::open();
        if (!dynamic_cast<backend::sdl::AudioDevice*>(device.get()))
            GTEST_SKIP() << "SDL's disk audio driver is not available: " << SDL_GetError();
        format_ = device->mixFormat();
        if (format_.bytesPerSample != 2) GTEST_SKIP() << "the mixer did not open with 16-bit samples";
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // A fresh device writing to a file of its own; `start` sets the sounds
    // going, and the pass ends once kPassSeconds more have been written.
    Output pass(const std::string& name, const std::function<void(engine::AudioDevice&)>& start) {
        const fs::path file = dir_ / (name + ".raw");
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        {
            auto device = backend::sdl::AudioDevice::open();
            if (!dynamic_cast<backend::sdl::AudioDevice*>(device.get())) {
                ADD_FAILURE() << name << ": the disk driver did not open again";
                return {};
            }
            start(*device);
            const std::uintmax_t wanted =
                fileSize(file) +
                static_cast<std::uintmax_t>(kPassSeconds * format_.rate) * format_.channels * 2;
            const auto deadline = std::chrono::steady_clock::now() + kMostWait;
            while (fileSize(file) < wanted && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_GE(fileSize(file), wanted) << name << ": the disk driver stopped writing";
        } // closing the device flushes the file
        Output out;
        std::ifstream in(file, std::ios::binary);
        std::vector<std::int16_t> block(1 << 14);
        while (in.read(reinterpret_cast<char*>(block.data()), block.size() * 2) || in.gcount() > 0) {
            const auto n = static_cast<std::size_t>(in.gcount()) / 2;
            for (std::size_t i = 0; i < n; ++i) {
                out.peak = std::max(out.peak, std::abs(int(block[i])));
                if (block[i] == 32767 || block[i] == -32768) ++out.fullScale;
            }
        }
        return out;
    }

    static std::uintmax_t fileSize(const fs::path& file) {
        std::error_code error;
        const auto size = fs::file_size(file, error);
        return error ? 0 : size;
    }

    static void playEffects(engine::AudioDevice& device) {
        for (const char* effect : kEffects)
            device.playEffect(asset(effect).string(), 1, 0, 1);
    }

    // The music from just before its loudest moment.
    void playLoudest(engine::AudioDevice& device, const char* music) {
        const double loudest = loudestMoment(asset(music), format_);
        ASSERT_GE(loudest, 0) << music << ": " << Mix_GetError();
        device.playMusic(asset(music).string(), true);
        ASSERT_TRUE(device.isMusicPlaying()) << music;
        ASSERT_EQ(Mix_SetMusicPosition(std::max(0.0, loudest - 0.02)), 0) << music << ": " << Mix_GetError();
    }

    fs::path dir_;
    engine::MixFormat format_;
};

} // namespace

TEST_F(SoundLevels, EffectsOverTheLoudestMusicNeverClipAndStandAboveIt) {
    const Output effects = pass("effects", playEffects);
    EXPECT_EQ(effects.fullScale, 0);
    // Quieter than this would leave the game quieter than its headroom needs.
    EXPECT_GE(effects.peakDb(), -6.0);
    for (const char* music : {"Lunch_Music.wav", "Start.mp3"}) {
        SCOPED_TRACE(music);
        const Output alone = pass("music", [&](engine::AudioDevice& device) { playLoudest(device, music); });
        const Output mixed = pass("mixed", [&](engine::AudioDevice& device) {
            playLoudest(device, music);
            playEffects(device);
        });
        EXPECT_GT(alone.peakDb(), -30.0) << "the music is not heard at all";
        EXPECT_EQ(mixed.fullScale, 0) << "peak " << mixed.peakDb() << " dBFS";
        EXPECT_LE(mixed.peakDb(), -0.5);
        EXPECT_GE(effects.peakDb() - alone.peakDb(), 6.0)
            << "effects " << effects.peakDb() << " dBFS, music " << alone.peakDb() << " dBFS";
        // The figures, for whoever weighs the balance.
        std::printf("%s: music alone peaks at %.2f dBFS, the effects at %.2f dBFS, together %.2f dBFS "
                    "with %ld samples at full scale\n",
                    music, alone.peakDb(), effects.peakDb(), mixed.peakDb(), mixed.fullScale);
    }
}
