// The real game in a real window: on an X server of the test's own with a
// window manager, the window resized to 16:9 (the view letterboxed in it),
// a mouse click on the play button's centre, as a player makes it, lands on
// the button and opens the level select.
#include "tests/support/GameWindow.h"
#include "tests/support/Harness.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace bwtest;

namespace {

constexpr int kWindowW = 1280, kWindowH = 720;
constexpr double kViewW = 1024, kViewH = 768;

} // namespace

TEST(WindowClick, AClickOnAButtonsCentreInAWideWindowLandsOnIt) {
    XServer x(true);
    ASSERT_FALSE(x.display().empty()) << x.why();
    Harness h;
    // The test ends the game (SIGTERM, which SDL turns into a quit) once it
    // has seen enough.
    GameWindow window(x, h);
    ASSERT_GT(window.id(), 0) << "no game window";
    const int id = window.id();
    int status = 0;
    // The window is sized to the screen as the game starts: resized after that.
    ASSERT_TRUE(window.waitForFrames(1, 90)) << "the game never ran";
    x.run("xdotool windowsize --sync " + std::to_string(id) + " " + std::to_string(kWindowW) + " " +
          std::to_string(kWindowH));
    const WindowGeometry g = window.waitForGeometry(
        30, [](const WindowGeometry& now) { return now.width == kWindowW && now.height == kWindowH; });
    ASSERT_EQ(g.width, kWindowW);
    ASSERT_EQ(g.height, kWindowH);

    // The home screen, its fade in over.
    const auto home = window.waitForScreen("HelloWorld", 90);
    ASSERT_TRUE(home) << "the home screen never came";
    const int after = home->at("frame").get<int>();
    const auto nodes = waitForRecord(h.tracePath(), 30, [&](const Json& r) {
        return r.value("ev", "") == "nodes" && r.value("screen", "") == "HelloWorld" &&
               r.at("frame").get<int>() >= after && nodeNamed(r, "playButton");
    });
    ASSERT_TRUE(nodes);
    const Json& box = nodeNamed(*nodes, "playButton")->at("box");
    const double cx = box[0].get<double>() + box[2].get<double>() / 2;
    const double cy = box[1].get<double>() + box[3].get<double>() / 2;

    // Where the renderer puts the view in the window: as large as fits, centred.
    const double scale = std::min(kWindowW / kViewW, kWindowH / kViewH);
    const double left = (kWindowW - kViewW * scale) / 2, top = (kWindowH - kViewH * scale) / 2;
    const long wx = std::lround(left + cx * scale), wy = std::lround(top + (kViewH - cy) * scale);
    x.run("xdotool mousemove --window " + std::to_string(id) + " " + std::to_string(wx) + " " +
              std::to_string(wy) + " click 1",
          &status);
    ASSERT_EQ(status, 0);

    const auto down = waitForRecord(h.tracePath(), 20, [](const Json& r) {
        return r.value("ev", "") == "touch" && r.value("phase", "") == "down";
    });
    ASSERT_TRUE(down) << "the click never reached the game";
    EXPECT_TRUE(down->value("claimed", false)) << down->dump();
    // The view's pixels are a little larger than the window's here: the
    // point is the button's centre to within one of them.
    EXPECT_NEAR(down->at("x").get<double>(), cx, 1.5) << down->dump();
    EXPECT_NEAR(down->at("y").get<double>(), cy, 1.5) << down->dump();
    const auto levels = waitForRecord(h.tracePath(), 20, [](const Json& r) {
        return r.value("ev", "") == "transition" && r.value("to", "") == "Levels";
    });
    EXPECT_TRUE(levels) << "the click did not open the level select";

    // SDL turns the signal into a quit: the game ends as when its window closes.
    window.quit();
    ASSERT_TRUE(window.waitForExit(60));
    EXPECT_EQ(window.result().status, 0) << window.result().stderrText;
}
