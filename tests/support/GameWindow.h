// The real game in a window on a test's own X server: started on a thread,
// found by its title once mapped, ended (SIGTERM, which SDL turns into a
// quit) with the object unless it ended first. Its script writes a state
// and a nodes record every half second of game time, so the trace shows the
// game alive and how far it has come. A test waits for what it needs (a
// record, a geometry) with a bound, never for a fixed time.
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

    // How long the game may take to show its window on a busy machine.
    static constexpr double kWindowSeconds = 90;

    // 0 when no window came within kWindowSeconds.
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
    // The frame of the trace's last complete record; -1 before the first.
    int lastFrame() const;
    // Waits up to `seconds` for the game to run `frames` more frames than
    // the trace shows now: it has then handled what was sent to it before.
    bool waitForFrames(int frames, double seconds) const;
    // Waits up to `seconds` for a state record of the screen, its fade over
    // and touches on: it is ready for a player.
    std::optional<Json> waitForScreen(const std::string& name, double seconds) const;
    // Waits up to `seconds` for the game to end by itself; false if it did not.
    bool waitForExit(double seconds);
    const RunResult& result() const { return result_; }

private:
    const XServer& x_;
    const std::filesystem::path tracePath_;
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
