// The window's drawing surface: the game draws in 2D with blending only, so
// OpenGL's surface carries no depth buffer, which the driver would otherwise
// keep up with on every frame for nothing (a software driver spends a tenth
// of a crowded frame on it). What the game asked for shows in its renderer
// line on standard error; the real window on a test's own X server.
#include "tests/support/GameWindow.h"
#include "tests/support/Harness.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace bwtest;

TEST(WindowSurface, OpenGlSurfaceHasNoDepthBuffer) {
    XServer x(false, "1280x1024x24");
    ASSERT_FALSE(x.display().empty()) << x.why();
    Harness h;
    GameWindow window(x, h);
    ASSERT_GT(window.id(), 0) << "no game window";
    window.quit();
    ASSERT_TRUE(window.waitForExit(60)) << "the game did not end";
    const std::string& log = window.result().stderrText;
    std::smatch line;
    ASSERT_TRUE(std::regex_search(log, line, std::regex("renderer: ([a-z0-9]+)[^\n]*"))) << log;
    if (line[1] != "opengl") GTEST_SKIP() << "no OpenGL here: " << line[0];
    EXPECT_NE(line[0].str().find("depth buffer 0 bits"), std::string::npos) << line[0];
}
