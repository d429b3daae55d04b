// The audio facade reports every call and passes it on, but for effects that
// would decode to too much; the headless and null devices keep their state
// like silent real ones, and alike, so that both backends play one game.
#include "backends/headless/HeadlessAudioDevice.h"
#include "backends/headless/HeadlessPlatform.h"
#include "backends/null/NullAudioDevice.h"
#include "backends/null/NullPlatform.h"
#include "engine/Audio.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/CraftedFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <utility>

using namespace engine;
using backend::MusicState;
using enginetest::RecordingObserver;
using enginetest::TempDir;
using namespace std::string_view_literals;

namespace {

class AudioTest : public ::testing::Test {
protected:
    AudioTest() : capture(observer), assets(dir.path()), audio(device, assets, observer) {
        enginetest::writeFile(dir.file("click.wav"), bwtest::wavFile(44100, 1, 16, 100));
        enginetest::writeFile(dir.file("theme.mp3"), "ID3");
    }

    TempDir dir;
    RecordingObserver observer;
    enginetest::LogCapture capture;
    Assets assets;
    backend::headless::AudioDevice device;
    Audio audio;
};

} // namespace

TEST_F(AudioTest, CallsAreReportedAndReachTheDevice) {
    audio.playEffect("click.wav");
    audio.stopAllEffects();
    EXPECT_TRUE(device.effectsStopped());
    audio.resumeAllEffects();
    EXPECT_FALSE(device.effectsStopped());
    audio.playMusic("theme.mp3", true);
    EXPECT_TRUE(device.isMusicPlaying());
    EXPECT_EQ(device.currentMusic(), dir.file("theme.mp3"));
    EXPECT_TRUE(device.musicLoops());
    audio.pauseMusic();
    EXPECT_EQ(device.musicState(), MusicState::Paused);
    EXPECT_EQ(device.currentMusic(), dir.file("theme.mp3"));
    audio.resumeMusic();
    EXPECT_TRUE(device.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(device.isMusicPlaying());
    EXPECT_EQ(device.currentMusic(), "");

    EXPECT_EQ(device.effectCount(), 1u);
    EXPECT_EQ(device.lastEffect(), dir.file("click.wav"));
    EXPECT_EQ(observer.effectFiles, std::vector<std::string>{"click.wav"});
    EXPECT_EQ(observer.effectOps, (std::vector<std::string>{"stop", "resume"}));
    using Music = RecordingObserver::MusicCall;
    EXPECT_EQ(
        observer.musicCalls,
        (std::vector<Music>{
            {"play", "theme.mp3", true}, {"pause", "", false}, {"resume", "", false}, {"stop", "", false}}));
    EXPECT_TRUE(observer.logs.empty());
}

TEST_F(AudioTest, AMissingFileIsReportedButStaysSilentWithOneLogLine) {
    audio.playMusic("theme.mp3", true);
    for (int i = 0; i < 3; ++i)
        audio.playEffect("gone.wav");
    audio.playMusic("gone.mp3", false);
    EXPECT_EQ(observer.effectFiles.size(), 3u);
    EXPECT_EQ(observer.musicCalls.back(), (RecordingObserver::MusicCall{"play", "gone.mp3", false}));
    EXPECT_EQ(device.effectCount(), 0u);
    // The old screen's tune does not play on under the new screen.
    EXPECT_FALSE(device.isMusicPlaying());
    EXPECT_EQ(observer.logsContaining("gone.wav"), 1);
    EXPECT_EQ(observer.logsContaining("gone.mp3"), 1);
}

// A folder, a FIFO or a link to a device where a sound should be is told as
// what it is, not as a missing file, and is never opened (a FIFO would block).
TEST_F(AudioTest, ASoundThatIsNoRegularFileIsToldSoOnce) {
    std::filesystem::create_directory(dir.file("folder.wav"));
    ASSERT_EQ(mkfifo(dir.file("fifo.wav").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.mp3"));
    for (const char* file : {"folder.wav", "fifo.wav", "zero.mp3"}) {
        SCOPED_TRACE(file);
        audio.playEffect(file);
        audio.playEffect(file);
        audio.playMusic(file, true);
        EXPECT_EQ(observer.logsContaining(file), 1);
        EXPECT_EQ(observer.logsContaining(std::string(file) + "\": not a regular file"), 1);
    }
    EXPECT_EQ(device.effectCount(), 0u);
    EXPECT_FALSE(device.isMusicPlaying());
}

TEST(HeadlessAudio, PauseAndResumeOnlyActInTheRightState) {
    backend::headless::AudioDevice device;
    device.resumeMusic();
    EXPECT_EQ(device.musicState(), MusicState::Stopped);
    device.pauseMusic();
    EXPECT_EQ(device.musicState(), MusicState::Stopped);
    device.playMusic("a.mp3", false);
    device.stopMusic();
    device.resumeMusic();
    EXPECT_FALSE(device.isMusicPlaying());
    EXPECT_EQ(device.musicPlayCount(), 1u);
}

namespace {

// The silent devices as their platforms hand them over: each backend's own.
template <class Backend> class SilentAudio : public ::testing::Test {
protected:
    typename Backend::first_type platform{engine::Size(1024, 768)};
};

using SilentBackends =
    ::testing::Types<std::pair<backend::headless::Platform, backend::headless::AudioDevice>,
                     std::pair<backend::null::Platform, backend::null::AudioDevice>>;
TYPED_TEST_SUITE(SilentAudio, SilentBackends);

} // namespace

TYPED_TEST(SilentAudio, KeepsWhatItWasToldLikeARealDevice) {
    struct Step {
        const char* call;
        void (*act)(engine::AudioDevice&);
        bool playing;
        const char* music;
    };
    const Step steps[] = {
        {"resume before any music", [](engine::AudioDevice& d) { d.resumeMusic(); }, false, ""},
        {"pause before any music", [](engine::AudioDevice& d) { d.pauseMusic(); }, false, ""},
        {"play once", [](engine::AudioDevice& d) { d.playMusic("a.mp3", false); }, true, "a.mp3"},
        {"resume while playing", [](engine::AudioDevice& d) { d.resumeMusic(); }, true, "a.mp3"},
        {"pause", [](engine::AudioDevice& d) { d.pauseMusic(); }, false, "a.mp3"},
        {"pause again", [](engine::AudioDevice& d) { d.pauseMusic(); }, false, "a.mp3"},
        {"an effect", [](engine::AudioDevice& d) { d.playEffect("click.wav", 1, 0, 1); }, false, "a.mp3"},
        {"resume", [](engine::AudioDevice& d) { d.resumeMusic(); }, true, "a.mp3"},
        {"play another", [](engine::AudioDevice& d) { d.playMusic("b.mp3", true); }, true, "b.mp3"},
        {"stop", [](engine::AudioDevice& d) { d.stopMusic(); }, false, ""},
        {"resume after stop", [](engine::AudioDevice& d) { d.resumeMusic(); }, false, ""},
    };
    engine::AudioDevice& handedOver = this->platform.audioDevice();
    auto* own = dynamic_cast<typename TypeParam::second_type*>(&handedOver);
    ASSERT_NE(own, nullptr) << "the platform hands over its own backend's device";
    auto& device = *own;
    for (const Step& step : steps) {
        step.act(device);
        EXPECT_EQ(device.isMusicPlaying(), step.playing) << step.call;
        EXPECT_EQ(device.currentMusic(), step.music) << step.call;
    }
    EXPECT_TRUE(device.musicLoops());
    EXPECT_EQ(device.musicPlayCount(), 2u);
    EXPECT_EQ(device.effectCount(), 1u);
    device.stopAllEffects();
    EXPECT_TRUE(device.effectsStopped());
    device.resumeAllEffects();
    EXPECT_FALSE(device.effectsStopped());
    // Effects are measured at the usual format, so that the same ones are refused.
    const engine::MixFormat usual, format = device.mixFormat();
    EXPECT_EQ(format.rate, usual.rate);
    EXPECT_EQ(format.channels, usual.channels);
    EXPECT_EQ(format.bytesPerSample, usual.bytesPerSample);
}

namespace {

// MPEG audio frames of silence, each a 4-byte header and zeros to its length.
std::string mpegFrames(std::string_view header, std::size_t frameBytes, int frames) {
    std::string frame(frameBytes, '\0');
    frame.replace(0, 4, header);
    std::string out;
    for (int i = 0; i < frames; ++i)
        out += frame;
    return out;
}

} // namespace

TEST_F(AudioTest, AnEffectPlaysOnlyAsAWavOrMp3ThatDecodesToAtMost64MiB) {
    // Effects are decoded whole at the device's rate (44100 Hz, stereo, 16
    // bits): a WAV whose header says 1 Hz grows 44100 times. Its kind is told
    // by its first bytes, whatever its name; other kinds are refused, as
    // nothing bounds what they decode to.
    std::string longData = bwtest::wavFile(44100, 1, 16, 100);
    longData.replace(40, 4, "\xf0\xff\xff\xff"); // the data chunk's length; the file holds 200 bytes
    const std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
    const std::string frames = mpegFrames("\xff\xfb\x90\x00"sv, 417, 100); // 128 kbit/s, 44100 Hz
    struct Case {
        const char* file;
        std::string bytes;
        bool plays;
    };
    const Case cases[] = {
        {"short.wav", bwtest::wavFile(44100, 1, 16, 4410), true},
        {"slow-stereo.wav", bwtest::wavFile(8000, 2, 8, 80000), true},
        {"long-data.wav", longData, true},
        {"wav-named.mp3", bwtest::wavFile(44100, 1, 16, 100), true},
        {"one-hertz-380.wav", bwtest::wavFile(1, 1, 16, 380), true}, // 67,032,000 bytes decoded
        {"one-hertz-381.wav", bwtest::wavFile(1, 1, 16, 381), false},
        {"one-hertz.wav", bwtest::wavFile(1, 1, 16, 4000), false},
        {"one-hertz-named.mp3", bwtest::wavFile(1, 1, 16, 4000), false},
        {"frames.mp3", frames, true},
        {"tagged-frames.mp3", id3 + frames, true},
        // 8 kbit/s at 16000 Hz: 36 bytes a frame that become 6350.
        {"low-rate.mp3", mpegFrames("\xff\xf3\x18\xc0"sv, 36, 12000), false},
        {"just-riff.wav", "RIFF", false},
        {"empty.wav", "", false},
        {"aiff.wav", "FORM" + std::string(60, '\0'), false},
        {"ogg.wav", "OggS" + std::string(60, '\0'), false},
        {"words.wav", "this is not a sound at all", false},
        // Layer I: some mixers take a file that starts so for another kind.
        {"layer-one.mp3", mpegFrames("\xff\xff\x90\x00"sv, 417, 100), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        enginetest::writeFile(dir.file(c.file), c.bytes);
        observer.logs.clear();
        const std::uint64_t played = device.effectCount();
        audio.playEffect(c.file);
        audio.playEffect(c.file);
        EXPECT_EQ(observer.effectFiles.back(), c.file) << "reported whether it plays or not";
        EXPECT_EQ(device.effectCount() - played, c.plays ? 2u : 0u);
        EXPECT_EQ(observer.logs.size(), c.plays ? 0u : 1u);
        EXPECT_EQ(observer.logsContaining(c.file), c.plays ? 0 : 1);
    }
}

TEST_F(AudioTest, MusicPlaysAsAWavMp3OrOggVorbisWhoseReadsStayWithin16MiB) {
    // Music is streamed: each read of 4096 frames becomes 4096 frames at the
    // device's rate, so a file at 1 Hz grows 44100 times a read. Its kind is
    // told by its first bytes, whatever its name; Ogg holding another codec
    // than Vorbis is refused like any other kind.
    std::string opus = bwtest::oggVorbisStart(48000, 2);
    opus.replace(28, 7, "OpusHea");
    struct Case {
        const char* file;
        std::string bytes;
        bool plays;
    };
    const Case cases[] = {
        {"tune.wav", bwtest::wavFile(44100, 2, 16, 4410), true},
        {"tune.mp3", "ID3", true},
        {"vorbis.ogg", bwtest::oggVorbisStart(44100, 2), true},
        {"vorbis-named.wav", bwtest::oggVorbisStart(32000, 1), true},
        {"vorbis-named.mp3", bwtest::oggVorbisStart(48000, 2), true},
        {"slow-vorbis.wav", bwtest::oggVorbisStart(8000, 2), true},
        {"one-hertz.wav", bwtest::wavFile(1, 1, 16, 4000), false},
        {"one-hertz-vorbis.wav", bwtest::oggVorbisStart(1, 2), false},
        {"no-rate-vorbis.wav", bwtest::oggVorbisStart(0, 2), false},
        {"no-channels-vorbis.wav", bwtest::oggVorbisStart(44100, 0), false},
        {"cut-vorbis.wav", bwtest::oggVorbisStart(44100, 2).substr(0, 40), false},
        {"opus.wav", opus, false},
        {"bare-ogg.wav", "OggS" + std::string(60, '\0'), false},
        {"words.wav", "this is not a sound at all", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        enginetest::writeFile(dir.file(c.file), c.bytes);
        observer.logs.clear();
        const std::uint64_t played = device.musicPlayCount();
        audio.playMusic(c.file, true);
        audio.playMusic(c.file, true);
        EXPECT_EQ(observer.musicCalls.back(), (RecordingObserver::MusicCall{"play", c.file, true}));
        EXPECT_EQ(device.musicPlayCount() - played, c.plays ? 2u : 0u);
        EXPECT_EQ(device.isMusicPlaying(), c.plays);
        EXPECT_EQ(observer.logsContaining(c.file), c.plays ? 0 : 1) << "told once, when it is refused";
    }
}

TEST_F(AudioTest, AnOggVorbisEffectIsRefusedSinceNothingBoundsWhatItDecodesTo) {
    enginetest::writeFile(dir.file("vorbis.wav"), bwtest::oggVorbisStart(44100, 2));
    audio.playEffect("vorbis.wav");
    EXPECT_EQ(device.effectCount(), 0u);
    EXPECT_EQ(observer.logsContaining("vorbis.wav\": it is not a WAV or MP3 file"), 1);
}
