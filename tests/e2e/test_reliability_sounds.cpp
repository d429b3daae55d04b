// A broken sound file on a real sound device (SDL_mixer on SDL's dummy
// driver, so no speaker is needed): it stays silent, one log line names it,
// and the sounds after it play as before. Headless runs decode no sound, so
// this is where the game's sound files meet a real decoder, and where an
// effect whose header lies is shown to be refused before it is decoded.
#include "backends/sdl/SdlAudioDevice.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Observer.h"
#include "engine/SoundFile.h"
#include "tests/support/CraftedFiles.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <time.h>

namespace fs = std::filesystem;

namespace {

class LogLines : public engine::Observer {
public:
    LogLines() : route_(this, false) {}
    void log(std::string_view, std::string_view text) override { lines.emplace_back(text); }
    engine::LogRoute route_;
    int naming(const std::string& file) const {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(file) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

std::vector<fs::path> soundFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(BW_ASSETS))
        if (entry.path().extension() == ".wav" || entry.path().extension() == ".mp3")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The process's resident memory, now or at its peak, in kilobytes; the
// peak can be brought down to the memory held now.
long residentKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}
bool resetResidentPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5" << std::flush;
    return static_cast<bool>(clear);
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Damaged {
    const char* name;
    std::string (*spoil)(const std::string& whole);
};

const Damaged kDamages[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"truncated", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
    {"random",
     [](const std::string& whole) {
         std::mt19937 random(11);
         std::string bytes(whole.size(), '\0');
         for (char& c : bytes)
             c = static_cast<char>(random() & 0xff);
         return bytes;
     }},
};

class ReliabilitySounds : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device_ = backend::sdl::AudioDevice::open();
        if (!dynamic_cast<backend::sdl::AudioDevice*>(device_.get()))
            GTEST_SKIP() << "SDL_mixer did not open on the dummy driver";
        char pattern[] = "/tmp/bw-sounds-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        device_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::unique_ptr<engine::AudioDevice> device_;
    fs::path dir_;
};

} // namespace

TEST_F(ReliabilitySounds, EveryWholeSoundPlaysAsEffectAndAsMusic) {
    const auto files = soundFiles();
    ASSERT_GE(files.size(), 5u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        LogLines log;
        device_->playEffect(file.string(), 1, 0, 1);
        EXPECT_GT(Mix_Playing(-1), 0);
        device_->stopAllEffects();
        device_->playMusic(file.string(), true);
        EXPECT_TRUE(device_->isMusicPlaying());
        device_->stopMusic();
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
}

TEST_F(ReliabilitySounds, ABrokenSoundStaysSilentWithOneLogLineAndTheNextPlays) {
    const auto files = soundFiles();
    ASSERT_GE(files.size(), 5u);
    const fs::path good = files.front();
    for (const fs::path& file : files) {
        const std::string whole = bwtest::readFile(file);
        for (const Damaged& damage : kDamages) {
            SCOPED_TRACE(file.filename().string() + " " + damage.name);
            const fs::path broken = dir_ / (std::string(damage.name) + "-" + file.filename().string());
            std::ofstream(broken, std::ios::binary) << damage.spoil(whole);
            LogLines log;
            // Twice each, as a screen plays its sounds again and again.
            for (int i = 0; i < 2; ++i) {
                device_->playEffect(broken.string(), 1, 0, 1);
                const bool effectPlays = Mix_Playing(-1) > 0;
                device_->stopAllEffects();
                device_->playMusic(broken.string(), true);
                const bool musicPlays = device_->isMusicPlaying();
                device_->stopMusic();
                // A file cut short may still hold sound to play; the rest
                // must be silent.
                if (damage.name != std::string("truncated")) {
                    EXPECT_FALSE(effectPlays);
                    EXPECT_FALSE(musicPlays);
                }
            }
            const int lines = log.naming(broken.filename().string());
            EXPECT_LE(lines, 2) << "one line for the effect, one for the music, each once";
            if (damage.name != std::string("truncated")) {
                EXPECT_EQ(lines, 2);
            }
            EXPECT_EQ(static_cast<int>(log.lines.size()), lines);
            // The sound device goes on.
            device_->playEffect(good.string(), 1, 0, 1);
            EXPECT_GT(Mix_Playing(-1), 0);
            device_->stopAllEffects();
        }
    }
}

TEST_F(ReliabilitySounds, AnEffectWhoseHeaderLiesIsRefusedBeforeItIsDecoded) {
    // 1000 samples at 1 Hz, 2 KB: SDL_mixer stretched them to 44100 Hz and
    // stereo, 176 MB, through a buffer four times that, in the frame that
    // played the effect (at 4000 samples the buffer's size overflowed).
    fs::copy_file(soundFiles().front(), dir_ / "good.wav");
    std::ofstream(dir_ / "lie.wav", std::ios::binary) << bwtest::wavFile(1, 1, 16, 1000);
    LogLines log;
    engine::Assets assets(dir_.string());
    engine::Audio audio(*device_, assets, log);
    const bool measured = resetResidentPeak();
    const long before = residentKilobytes("VmRSS:");
    ASSERT_GT(before, 0);
    // The stretch ran on this thread: its own CPU time tells it, however
    // busy the machine is.
    const double started = threadCpuSeconds();
    for (int i = 0; i < 3; ++i) {
        audio.playEffect("lie.wav");
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
    const double took = threadCpuSeconds() - started;
    if (measured) {
        EXPECT_LT(residentKilobytes("VmHWM:") - before, 16 << 10) << "kilobytes more at the peak";
    }
    EXPECT_LT(took, 0.25) << "seconds of this thread's CPU";
    EXPECT_EQ(log.naming("lie.wav"), 1);
    EXPECT_EQ(log.lines.size(), 1u);
    audio.playEffect("good.wav");
    EXPECT_GT(Mix_Playing(-1), 0);
}

TEST_F(ReliabilitySounds, AnEffectIsMeasuredAtNoLessThanTheMixerMakesOfIt) {
    // What the refusal of effects rests on: the game's sounds, and WAVs at
    // other rates and channels, measured against what SDL_mixer decodes.
    std::vector<fs::path> files = soundFiles();
    const std::pair<const char*, std::string> crafted[] = {
        {"one-hertz.wav", bwtest::wavFile(1, 1, 16, 20)},
        {"slow-stereo.wav", bwtest::wavFile(8000, 2, 8, 8000)},
        {"fast-stereo.wav", bwtest::wavFile(96000, 2, 16, 9600)},
    };
    for (const auto& [name, bytes] : crafted) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        files.push_back(dir_ / name);
    }
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        std::string error;
        const auto bytes = engine::decodedEffectBytes(file.string(), device_->mixFormat(), &error);
        ASSERT_TRUE(bytes) << error;
        EXPECT_GE(*bytes, chunk->alen);
        // Exact for a WAV; an MP3's frame headers also turn up by chance
        // inside its frames (the game's music: 24 % more).
        EXPECT_LE(*bytes, 2 * std::uint64_t{chunk->alen} + 4096) << "the mixer made " << chunk->alen;
        Mix_FreeChunk(chunk);
    }
}

// The page carries its music as Ogg Vorbis under the WAV's name: the mixer
// tells the kind by the content, and so does the engine's measure of it.
TEST_F(ReliabilitySounds, OggVorbisMusicUnderAWavNamePlays) {
    const std::string tune = std::string(BW_SOURCE_DIR) + "/tests/engine/data/tone-vorbis.wav";
    std::string error;
    const auto bytes = engine::musicBufferBytes(tune, device_->mixFormat(), &error);
    ASSERT_TRUE(bytes) << error;
    // 4096 frames at 22050 Hz become 8192 at 44100 Hz, of four bytes.
    EXPECT_EQ(*bytes, 8192u * 4u);
    LogLines log;
    device_->playMusic(tune, true);
    EXPECT_TRUE(device_->isMusicPlaying());
    EXPECT_EQ(device_->currentMusic(), tune);
    device_->stopMusic();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}
