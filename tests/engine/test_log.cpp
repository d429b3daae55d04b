// The platform log: printf-style lines with a tag, to the observer too. The
// application names the tag of its own lines and of the engine's.
#include "backends/headless/HeadlessAudioDevice.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

using enginetest::LogCapture;
using enginetest::RecordingObserver;

namespace {

// These tests send lines through the log and compare the tag and text that reach the observer. The
// capture is set up before the first line is logged, and the small application class exists only
// to supply a tag for as long as it lives. The other cases cover lines that are too long and a
// null format.
class TaggedApp : public engine::Application {
public:
    explicit TaggedApp(std::string tag) : Application(std::move(tag)) {}
    bool onLaunch() override { return true; }
    void onBackground() override {}
    void onForeground() override {}
};

} // namespace

TEST(Log, FormatsLikePrintfAndReportsTagAndText) {
    RecordingObserver observer;
    LogCapture capture(observer);
    TaggedApp app("Bramblewick");
    BW_LOG("%3.0f %3.0f", 12.4, 5.6);
    engine::logLine("main", "loaded %s", "libgame");
    ASSERT_EQ(observer.logs.size(), 2u);
    // Each number is rounded and padded to three places: 12.4 gives " 12" and 5.6 gives "  6",
    // with the format's own space between them.
    EXPECT_EQ(observer.logs[0], std::make_pair(std::string("Bramblewick"), std::string(" 12   6")));
    EXPECT_EQ(observer.logs[1], std::make_pair(std::string("main"), std::string("loaded libgame")));
}

TEST(Log, TheApplicationGivesItsLinesAndTheEnginesTheirTag) {
    RecordingObserver observer;
    LogCapture capture(observer);
    enginetest::TempDir dir;
    const engine::Assets assets(dir.path());
    backend::headless::AudioDevice device;
    engine::Audio audio(device, assets, observer);
    // With no application alive, the tag is "engine".
    BW_LOG("before");
    {
        // The inner scope ends the application's life before the last line is logged, which shows
        // that its tag goes with it.
        TaggedApp app("Sample");
        EXPECT_EQ(app.logTag(), "Sample");
        BW_LOG("its own");
        audio.playEffect("gone.wav"); // the engine's line
    }
    BW_LOG("after");
    using Line = std::pair<std::string, std::string>;
    EXPECT_EQ(observer.logs, (std::vector<Line>{{"engine", "before"},
                                                {"Sample", "its own"},
                                                {"Sample", "cannot find sound file: gone.wav"},
                                                {"engine", "after"}}));
}

TEST(Log, AnOverlongLineIsCutAndMarked) {
    RecordingObserver observer;
    LogCapture capture(observer);
    // The exact limit is left open: the cut text, dots included, must be longer than 500
    // characters and shorter than the 5000 given.
    const std::string longText(5000, 'x');
    BW_LOG("%s", longText.c_str());
    ASSERT_EQ(observer.logs.size(), 1u);
    const std::string& text = observer.logs[0].second;
    EXPECT_LT(text.size(), longText.size());
    EXPECT_GT(text.size(), 500u);
    EXPECT_EQ(text.substr(text.size() - 3), "...");
}

TEST(Log, NoFormatIsAnEmptyLine) {
    RecordingObserver observer;
    LogCapture capture(observer);
    // Through a pointer, which carries no printf checking, as a caller in C would.
    void (*log)(const char*, const char*, ...) = engine::logLine;
    log("main", nullptr);
    // A null format still reports a line, with its tag and an empty text.
    ASSERT_EQ(observer.logs.size(), 1u);
    EXPECT_EQ(observer.logs[0], std::make_pair(std::string("main"), std::string()));
}
