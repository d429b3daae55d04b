// The size the real window opens at, on X servers of several screen sizes
// whose work area (what a desktop's panels leave free, _NET_WORKAREA on the
// root window) is set before the game starts: the view at the largest whole
// scale that fits, else the largest 4:3 size that does, centred in the work
// area. Without a window manager, which would set the work area itself.
// Then with one (openbox), whose frame round the window counts, and whose
// work area is what a panel on the screen leaves.
#include "tests/support/GameWindow.h"
#include "tests/support/Harness.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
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

namespace {

struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// The frame the window manager put round the window (_NET_FRAME_EXTENTS),
// once it has drawn a title bar; zeros if none came within `seconds`.
Extents frameExtents(const XServer& x, const GameWindow& window, double seconds) {
    Extents e;
    waitUntil(seconds, [&] {
        const std::string text = x.run("xprop -id " + window.idText() + " _NET_FRAME_EXTENTS");
        const auto at = text.find('=');
        if (at == std::string::npos ||
            std::sscanf(text.c_str() + at + 1, " %d, %d, %d, %d", &e.left, &e.right, &e.top, &e.bottom) != 4)
            e = {};
        return e.top > 0;
    });
    return e;
}

} // namespace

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
    const Extents e = frameExtents(x, window, 30);
    ASSERT_GT(e.top, 0) << "the window manager drew no title bar";
    ASSERT_GT(768 + e.top + e.bottom, kScreenH) << "the test needs a frame that does not fit with 1024x768";
    const int n = std::min((kScreenW - e.left - e.right) / 4, (kScreenH - e.top - e.bottom) / 3);
    // The size is the client's; the place is the frame's, the title bar's top.
    const auto fits = [&](const WindowGeometry& f) {
        return f.x >= 0 && f.y >= 0 && f.x + f.width <= kScreenW && f.y + f.height <= kScreenH;
    };
    WindowGeometry g, f;
    waitUntil(30, [&] {
        g = window.geometry();
        f = window.frame();
        return g.width == 4 * n && g.height == 3 * n && fits(f);
    });
    EXPECT_EQ(g.width, 4 * n);
    EXPECT_EQ(g.height, 3 * n);
    EXPECT_EQ(f.width, g.width + e.left + e.right);
    EXPECT_EQ(f.height, g.height + e.top + e.bottom);
    EXPECT_TRUE(fits(f)) << "the frame is " << f << " on a screen of " << kScreenW << "x" << kScreenH;
}

namespace {

struct PanelCase {
    const char* name;
    int screenW, screenH;
    std::optional<Panel::Edge> panel;
    int thickness;
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class WindowFrame : public ::testing::TestWithParam<PanelCase> {};

} // namespace

// On a desktop whose panel reserves a strip of the screen, the window
// manager reports the work area left, and the whole window, title bar and
// frame included, opens centred in it at the largest size whose frame fits.
// Measured on the frame itself: where its corner stands on the root window.
TEST_P(WindowFrame, TheWholeFrameOpensCentredInTheWorkArea) {
    const PanelCase& c = GetParam();
    XServer x(true, std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + "x24");
    ASSERT_FALSE(x.display().empty()) << x.why();
    std::optional<Panel> panel;
    if (c.panel) {
        panel.emplace(x, *c.panel, c.thickness);
        ASSERT_TRUE(panel->why().empty()) << panel->why();
    }
    const int top = c.panel == Panel::Edge::Top ? c.thickness : 0;
    const WindowGeometry area{0, top, c.screenW, c.screenH - (c.panel ? c.thickness : 0)};
    ASSERT_TRUE(waitUntil(30, [&] { return x.workArea() == area; }))
        << "the window manager's work area is " << x.workArea() << ", not " << area;

    Harness h;
    GameWindow window(x, h);
    ASSERT_GT(window.id(), 0) << "no game window";
    const Extents e = frameExtents(x, window, 30);
    ASSERT_GT(e.top, 0) << "the window manager drew no title bar";
    // The view at a whole scale if one fits with the frame, else 4:3 steps.
    const int w = area.width - e.left - e.right, h3 = area.height - e.top - e.bottom;
    const int k = std::min(w / 1024, h3 / 768), n = std::min(w / 4, h3 / 3);
    const int clientW = k >= 1 ? 1024 * k : 4 * n, clientH = k >= 1 ? 768 * k : 3 * n;
    const int frameW = clientW + e.left + e.right, frameH = clientH + e.top + e.bottom;
    const WindowGeometry expected{area.x + (area.width - frameW) / 2, area.y + (area.height - frameH) / 2,
                                  frameW, frameH};
    WindowGeometry frame;
    waitUntil(30, [&] { return (frame = window.frame()) == expected; });
    EXPECT_GE(frame.y, area.y) << "the title bar is above the work area: " << frame;
    EXPECT_GE(frame.x, area.x) << frame;
    EXPECT_LE(frame.y + frame.height, area.y + area.height) << frame;
    EXPECT_LE(frame.x + frame.width, area.x + area.width) << frame;
    EXPECT_EQ(frame, expected) << "the frame is " << frame << ", not " << expected;
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowFrame,
                         ::testing::Values(
                             // A laptop with a panel along the bottom.
                             PanelCase{"Laptop1366x768BottomPanel", 1366, 768, Panel::Edge::Bottom, 40},
                             // No panel; the view fits once, but not with its title bar.
                             PanelCase{"Screen1100x790", 1100, 790, std::nullopt, 0},
                             // A panel along the top, and room for the view once, frame and all.
                             PanelCase{"Desk1280x1024TopPanel", 1280, 1024, Panel::Edge::Top, 32}),
                         [](const ::testing::TestParamInfo<PanelCase>& info) {
                             return std::string(info.param.name);
                         });
