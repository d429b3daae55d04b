// A case played in the real window, as a player plays it (mouse clicks
// from xdotool on a test's own X server with a window manager, a trip to
// the background by minimising the window), recorded with --record, then
// replayed headless: the replay's trace equals the window's in everything
// the game did, frame for frame.
#include "tests/support/GameWindow.h"
#include "tests/support/Harness.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace bwtest;

namespace {

constexpr double kViewH = 768; // the window is the view, once

// What the game did: every record but the harness's own questions and
// what the window's platform says of itself (its sound device, its
// renderer), which a headless run has not.
std::vector<std::string> gameRecords(const std::vector<Json>& trace) {
    std::vector<std::string> out;
    for (const Json& r : trace) {
        const std::string ev = r.value("ev", "");
        if (ev == "state" || ev == "nodes" || (ev == "log" && r.value("tag", "") == "sdl")) continue;
        out.push_back(r.dump());
    }
    return out;
}

class WindowRecord : public ::testing::Test {
protected:
    // A nodes record of a screen from `frame` on, once one holds `node`.
    std::optional<Json> nodesOf(const std::string& screen, const std::string& node, int frame) const {
        return waitForRecord(h.tracePath(), 90, [&](const Json& r) {
            return r.value("ev", "") == "nodes" && r.value("screen", "") == screen &&
                   r.at("frame").get<int>() >= frame && nodeNamed(r, node);
        });
    }

    // A click on the centre of the node's box, once the game has had all of
    // it: the touch's up is the click's (the n-th up, the n-th click).
    void click(const Json& nodes, const std::string& node) {
        ASSERT_TRUE(window->viewable()) << "the window is not on the screen for " << node;
        const int click = ++clicks;
        const Json& box = nodeNamed(nodes, node)->at("box");
        const long wx = std::lround(box[0].get<double>() + box[2].get<double>() / 2);
        const long wy = std::lround(kViewH - (box[1].get<double>() + box[3].get<double>() / 2));
        int status = 0;
        x.run("xdotool mousemove --window " + window->idText() + " " + std::to_string(wx) + " " +
                  std::to_string(wy) + " click 1",
              &status);
        ASSERT_EQ(status, 0) << node;
        int ups = 0;
        const auto up = waitForRecord(h.tracePath(), 60, [&](const Json& r) {
            return r.value("ev", "") == "touch" && r.value("phase", "") == "up" && ++ups == click;
        });
        ASSERT_TRUE(up) << "the click on " << node << " never reached the game";
    }

    // The frame at which the screen is ready for a player: its fade over.
    int screenReady(const std::string& name) const {
        const auto ready = window->waitForScreen(name, 90);
        EXPECT_TRUE(ready) << name << " never came";
        return ready ? ready->at("frame").get<int>() : 0;
    }

    // Waits for the recording's last trip to say `where` ("background" or
    // "foreground"): the game has heard it.
    bool recordedLast(const std::filesystem::path& recording, const std::string& where) const {
        const std::string other = where == "background" ? "foreground" : "background";
        return waitUntil(60, [&] {
            const std::string text = readFile(recording);
            const auto at = text.rfind("\n" + where + "\n");
            const auto otherAt = text.rfind("\n" + other + "\n");
            return at != std::string::npos && (otherAt == std::string::npos || otherAt < at);
        });
    }

    XServer x{true, "1280x1024x24"};
    Harness h;
    std::unique_ptr<GameWindow> window;
    int clicks = 0;
};

} // namespace

TEST_F(WindowRecord, ACasePlayedInTheWindowIsPlayedAgainHeadlessTouchForTouch) {
    ASSERT_FALSE(x.display().empty()) << x.why();
    const auto recording = h.dir() / "played.txt";
    window = std::make_unique<GameWindow>(x, h, std::vector<std::string>{"--record", recording.string()});
    ASSERT_GT(window->id(), 0) << "no game window";
    ASSERT_EQ(window->waitForGeometry(30, [](const WindowGeometry& g) { return g.width == 1024; }).width,
              1024);

    int frame = screenReady("HelloWorld");
    auto nodes = nodesOf("HelloWorld", "playButton", frame);
    ASSERT_TRUE(nodes);
    ASSERT_NO_FATAL_FAILURE(click(*nodes, "playButton"));

    frame = screenReady("Levels");
    nodes = nodesOf("Levels", "levelButtons[1]", frame);
    ASSERT_TRUE(nodes);
    ASSERT_NO_FATAL_FAILURE(click(*nodes, "levelButtons[1]"));

    frame = screenReady("LevelsPlay");
    nodes = nodesOf("LevelsPlay", "objects[10]", frame);
    ASSERT_TRUE(nodes);
    for (int k = 1; k <= 5; ++k)
        ASSERT_NO_FATAL_FAILURE(click(*nodes, "objects[" + std::to_string(k) + "]"));
    // Out of sight and back, each once the window manager's animation is
    // over (the window in its place again) and the game has heard it.
    const WindowGeometry placed = window->frame(), client = window->geometry();
    x.run("xdotool windowminimize --sync " + window->idText());
    ASSERT_TRUE(waitUntil(60, [&] { return !window->viewable(); })) << "the window never left the screen";
    ASSERT_TRUE(recordedLast(recording, "background")) << "the game never went to the background";
    // Asked again while the window is not back: on a busy machine the
    // window manager may not answer in the time xdotool waits for it.
    x.run("xdotool windowactivate --sync " + window->idText() + " 2>/dev/null");
    const auto back = [&] {
        return window->viewable() && window->frame() == placed && window->geometry() == client;
    };
    ASSERT_TRUE(waitUntil(60,
                          [&] {
                              if (back()) return true;
                              if (!window->viewable())
                                  x.run("xdotool windowactivate --sync " + window->idText() + " 2>/dev/null");
                              return back();
                          }))
        << "the window never came back to " << placed << ": " << window->frame();
    ASSERT_TRUE(recordedLast(recording, "foreground")) << "the game never came back";
    for (int k = 6; k <= 10; ++k)
        ASSERT_NO_FATAL_FAILURE(click(*nodes, "objects[" + std::to_string(k) + "]"));
    x.run("xdotool key --window " + window->idText() + " ctrl+q");
    ASSERT_TRUE(window->waitForExit(60)) << "Ctrl+Q did not end the game";
    ASSERT_EQ(window->result().status, 0) << window->result().stderrText;

    const std::vector<Json> played = parseTrace(readFile(h.tracePath()));
    int finds = 0;
    for (const Json& r : played)
        if (r.value("ev", "") == "touch" && r.value("phase", "") == "down" && r.value("claimed", false))
            ++finds;
    ASSERT_GE(finds, 12) << "the clicks did not reach the game";
    const std::string text = readFile(recording);
    EXPECT_NE(text.find("\nbackground\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nforeground\n"), std::string::npos) << text;

    Harness replayer;
    const RunResult again = replayer.runRaw({"--headless", "--assets", BW_ASSETS, "--script",
                                             recording.string(), "--trace", replayer.tracePath().string()});
    ASSERT_EQ(again.status, 0) << again.stderrText;
    const std::vector<std::string> a = gameRecords(played), b = gameRecords(again.trace);
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i], b[i]) << "record " << i << " of what the game did differs";
    EXPECT_EQ(a.size(), b.size());
}
