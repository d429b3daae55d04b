// The play screen's zoom and pan from a real mouse and keyboard, on a test's
// own X server with a window manager (xdotool's wheel clicks are buttons 4
// and 5, its right-button drag a press, a motion and a release): the wheel
// zooms at the pointer, a right drag pans, + and 0 zoom in and back, the
// trace's view record follows, and none of it is a touch of the game (no
// miss, no find). The recording of it plays again headless to the same
// views.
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

struct View {
    double zoom, panX, panY;
};

std::vector<View> views(const std::vector<Json>& trace) {
    std::vector<View> out;
    for (const Json& r : trace)
        if (r.value("ev", "") == "view")
            out.push_back(
                {r.at("zoom").get<double>(), r.at("panX").get<double>(), r.at("panY").get<double>()});
    return out;
}

class WindowZoom : public ::testing::Test {
protected:
    void xdo(const std::string& args) const {
        int status = 0;
        x.run("xdotool " + args, &status);
        ASSERT_EQ(status, 0) << args;
    }
    // The n-th view record of the run, once it is written.
    std::optional<Json> nthView(int n) const {
        int seen = 0;
        return waitForRecord(h.tracePath(), 60,
                             [&](const Json& r) { return r.value("ev", "") == "view" && ++seen == n; });
    }

    XServer x{true, "1280x1024x24"};
    Harness h;
    std::unique_ptr<GameWindow> window;
};

} // namespace

TEST_F(WindowZoom, TheWheelZoomsAtThePointerAndARightDragPansAndNeitherIsATouch) {
    ASSERT_FALSE(x.display().empty()) << x.why();
    const auto recording = h.dir() / "zoomed.txt";
    window = std::make_unique<GameWindow>(
        x, h, std::vector<std::string>{"--level", "1", "--record", recording.string()});
    ASSERT_GT(window->id(), 0) << "no game window";
    ASSERT_EQ(window->waitForGeometry(30, [](const WindowGeometry& g) { return g.width == 1024; }).width,
              1024);
    ASSERT_TRUE(window->waitForScreen("LevelsPlay", 120)) << "the play screen never came";
    xdo("windowactivate --sync " + window->idText() + " 2>/dev/null");
    const std::string win = "--window " + window->idText() + " ";

    // A wheel notch up, at a point of the play area: zoom 1.25 about it.
    ASSERT_NO_FATAL_FAILURE(xdo("mousemove " + win + "600 400 click 4"));
    const auto zoom =
        waitForRecord(h.tracePath(), 60, [](const Json& r) { return r.value("ev", "") == "zoom"; });
    ASSERT_TRUE(zoom) << "the wheel never reached the game";
    EXPECT_NEAR(zoom->at("factor").get<double>(), 1.25, 1e-6);
    EXPECT_NEAR(zoom->at("x").get<double>(), 600, 0.5);
    EXPECT_NEAR(zoom->at("y").get<double>(), kViewH - 400, 0.5);
    const auto zoomed = nthView(1);
    ASSERT_TRUE(zoomed) << "the view never zoomed";
    EXPECT_NEAR(zoomed->at("zoom").get<double>(), 1.25, 1e-6);
    // The point under the pointer stays where it was.
    EXPECT_NEAR(zoomed->at("panX").get<double>(), 600 - 600 * 1.25, 0.01);
    EXPECT_NEAR(zoomed->at("panY").get<double>(), (kViewH - 400) * (1 - 1.25), 0.01);

    // A right drag 100 left and 50 up: the picture follows the pointer.
    ASSERT_NO_FATAL_FAILURE(xdo("mousemove " + win + "500 400 mousedown 3"));
    ASSERT_NO_FATAL_FAILURE(xdo("mousemove " + win + "450 375"));
    ASSERT_NO_FATAL_FAILURE(xdo("mousemove " + win + "400 350 mouseup 3"));
    const double wantX = zoomed->at("panX").get<double>() - 100,
                 wantY = zoomed->at("panY").get<double>() + 50;
    const auto panned = waitForRecord(h.tracePath(), 60, [&](const Json& r) {
        return r.value("ev", "") == "view" && std::abs(r.at("panX").get<double>() - wantX) < 0.01 &&
               std::abs(r.at("panY").get<double>() - wantY) < 0.01;
    });
    ASSERT_TRUE(panned) << "the right drag did not pan the view by its motion";
    EXPECT_NEAR(panned->at("zoom").get<double>(), 1.25, 1e-6);

    // The keys: + zooms in a step, 0 back to the picture as it was.
    const int before = static_cast<int>(views(parseTrace(readFile(h.tracePath()))).size());
    ASSERT_NO_FATAL_FAILURE(xdo("key plus"));
    const auto in = nthView(before + 1);
    ASSERT_TRUE(in) << "+ did not zoom";
    EXPECT_NEAR(in->at("zoom").get<double>(), 1.25 * 1.25, 1e-5);
    ASSERT_NO_FATAL_FAILURE(xdo("key 0"));
    const auto reset = nthView(before + 2);
    ASSERT_TRUE(reset) << "0 did not zoom back";
    EXPECT_EQ(reset->at("zoom").get<double>(), 1);

    // A dump after all of it, then the end.
    const int dumpFrom = reset->at("frame").get<int>();
    const auto state = waitForRecord(h.tracePath(), 60, [&](const Json& r) {
        return r.value("ev", "") == "state" && r.at("frame").get<int>() > dumpFrom;
    });
    ASSERT_TRUE(state);
    xdo("key ctrl+q");
    ASSERT_TRUE(window->waitForExit(60)) << "Ctrl+Q did not end the game";
    ASSERT_EQ(window->result().status, 0) << window->result().stderrText;

    const std::vector<Json> played = parseTrace(readFile(h.tracePath()));
    for (const Json& r : played)
        EXPECT_NE(r.value("ev", ""), "touch") << "the mouse's zoom and pan touched the game: " << r.dump();
    EXPECT_EQ(state->value("score", -1), 0) << state->dump();
    for (const Json& found : state->at("members").at("foundFlags"))
        EXPECT_EQ(found.get<int>(), 0) << state->dump();

    // The recording plays the same views again.
    Harness replayer;
    const RunResult again = replayer.runRaw({"--headless", "--assets", BW_ASSETS, "--script",
                                             recording.string(), "--trace", replayer.tracePath().string()});
    ASSERT_EQ(again.status, 0) << again.stderrText;
    const std::vector<View> a = views(played), b = views(again.trace);
    ASSERT_EQ(a.size(), b.size()) << readFile(recording);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].zoom, b[i].zoom) << i;
        EXPECT_EQ(a[i].panX, b[i].panX) << i;
        EXPECT_EQ(a[i].panY, b[i].panY) << i;
    }
}
