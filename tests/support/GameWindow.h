// The real game in a window on a test's own X server: started on a thread,
// found by its title, ended (SIGTERM, which SDL turns into a quit) with the
// object unless it ended first. Its script lists the running screen's nodes
// every half second, so the trace shows the game alive.
#pragma once

#include "Harness.h"
#include "XServer.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bwtest {

class GameWindow {
public:
    GameWindow(const XServer& x, Harness& h, const std::vector<std::string>& extraArgs = {});
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // 0 when no window came within a minute.
    int id() const { return id_; }
    std::string idText() const { return std::to_string(id_); }
    // The client area, as xdotool reports it: its size; under a window
    // manager's frame, xdotool adds the frame's offset to its place once
    // too often, and frame() tells where the window is.
    WindowGeometry geometry() const;
    // The whole window with the window manager's frame round it (the
    // client's ancestor just below the root, its border included), where
    // it stands on the screen; the client area where there is no frame.
    WindowGeometry frame() const;
    // Polls up to `seconds` until `done(geometry)`; the last geometry seen.
    template <typename Done> WindowGeometry waitForGeometry(double seconds, Done done) const;
    // Whether the window manager has the window fullscreen.
    bool fullscreen() const;
    // Ends the game as the desktop does (SIGTERM, which SDL turns into a quit).
    void quit() const;
    // Waits up to `seconds` for the game to end by itself; false if it did not.
    bool waitForExit(double seconds);
    const RunResult& result() const { return result_; }

private:
    const XServer& x_;
    RunResult result_;
    std::atomic<bool> ended_{false};
    std::thread game_;
    int id_ = 0;
    int pid_ = 0;
};

void sleepSeconds(double seconds);

// Polls `done()` every tenth of a second for up to `seconds`; whether it came true.
template <typename Done> bool waitUntil(double seconds, Done done) {
    for (double waited = 0;; waited += 0.1) {
        if (done()) return true;
        if (waited >= seconds) return false;
        sleepSeconds(0.1);
    }
}

// The complete records of a trace being written; a line being written is
// left for later.
std::vector<Json> traceSoFar(const std::filesystem::path& path);

// Waits up to `seconds` for a record that `found` accepts; nullopt when none came.
template <typename Found>
std::optional<Json> waitForRecord(const std::filesystem::path& trace, double seconds, Found found) {
    for (double waited = 0;; waited += 0.1) {
        for (const Json& r : traceSoFar(trace))
            if (found(r)) return r;
        if (waited >= seconds) return std::nullopt;
        sleepSeconds(0.1);
    }
}

template <typename Done> WindowGeometry GameWindow::waitForGeometry(double seconds, Done done) const {
    WindowGeometry g;
    for (double waited = 0; waited <= seconds; waited += 0.1) {
        g = geometry();
        if (done(g)) break;
        sleepSeconds(0.1);
    }
    return g;
}

} // namespace bwtest
