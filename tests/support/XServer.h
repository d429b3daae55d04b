// An X server of a test's own, for the tests that open real windows: Xvfb on
// a display it picks itself (so tests can run side by side), and a window
// manager when the test needs one to place and resize its windows as a
// desktop does. Both end with the object.
#pragma once

#include <sys/types.h>

#include <ostream>
#include <string>

struct _XDisplay;

namespace bwtest {

// A rectangle of the screen in X's pixels, y down; -1s when unknown.
struct WindowGeometry {
    int x = -1, y = -1, width = -1, height = -1;
    bool operator==(const WindowGeometry&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const WindowGeometry& g) {
    return os << g.width << "x" << g.height << " at (" << g.x << ", " << g.y << ")";
}

class XServer {
public:
    // screen: Xvfb's "WIDTHxHEIGHTxDEPTH".
    explicit XServer(bool withWindowManager, const std::string& screen = "1280x1024x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N"; empty when the server did not start (why() says what failed).
    const std::string& display() const { return display_; }
    const std::string& why() const { return why_; }

    // Runs a command (through /bin/sh) against this display and returns its
    // standard output; *status gets its exit status.
    std::string run(const std::string& command, int* status = nullptr) const;
    // The work area as the root window's _NET_WORKAREA says now; -1s when unset.
    WindowGeometry workArea() const;

private:
    pid_t xvfb_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
    std::string why_;
};

// A desktop's panel along the top or the bottom of the screen: a dock window
// that reserves its strip (_NET_WM_STRUT), so that the window manager itself
// leaves the strip out of the work area it reports. Gone with the object.
class Panel {
public:
    enum class Edge { Top, Bottom };
    Panel(const XServer& x, Edge edge, int thickness);
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Empty once the panel is on the screen.
    const std::string& why() const { return why_; }

private:
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    std::string why_;
};

} // namespace bwtest
