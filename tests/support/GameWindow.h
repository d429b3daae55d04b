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

struct WindowGeometry {
    int x = -1, y = -1, width = -1, height = -1;
};

class GameWindow {
public:
    GameWindow(const XServer& x, Harness& h, const std::vector<std::string>& extraArgs = {});
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // 0 when no window came within a minute.
    int id() const { return id_; }
    std::string idText() const { return std::to_string(id_); }
    // The client area, as xdotool reports it.
    WindowGeometry geometry() const;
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
