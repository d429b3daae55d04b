// The real game in a real window: on an X server of the test's own with a
// window manager, the window resized to 16:9 (the view letterboxed in it),
// a mouse click on the play button's centre, as a player makes it, lands on
// the button and opens the level select.
#include "GameWindow.h"
#include "Harness.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

using namespace bwtest;

namespace {

constexpr int kWindowW = 1280, kWindowH = 720;
constexpr double kViewW = 1024, kViewH = 768;

int intAfter(const std::string& text, const std::string& key) {
    const auto at = text.find(key + "=");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 1);
}

} // namespace

TEST(WindowClick, AClickOnAButtonsCentreInAWideWindowLandsOnIt) {
    XServer x(true);
    ASSERT_FALSE(x.display().empty()) << x.why();
    Harness h;
    h.setEnv("DISPLAY", x.display());
    h.unsetEnv("WAYLAND_DISPLAY");
    h.unsetEnv("SDL_VIDEODRIVER");
    h.setEnv("SDL_AUDIODRIVER", "dummy");
    // The X client libraries and the OpenGL driver keep what they allocate
    // to the end of the process: not this game's leaks.
    h.setEnv("ASAN_OPTIONS", "detect_leaks=0");
    {
        // The running screen's nodes every half second; the test ends the
        // game (SIGTERM, which SDL turns into a quit) once it has seen enough.
        std::ofstream script(h.scriptPath());
        for (int i = 0; i < 400; ++i)
            script << "wait 0.5\nnodes\n";
    }
    RunResult result;
    std::thread game([&] {
        result = h.runRaw({"--assets", BW_ASSETS, "--trace", h.tracePath().string(), "--script",
                           h.scriptPath().string(), "--data-dir", (h.dir() / "data").string()});
    });
    struct Join {
        std::thread& t;
        ~Join() {
            if (t.joinable()) t.join();
        }
    } join{game};

    int status = 0;
    const std::string window =
        x.run("timeout 60 xdotool search --sync --name '^Bramblewick$' | head -n 1", &status);
    const int id = std::atoi(window.c_str());
    const int pid = std::atoi(x.run("xdotool getwindowpid " + std::to_string(id)).c_str());
    ASSERT_GT(id, 0) << "no game window";
    ASSERT_GT(pid, 0);
    struct Quit {
        int pid;
        ~Quit() { kill(pid, SIGTERM); }
    } quit{pid};
    x.run("xdotool windowsize --sync " + std::to_string(id) + " " + std::to_string(kWindowW) + " " +
          std::to_string(kWindowH));
    const std::string geometry = x.run("xdotool getwindowgeometry --shell " + std::to_string(id));
    ASSERT_EQ(intAfter(geometry, "WIDTH"), kWindowW) << geometry;
    ASSERT_EQ(intAfter(geometry, "HEIGHT"), kWindowH) << geometry;

    // The home screen, its fade in over (a second of real time).
    const auto home = waitForRecord(h.tracePath(), 90, [](const Json& r) {
        return r.value("ev", "") == "screen" && r.value("name", "") == "HelloWorld";
    });
    ASSERT_TRUE(home) << "the home screen never came";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int after = home->at("frame").get<int>();
    const auto nodes = waitForRecord(h.tracePath(), 30, [&](const Json& r) {
        return r.value("ev", "") == "nodes" && r.value("screen", "") == "HelloWorld" &&
               r.at("frame").get<int>() > after && nodeNamed(r, "playButton");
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
    kill(pid, SIGTERM);
    game.join();
    EXPECT_EQ(result.status, 0) << result.stderrText;
}
