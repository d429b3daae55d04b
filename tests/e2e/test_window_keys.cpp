// The window's keys, pressed on a real keyboard of a test's own X server
// with a window manager: F11 and Alt+Enter switch fullscreen on and off (a
// held key does not switch it back), Escape leaves fullscreen and does
// nothing else, Ctrl+Q quits as the close button does.
#include "tests/support/GameWindow.h"
#include "tests/support/Harness.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace bwtest;

namespace {

constexpr int kScreenW = 1280, kScreenH = 1024;
constexpr double kWait = 30; // seconds; the window manager answers in far less

bool covers(const WindowGeometry& g) { return g.width == kScreenW && g.height == kScreenH; }
bool windowed(const WindowGeometry& g) { return g.width == 1024 && g.height == 768; }

class WindowKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.display().empty()) << x.why();
        window = std::make_unique<GameWindow>(x, h);
        ASSERT_GT(window->id(), 0) << "no game window";
        // Keys go to the window with the focus, once the game listens.
        ASSERT_TRUE(waitForTrace("\"ev\":\"nodes\"")) << "the game never ran";
        x.run("xdotool windowactivate --sync " + window->idText() + " 2>/dev/null");
        ASSERT_TRUE(windowed(window->waitForGeometry(kWait, windowed)));
    }

    bool waitForTrace(const std::string& text) const {
        return waitUntil(90, [&] { return readFile(h.tracePath()).find(text) != std::string::npos; });
    }

    void press(const std::string& keys) const {
        int status = 0;
        x.run("xdotool key " + keys, &status);
        ASSERT_EQ(status, 0) << keys;
    }

    void expectFullscreen(bool on, const std::string& after) const {
        const WindowGeometry g = window->waitForGeometry(kWait, on ? covers : windowed);
        EXPECT_TRUE(on ? covers(g) : windowed(g)) << "after " << after << ": " << g.width << "x" << g.height;
        EXPECT_EQ(window->fullscreen(), on) << "after " << after;
    }

    XServer x{true, std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24"};
    Harness h;
    std::unique_ptr<GameWindow> window;
};

} // namespace

TEST_F(WindowKeys, F11AndAltEnterSwitchFullscreenOnAndOffAndEscapeLeavesIt) {
    struct Step {
        const char* keys;
        bool fullscreen;
    };
    const Step steps[] = {
        {"Escape", false}, // in a window it does nothing
        {"F11", true},     {"F11", false},    {"alt+Return", true}, {"alt+Return", false},
        {"F11", true},     {"Escape", false}, {"alt+Return", true}, {"Escape", false},
    };
    for (const Step& step : steps) {
        press(step.keys);
        expectFullscreen(step.fullscreen, step.keys);
    }
    EXPECT_FALSE(window->waitForExit(0.5)) << "a key ended the game";
}

TEST_F(WindowKeys, AHeldF11SwitchesOnce) {
    int status = 0;
    x.run("xdotool keydown F11", &status);
    ASSERT_EQ(status, 0);
    struct Release {
        const XServer& x;
        ~Release() { x.run("xdotool keyup F11"); }
    } release{x};
    expectFullscreen(true, "F11 held down");
    // The keyboard repeats a held key 25 times a second after 660 ms.
    int windowedSeen = 0;
    for (int i = 0; i < 40; ++i) {
        if (!window->fullscreen() || !covers(window->geometry())) ++windowedSeen;
        sleepSeconds(0.05);
    }
    EXPECT_EQ(windowedSeen, 0) << "the key's repeats switched fullscreen back";
    x.run("xdotool keyup F11");
    ASSERT_TRUE(window->waitForFrames(30, kWait)) << "the game stopped";
    expectFullscreen(true, "F11 released");
}

TEST_F(WindowKeys, CtrlQQuitsWithTheTraceWhole) {
    press("ctrl+q");
    ASSERT_TRUE(window->waitForExit(60)) << "Ctrl+Q did not end the game";
    EXPECT_EQ(window->result().status, 0) << window->result().stderrText;
    const std::string trace = readFile(h.tracePath());
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n');
    std::istringstream lines(trace);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    EXPECT_TRUE(Json::parse(last, nullptr, false).is_object()) << last;
}

TEST_F(WindowKeys, OtherKeysDoNothing) {
    for (const char* keys : {"q", "Return", "space", "F4", "ctrl+w", "F12", "BackSpace"})
        press(keys);
    // Half a second of the game's own time: it has had every key.
    ASSERT_TRUE(window->waitForFrames(30, kWait)) << "the game stopped";
    EXPECT_TRUE(windowed(window->geometry()));
    EXPECT_FALSE(window->fullscreen());
    EXPECT_FALSE(window->waitForExit(1)) << "a key ended the game";
}
