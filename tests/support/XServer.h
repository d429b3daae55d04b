// An X server of a test's own, for the tests that open real windows: Xvfb on
// a display it picks itself (so tests can run side by side), and a window
// manager when the test needs one to place and resize its windows as a
// desktop does. Both end with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace bwtest {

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

private:
    pid_t xvfb_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
    std::string why_;
};

} // namespace bwtest
