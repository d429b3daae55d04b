// The audio facade reports every call and passes it on; the headless device
// keeps its state like a silent real one.
#include "Audio.h"
#include "EngineFixture.h"
#include "backend/headless/AudioDevice.h"

#include <gtest/gtest.h>

using namespace engine;
using backend::headless::MusicState;
using enginetest::RecordingObserver;
using enginetest::TempDir;

namespace {

class AudioTest : public ::testing::Test {
protected:
    AudioTest() : capture(observer), assets(dir.path()), audio(device, assets, observer) {
        enginetest::writeFile(dir.file("click.wav"), "RIFF");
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
    audio.playBackgroundMusic("theme.mp3", true);
    EXPECT_TRUE(device.isMusicPlaying());
    EXPECT_EQ(device.currentMusic(), dir.file("theme.mp3"));
    EXPECT_TRUE(device.musicLoops());
    audio.pauseBackgroundMusic();
    EXPECT_EQ(device.musicState(), MusicState::Paused);
    EXPECT_EQ(device.currentMusic(), dir.file("theme.mp3"));
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(device.isMusicPlaying());
    audio.stopBackgroundMusic();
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
    audio.playBackgroundMusic("theme.mp3", true);
    for (int i = 0; i < 3; ++i)
        audio.playEffect("gone.wav");
    audio.playBackgroundMusic("gone.mp3", false);
    EXPECT_EQ(observer.effectFiles.size(), 3u);
    EXPECT_EQ(observer.musicCalls.back(), (RecordingObserver::MusicCall{"play", "gone.mp3", false}));
    EXPECT_EQ(device.effectCount(), 0u);
    // The old screen's tune does not play on under the new screen.
    EXPECT_FALSE(device.isMusicPlaying());
    EXPECT_EQ(observer.logsContaining("gone.wav"), 1);
    EXPECT_EQ(observer.logsContaining("gone.mp3"), 1);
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
