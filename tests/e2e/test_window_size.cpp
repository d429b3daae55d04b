// The size the real window opens at, on X servers of several screen sizes
// whose work area (what a desktop's panels leave free, _NET_WORKAREA on the
// root window) is set before the game starts: the view at the largest whole
// scale that fits, else the largest 4:3 size that does, centred in the work
// area. Without a window manager, which would set the work area itself.
#include "GameWindow.h"
#include "Harness.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using namespace bwtest;

namespace {

struct Case {
    const char* name;
    int screenW, screenH;
    int areaX, areaY, areaW, areaH; // the work area
    std::vector<std::string> args;
    int x, y, width, height; // the window's client area
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WindowSize : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(WindowSize, OpensAtTheLargestSizeThatFitsTheWorkArea) {
    const Case& c = GetParam();
    XServer x(false, std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + "x24");
    ASSERT_FALSE(x.display().empty()) << x.why();
    char area[96];
    std::snprintf(area, sizeof area, "%d, %d, %d, %d", c.areaX, c.areaY, c.areaW, c.areaH);
    int status = 0;
    x.run(std::string("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '") + area + "'", &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(x.run("xprop -root _NET_WORKAREA").find(area), std::string::npos)
        << "the work area did not stay";

    Harness h;
    GameWindow window(x, h, c.args);
    ASSERT_GT(window.id(), 0) << "no game window";
    const WindowGeometry g = window.waitForGeometry(30, [&](const WindowGeometry& now) {
        return now.width == c.width && now.height == c.height && now.x == c.x && now.y == c.y;
    });
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_EQ(g.x, c.x);
    EXPECT_EQ(g.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowSize,
    ::testing::Values(
        // A laptop with a panel along the bottom: 768 high does not fit.
        Case{"Laptop1366x768", 1366, 768, 0, 0, 1366, 740, {}, 191, 1, 984, 738},
        // Twice the view fits beside a panel.
        Case{"Large2560x1600", 2560, 1600, 0, 0, 2560, 1560, {}, 256, 12, 2048, 1536},
        // Once, under a panel along the top.
        Case{"Desk1280x1024", 1280, 1024, 0, 32, 1280, 992, {}, 128, 144, 1024, 768},
        // The view is what --size says; the window is that at a whole scale.
        Case{"SizedView", 1280, 1024, 0, 0, 1280, 1024, {"--size", "640x480"}, 0, 32, 1280, 960}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// With a window manager the frame round the window counts: on a screen
// where the view fits once but not with a title bar, the window shrinks
// to the largest 4:3 size whose frame fits, and the frame lies on the screen.
TEST(WindowSizeFramed, TheWindowAndItsFrameFitTheScreen) {
    constexpr int kScreenW = 1100, kScreenH = 790;
    XServer x(true, std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24");
    ASSERT_FALSE(x.display().empty()) << x.why();
    Harness h;
    GameWindow window(x, h);
    ASSERT_GT(window.id(), 0) << "no game window";
    int left = 0, right = 0, top = 0, bottom = 0;
    for (double waited = 0; waited < 30 && top == 0; waited += 0.1) {
        const std::string extents = x.run("xprop -id " + window.idText() + " _NET_FRAME_EXTENTS");
        const auto at = extents.find('=');
        if (at != std::string::npos)
            std::sscanf(extents.c_str() + at + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
        if (top == 0) sleepSeconds(0.1);
    }
    ASSERT_GT(top, 0) << "the window manager drew no title bar";
    ASSERT_GT(768 + top + bottom, kScreenH) << "the test needs a frame that does not fit with 1024x768";
    const int n = std::min((kScreenW - left - right) / 4, (kScreenH - top - bottom) / 3);
    const WindowGeometry g = window.waitForGeometry(30, [&](const WindowGeometry& now) {
        return now.width == 4 * n && now.height == 3 * n && now.y - top >= 0 && now.x - left >= 0 &&
               now.y + now.height + bottom <= kScreenH && now.x + now.width + right <= kScreenW;
    });
    EXPECT_EQ(g.width, 4 * n);
    EXPECT_EQ(g.height, 3 * n);
    EXPECT_GE(g.x - left, 0);
    EXPECT_GE(g.y - top, 0);
    EXPECT_LE(g.x + g.width + right, kScreenW);
    EXPECT_LE(g.y + g.height + bottom, kScreenH);
}
